// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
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

// From the game's one palette (game/palette.txt).
constexpr Rgb rgb(game::Colour c) { return {c.r, c.g, c.b}; }
namespace colours = game::colours;

inline constexpr Rgb kBackground = rgb(colours::kBackground);
// Stars of the three layers of the sky, far to near.
inline constexpr std::array<Rgb, 3> kStars{
    {rgb(colours::kStars[0]), rgb(colours::kStars[1]), rgb(colours::kStars[2])}};

inline constexpr Rgb kShip = rgb(colours::kShip);
inline constexpr Rgb kShipCockpit = rgb(colours::kShipCockpit);
inline constexpr Rgb kShipFlame = rgb(colours::kShipFlame);

// Player bullets by kind (index = BRUMVIK_BULLET_*); kind 0 is free and unused.
inline constexpr std::array<Rgb, 4> kPlayerBullet{{
    {0, 0, 0},
    rgb(colours::kPlainBullet),
    rgb(colours::kWeaveLeftBullet),
    rgb(colours::kWeaveRightBullet),
}};

// Enemy bullets: a bright core in a red glow, readable on any part of the field.
inline constexpr Rgb kEnemyBullet = rgb(colours::kEnemyBullet);
inline constexpr Rgb kEnemyBulletGlow = rgb(colours::kEnemyBulletGlow);

// The ship's hit box while Shift slows it, and its shield while invulnerable.
inline constexpr Rgb kHitBox = rgb(colours::kHitBox);
inline constexpr Rgb kShield = rgb(colours::kShield);
inline constexpr Rgb kHitFlash = rgb(colours::kHitFlash);

inline constexpr Rgb kHudBar = rgb(colours::kHudBar);
inline constexpr Rgb kHudRule = rgb(colours::kHudRule);
inline constexpr Rgb kHudText = rgb(colours::kHudText);
inline constexpr Rgb kHudDim = rgb(colours::kHudDim);
inline constexpr Rgb kWarning = rgb(colours::kWarning);
inline constexpr Rgb kHitSpark = rgb(colours::kHitSpark);

// The shared pattern colours; white for unknown patterns.
inline Rgb enemy_colour(int32_t pattern) {
    const game::Colour c = game::pattern_colour(pattern);
    return {c.r, c.g, c.b};
}

}  // namespace brumvik::play

#endif
