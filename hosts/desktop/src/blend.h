// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Frames between two ticks, for displays faster than the game: the ship,
// the enemies and both sides' bullets drawn part of the way from where the
// previous tick left them to where the current one did. Only for drawing:
// the game never sees a blended view.
#ifndef BRUMVIK_PLAY_BLEND_H
#define BRUMVIK_PLAY_BLEND_H

#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::play {

// Farther than this in one tick (on either axis) is not one object moving:
// a slot freed and taken again, the ship back at the start.
inline constexpr int kMostBlendedStep = 40;

// `current` with its objects at previous + fraction x (current - previous),
// fraction from 0 to 1. An object that appeared or vanished in the current
// tick (by its `events`, or its slot free in either view), or whose slot now
// holds another, is drawn where the current tick has it.
game::View blended(const game::View &previous, const game::View &current,
                   const std::vector<game::Event> &events, double fraction);

}  // namespace brumvik::play

#endif
