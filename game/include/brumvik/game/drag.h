// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A finger or a mouse flying the ship: a relative drag. The ship moves by as
// much as the pointer has moved since it went down, in field pixels, so the
// pointer rests wherever it went down (below the ship, not over it) and the
// ship follows it 1:1, a frame at a time, through Game::step(input, Steer).
// Where the game has put the ship elsewhere than the drag asked (held at an
// edge, back at the start after a lost life), the drag goes on from where
// the ship is.
#ifndef BRUMVIK_GAME_DRAG_H
#define BRUMVIK_GAME_DRAG_H

#include <cstdint>

#include "brumvik/game/game.h"

namespace brumvik::game {

class Drag {
public:
    // The pointer, in field pixels (fractions kept: a page's pixel is rarely one of the field's).
    void press(double x, double y);
    void move(double x, double y);
    void release() { held_ = false; }
    bool held() const { return held_; }

    // The target for the next frame of a ship at (px, py); meaningful while held.
    Steer target(int32_t px, int32_t py);

private:
    bool held_ = false;
    bool anchored_ = false;           // false until the first target after a press
    double x_ = 0, y_ = 0;            // the pointer now
    double from_x_ = 0, from_y_ = 0;  // the pointer when the ship stood at ship_
    Steer ship_;
    double asked_x_ = 0, asked_y_ = 0;     // the pointer when the last target was given
    int64_t wanted_x_ = 0, wanted_y_ = 0;  // that target, before the field held it
};

}  // namespace brumvik::game

#endif
