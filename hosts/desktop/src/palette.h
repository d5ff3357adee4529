// The game's colours, the same as the web page's and brumvik-sim's pictures.
// Every object class has a fill colour of its own, so a frame can be read
// back pixel by pixel; no enemy wears the ship's or a bullet's colour.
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
// Stars of the three layers of the sky, far to near.
inline constexpr std::array<Rgb, 3> kStars{
    {{0x26, 0x2d, 0x48}, {0x3a, 0x44, 0x66}, {0x6a, 0x74, 0x98}}};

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

// Enemy bullets: a bright core in a red glow, readable on any part of the field.
inline constexpr Rgb kEnemyBullet{0xff, 0xf0, 0xd8};
inline constexpr Rgb kEnemyBulletGlow{0xff, 0x3b, 0x5c};

// The ship's hit box while Shift slows it, and its shield while invulnerable.
inline constexpr Rgb kHitBox{0xff, 0xff, 0xff};
inline constexpr Rgb kShield{0xc8, 0xff, 0xd8};
inline constexpr Rgb kHitFlash{0x5a, 0x10, 0x1c};  // the background's tint when the ship is hit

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
