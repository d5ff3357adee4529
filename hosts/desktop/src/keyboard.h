// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The keyboard as the game sees it: which keys are down, turned into one
// frame's input mask.
#ifndef BRUMVIK_PLAY_KEYBOARD_H
#define BRUMVIK_PLAY_KEYBOARD_H

#include <array>
#include <cstdint>

#include <SDL.h>

namespace brumvik::play {

// The game input bits a key stands for (0 for keys that are not game input):
// arrows and WASD move, Space and Z fire, Shift moves slowly, 1/2/3 choose a
// weapon and Tab cycles through them. Keys are taken by position (scancode),
// so WASD works on every layout.
uint32_t input_bits(SDL_Scancode key);

// What the other keys do; they act when pressed, not while held.
// Back: from a game to its pause menu (and back into the game), from the
// title out of the program. Up and Down move through the pause menu.
enum class Command { None, Start, Pause, Restart, Back, Up, Down };
Command command_for(SDL_Scancode key);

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
    uint32_t take_frame_input();

private:
    std::array<bool, SDL_NUM_SCANCODES> held_{};
    std::array<bool, SDL_NUM_SCANCODES> tapped_{};
};

}  // namespace brumvik::play

#endif
