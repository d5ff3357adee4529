// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "keyboard.h"

#include "brumvik/game/game.h"

namespace brumvik::play {

using namespace brumvik::game;

uint32_t input_bits(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A: return kInputLeft;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D: return kInputRight;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W: return kInputUp;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S: return kInputDown;
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_Z: return kInputFire;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return kInputSlow;
        case SDL_SCANCODE_1:
        case SDL_SCANCODE_KP_1: return kInputWeaponSpread;
        case SDL_SCANCODE_2:
        case SDL_SCANCODE_KP_2: return kInputWeaponWeave;
        case SDL_SCANCODE_3:
        case SDL_SCANCODE_KP_3: return kInputWeaponTwin;
        case SDL_SCANCODE_TAB: return kInputWeaponNext;
        case SDL_SCANCODE_X:
        case SDL_SCANCODE_B: return kInputBomb;
        default: return 0;
    }
}

Command command_for(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_ESCAPE: return Command::Back;
        case SDL_SCANCODE_P: return Command::Pause;
        case SDL_SCANCODE_R: return Command::Restart;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_Z: return Command::Start;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W: return Command::Up;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S: return Command::Down;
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

uint32_t Keyboard::take_frame_input() {
    uint32_t input = 0;
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
        if (held_[key] || tapped_[key]) input |= input_bits(static_cast<SDL_Scancode>(key));
    }
    tapped_.fill(false);
    return input;
}

}  // namespace brumvik::play
