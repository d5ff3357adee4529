// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The game's colours, the same as the web page's and brumvik-sim's pictures.
// Every object class has a fill colour of its own, so a frame can be read
// back pixel by pixel; no enemy wears the ship's or a bullet's colour. Two
// palettes (game/palette.txt): the standard one and one for red-green
// colour-vision deficiencies; everything is drawn in the one chosen.
#ifndef BRUMVIK_PLAY_PALETTE_H
#define BRUMVIK_PLAY_PALETTE_H

#include <cstdint>

#include <brumvik.h>

#include "brumvik/game/colours.h"

namespace brumvik::play {

using Rgb = game::Colour;

namespace chosen {
inline const game::Palette *palette = &game::kStandardPalette;
}

// The palette every drawing takes its colours from.
inline const game::Palette &palette() { return *chosen::palette; }
inline void use_palette(const game::Palette &p) { chosen::palette = &p; }

// Player bullets by kind (BRUMVIK_BULLET_*); kind 0 is free and never drawn.
inline Rgb player_bullet_colour(int32_t kind) {
    const game::Palette &p = palette();
    if (kind == BRUMVIK_BULLET_WEAVE_LEFT) return p.weave_left_bullet;
    if (kind == BRUMVIK_BULLET_WEAVE_RIGHT) return p.weave_right_bullet;
    return p.plain_bullet;
}

// The colour of an enemy spawned with a movement pattern; another for unknown patterns.
inline Rgb enemy_colour(int32_t pattern) {
    const game::Palette &p = palette();
    if (pattern < 0 || pattern >= static_cast<int32_t>(p.patterns.size())) return p.unknown_pattern;
    return p.patterns[static_cast<size_t>(pattern)];
}

}  // namespace brumvik::play

#endif
