// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The keyboard as the game sees it: which keys are down, turned into one
// frame's input mask through the player's key bindings.
#ifndef BRUMVIK_PLAY_KEYBOARD_H
#define BRUMVIK_PLAY_KEYBOARD_H

#include <array>
#include <cstdint>
#include <optional>

#include <SDL.h>

namespace brumvik::play {

// What a key can be bound to: the game's inputs, and the pause menu and a
// restart.
enum class Action {
    Left,
    Right,
    Up,
    Down,
    Fire,
    Slow,
    Bomb,
    Spread,
    Weave,
    Twin,
    NextWeapon,
    Pause,
    Restart
};
inline constexpr int kActionCount = 13;
inline constexpr int kKeysPerAction = 2;

struct ActionInfo {
    Action action;
    const char *name;   // in the settings file
    const char *label;  // in the options screen
};
inline constexpr std::array<ActionInfo, kActionCount> kActions{{
    {Action::Left, "left", "MOVE LEFT"},
    {Action::Right, "right", "MOVE RIGHT"},
    {Action::Up, "up", "MOVE UP"},
    {Action::Down, "down", "MOVE DOWN"},
    {Action::Fire, "fire", "FIRE"},
    {Action::Slow, "slow", "SLOW"},
    {Action::Bomb, "bomb", "BOMB"},
    {Action::Spread, "spread", "SPREAD"},
    {Action::Weave, "weave", "WEAVE"},
    {Action::Twin, "twin", "TWIN"},
    {Action::NextWeapon, "next-weapon", "NEXT WEAPON"},
    {Action::Pause, "pause", "PAUSE MENU"},
    {Action::Restart, "restart", "RESTART"},
}};

// The game input bits of an action (0 for the pause menu and restart).
uint32_t input_of(Action action);

// Which keys do what: two keys an action at most, a key to one action at
// most. Keys are taken by position (scancode), so WASD works on every layout.
class KeyBindings {
public:
    using Table = std::array<std::array<SDL_Scancode, kKeysPerAction>, kActionCount>;

    KeyBindings();  // arrows and WASD move, Space and Z fire, Shift slows, ...
    // None if the table binds a key that cannot be bound, or one key twice.
    static std::optional<KeyBindings> of(const Table &table);
    const Table &table() const { return keys_; }

    // SDL_SCANCODE_UNKNOWN for none.
    SDL_Scancode key(Action action, int slot) const;
    // Puts `key` in the action's slot. Where another action or slot had it,
    // that one gets the key this slot had (a swap), so no key does two
    // things. False, changing nothing, for a key that cannot be bound.
    bool bind(Action action, int slot, SDL_Scancode key);
    std::optional<Action> action_of(SDL_Scancode key) const;
    uint32_t input_bits(SDL_Scancode key) const;
    bool operator==(const KeyBindings &o) const { return keys_ == o.keys_; }

    // Keys the game keeps for itself (Esc, Enter, Backspace, F11, Alt, M,
    // - and +) and keys without a name: never bound.
    static bool bindable(SDL_Scancode key);

private:
    Table keys_{};
};

// What the keys do beside the game's input; they act when pressed, not
// while held. Back (Esc): from a game to its pause menu (and back into the
// game), out of the options screen, from the title out of the program.
// Start is Enter and the fire keys; Up, Down, Left and Right (the arrows and
// the move keys) move through the menus. Options (O, the pad's Y) opens the
// options screen from the title and the pause menu; Cancel (the pad's B)
// steps back out of it.
enum class Command { None, Start, Pause, Restart, Back, Up, Down, Left, Right, Options, Cancel };
Command command_for(SDL_Scancode key, const KeyBindings &bindings);

class Keyboard {
public:
    void press(SDL_Scancode key);
    void release(SDL_Scancode key);
    void release_all();  // e.g. when the window loses focus
    void forget_taps();  // presses that only meant "start" are no game input
    bool held(SDL_Scancode key) const { return key >= 0 && key < SDL_NUM_SCANCODES && held_[key]; }

    // The input of the next frame: every key held now, and every key pressed
    // since the last frame even if already released, so that a quick tap
    // between two frames still counts.
    uint32_t take_frame_input(const KeyBindings &bindings);

private:
    std::array<bool, SDL_NUM_SCANCODES> held_{};
    std::array<bool, SDL_NUM_SCANCODES> tapped_{};
};

}  // namespace brumvik::play

#endif
