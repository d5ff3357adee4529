// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The colours every front end draws enemies in, so that a pattern looks the
// same in the simulator's pictures, on the desktop and in the browser.
#ifndef BRUMVIK_GAME_PALETTE_H
#define BRUMVIK_GAME_PALETTE_H

#include <cstdint>

#include "brumvik/game/colours.h"

namespace brumvik::game {

// Seventeen blues, violets and pinks, one per movement pattern as the enemy
// was spawned, none of them a colour of the ship or of any bullet; white for
// any other number.
Colour pattern_colour(int32_t pattern);

}  // namespace brumvik::game

#endif
