// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "keyboard.h"

#include "brumvik/game/game.h"

namespace brumvik::play {

using namespace brumvik::game;

namespace {

constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;

size_t index_of(Action action) { return static_cast<size_t>(action); }

}  // namespace

uint32_t input_of(Action action) {
    switch (action) {
        case Action::Left: return kInputLeft;
        case Action::Right: return kInputRight;
        case Action::Up: return kInputUp;
        case Action::Down: return kInputDown;
        case Action::Fire: return kInputFire;
        case Action::Slow: return kInputSlow;
        case Action::Bomb: return kInputBomb;
        case Action::Spread: return kInputWeaponSpread;
        case Action::Weave: return kInputWeaponWeave;
        case Action::Twin: return kInputWeaponTwin;
        case Action::NextWeapon: return kInputWeaponNext;
        case Action::Pause:
        case Action::Restart: return 0;
    }
    return 0;
}

KeyBindings::KeyBindings() {
    const auto set = [this](Action a, SDL_Scancode first, SDL_Scancode second) {
        keys_[index_of(a)] = {first, second};
    };
    set(Action::Left, SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
    set(Action::Right, SDL_SCANCODE_RIGHT, SDL_SCANCODE_D);
    set(Action::Up, SDL_SCANCODE_UP, SDL_SCANCODE_W);
    set(Action::Down, SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
    set(Action::Fire, SDL_SCANCODE_SPACE, SDL_SCANCODE_Z);
    set(Action::Slow, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    set(Action::Bomb, SDL_SCANCODE_X, SDL_SCANCODE_B);
    set(Action::Spread, SDL_SCANCODE_1, SDL_SCANCODE_KP_1);
    set(Action::Weave, SDL_SCANCODE_2, SDL_SCANCODE_KP_2);
    set(Action::Twin, SDL_SCANCODE_3, SDL_SCANCODE_KP_3);
    set(Action::NextWeapon, SDL_SCANCODE_TAB, kNone);
    set(Action::Pause, SDL_SCANCODE_P, kNone);
    set(Action::Restart, SDL_SCANCODE_R, kNone);
}

std::optional<KeyBindings> KeyBindings::of(const Table &table) {
    std::array<bool, SDL_NUM_SCANCODES> seen{};
    for (const auto &slots : table) {
        for (SDL_Scancode k : slots) {
            if (k == kNone) continue;
            if (!bindable(k) || seen[k]) return std::nullopt;
            seen[k] = true;
        }
    }
    KeyBindings bindings;
    bindings.keys_ = table;
    return bindings;
}

SDL_Scancode KeyBindings::key(Action action, int slot) const {
    if (slot < 0 || slot >= kKeysPerAction) return kNone;
    return keys_[index_of(action)][static_cast<size_t>(slot)];
}

bool KeyBindings::bindable(SDL_Scancode key) {
    if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) return false;
    switch (key) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_F11:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_M:
        case SDL_SCANCODE_MINUS:
        case SDL_SCANCODE_EQUALS:
        case SDL_SCANCODE_KP_MINUS:
        case SDL_SCANCODE_KP_PLUS: return false;
        default: break;
    }
    // Saved by name: only a key whose name leads back to it.
    const char *name = SDL_GetScancodeName(key);
    return name != nullptr && name[0] != '\0' && SDL_GetScancodeFromName(name) == key;
}

bool KeyBindings::bind(Action action, int slot, SDL_Scancode key) {
    if (slot < 0 || slot >= kKeysPerAction || !bindable(key)) return false;
    SDL_Scancode &mine = keys_[index_of(action)][static_cast<size_t>(slot)];
    for (auto &slots : keys_)
        for (SDL_Scancode &other : slots)
            if (other == key && &other != &mine) other = mine;
    mine = key;
    return true;
}

std::optional<Action> KeyBindings::action_of(SDL_Scancode key) const {
    if (key == kNone) return std::nullopt;
    for (const ActionInfo &info : kActions)
        for (SDL_Scancode k : keys_[index_of(info.action)])
            if (k == key) return info.action;
    return std::nullopt;
}

uint32_t KeyBindings::input_bits(SDL_Scancode key) const {
    auto action = action_of(key);
    return action ? input_of(*action) : 0;
}

Command command_for(SDL_Scancode key, const KeyBindings &bindings) {
    switch (key) {  // the keys no binding changes
        case SDL_SCANCODE_ESCAPE: return Command::Back;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Command::Start;
        case SDL_SCANCODE_UP: return Command::Up;
        case SDL_SCANCODE_DOWN: return Command::Down;
        case SDL_SCANCODE_LEFT: return Command::Left;
        case SDL_SCANCODE_RIGHT: return Command::Right;
        default: break;
    }
    auto action = bindings.action_of(key);
    if (!action) return Command::None;
    switch (*action) {
        case Action::Pause: return Command::Pause;
        case Action::Restart: return Command::Restart;
        case Action::Fire: return Command::Start;
        case Action::Up: return Command::Up;
        case Action::Down: return Command::Down;
        case Action::Left: return Command::Left;
        case Action::Right: return Command::Right;
        default: return Command::None;
    }
}

void Keyboard::press(SDL_Scancode key) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) return;
    held_[key] = true;
    tapped_[key] = true;
}

void Keyboard::release(SDL_Scancode key) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) return;
    held_[key] = false;
}

void Keyboard::release_all() {
    held_.fill(false);
    tapped_.fill(false);
}

void Keyboard::forget_taps() { tapped_.fill(false); }

uint32_t Keyboard::take_frame_input(const KeyBindings &bindings) {
    uint32_t input = 0;
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
        if (held_[key] || tapped_[key])
            input |= bindings.input_bits(static_cast<SDL_Scancode>(key));
    }
    tapped_.fill(false);
    return input;
}

}  // namespace brumvik::play
