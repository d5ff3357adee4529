// The colours every front end draws enemies in, so that a pattern looks the
// same in the simulator's pictures, on the desktop and in the browser.
#ifndef BRUMVIK_GAME_PALETTE_H
#define BRUMVIK_GAME_PALETTE_H

#include <cstdint>

namespace brumvik::game {

struct Colour {
  uint8_t r, g, b;
};

// Seventeen hues round the colour wheel (saturation 0.7, value 0.95), one per
// movement pattern as the enemy was spawned; white for any other number.
Colour pattern_colour(int32_t pattern);

}  // namespace brumvik::game

#endif
