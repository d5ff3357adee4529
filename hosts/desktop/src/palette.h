// The game's colours, the same as the web page's and brumvik-sim's pictures.
// Every object class has a fill colour of its own, so a frame can be read
// back pixel by pixel.
#ifndef BRUMVIK_PLAY_PALETTE_H
#define BRUMVIK_PLAY_PALETTE_H

#include <array>
#include <cmath>
#include <cstdint>

#include <brumvik.h>

#include "brumvik/game/palette.h"

namespace brumvik::play {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb &o) const { return !(*this == o); }
};

inline constexpr Rgb kBackground{0x07, 0x0b, 0x1a};
inline constexpr Rgb kStar{0x3a, 0x44, 0x66};

inline constexpr Rgb kShip{0x7d, 0xdc, 0x6a};
inline constexpr Rgb kShipCockpit{0xff, 0xff, 0xff};
inline constexpr Rgb kShipFlame{0xff, 0x98, 0x30};

// Player bullets by kind (index = BRUMVIK_BULLET_*); kind 0 is free and unused.
inline constexpr std::array<Rgb, 4> kPlayerBullet{{
    {0, 0, 0},
    {0xff, 0xe2, 0x4a},  // plain
    {0x5e, 0xf2, 0xff},  // weaving, left first
    {0xa8, 0xf7, 0xff},  // its mirror image
}};

inline constexpr Rgb kEnemyBullet{0xff, 0x3b, 0x5c};
inline constexpr Rgb kEnemyBulletRim{0xff, 0xd0, 0xd8};

inline constexpr Rgb kHudBar{0x07, 0x0b, 0x1a};
inline constexpr Rgb kHudRule{0x2a, 0x30, 0x50};
inline constexpr Rgb kHudText{0xe8, 0xec, 0xf5};
inline constexpr Rgb kHudDim{0x8c, 0x96, 0xab};
inline constexpr Rgb kWarning{0xff, 0x6b, 0x6b};

// The shared pattern colours; white for unknown patterns.
inline Rgb enemy_colour(int32_t pattern) {
  const game::Colour c = game::pattern_colour(pattern);
  return {c.r, c.g, c.b};
}

}  // namespace brumvik::play

#endif
