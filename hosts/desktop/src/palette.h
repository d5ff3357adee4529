// The game's colours, the same as the web page's and brumvik-sim's pictures.
// Every object class has a fill colour of its own, so a frame can be read
// back pixel by pixel.
#ifndef BRUMVIK_PLAY_PALETTE_H
#define BRUMVIK_PLAY_PALETTE_H

#include <array>
#include <cmath>
#include <cstdint>

#include <brumvik.h>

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

// Seventeen hues round the colour wheel (saturation 0.7, value 0.95), one
// per movement pattern as the enemy was spawned; white for anything else.
inline Rgb enemy_colour(int32_t pattern) {
  if (pattern < 0 || pattern >= BRUMVIK_MOVE_PATTERN_COUNT) return {0xff, 0xff, 0xff};
  double h = std::fmod(pattern * 360.0 / BRUMVIK_MOVE_PATTERN_COUNT, 360.0) / 60.0;
  double s = 0.7, v = 0.95, c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  double m = v - c;
  auto byte = [m](double t) { return static_cast<uint8_t>((t + m) * 255); };
  return {byte(r), byte(g), byte(b)};
}

}  // namespace brumvik::play

#endif
