// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The game's frame as the desktop game draws its field (ship, enemies in
// their patterns' colours, both sides' bullets, the shield, the score and
// lives), drawn in integer arithmetic so that it is the same bytes everywhere.
#ifndef BRUMVIK_ENV_FRAME_H
#define BRUMVIK_ENV_FRAME_H

#include <cstdint>

#include "brumvik/game/game.h"

namespace brumvik::env {

inline constexpr int32_t kMostFrameSide = 4096;  // width or height of a drawn frame

// Pixel formats of a drawn frame: 3 bytes a pixel; a byte of grey a pixel;
// three planes of red, green and blue bytes.
enum class Pixels { Rgb, Grey, RgbPlanes };

// Draws the field, 800 x 600, scaled to width x height pixels (rows from the
// top): each pixel takes the colour of
// the field at its centre, and anything too small to cover a pixel's centre
// still shows in the pixel its middle falls in. Sizes 1..kMostFrameSide.
void draw_game_frame(const game::View &view, int32_t width, int32_t height, Pixels format,
                     uint8_t *out);

}  // namespace brumvik::env

#endif
