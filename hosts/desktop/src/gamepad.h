// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Game controllers through SDL's game-controller API: the left stick or the
// d-pad move, A or the right trigger fire, X, the left shoulder or the left
// trigger fly slowly, B or the right shoulder switch weapons, Y sets off the
// bomb, Start pauses (and starts a game), Back goes to the title. In the
// menus the d-pad chooses, A selects, B steps back, and Y on the title and in
// the pause menu opens the options screen. The layout is fixed: only keys
// are rebound.
#ifndef BRUMVIK_PLAY_GAMEPAD_H
#define BRUMVIK_PLAY_GAMEPAD_H

#include <cstdint>
#include <map>

#include <SDL.h>

#include "keyboard.h"

namespace brumvik::play {

class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads &) = delete;
    Gamepads &operator=(const Gamepads &) = delete;

    // Opens and closes controllers as they come and go; returns the command of
    // a button just pressed (Start, Back), else None.
    Command on_event(const SDL_Event &event);

    // The input of the next frame from every open controller; like the
    // keyboard's, a button pressed and released between two frames counts.
    uint32_t take_frame_input();
    void forget_taps() { tapped_ = 0; }
    size_t open() const { return pads_.size(); }

private:
    std::map<SDL_JoystickID, SDL_GameController *> pads_;
    uint32_t tapped_ = 0;
    bool ok_ = false;
};

// The game input bits of a controller button (0 for none).
uint32_t pad_button_bits(SDL_GameControllerButton button);

}  // namespace brumvik::play

#endif
