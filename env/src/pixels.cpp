// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The pixel observation: the game's frame, as render() draws it, at 84 x 84.
#include "frame.h"
#include "observation.h"

namespace brumvik::env {

void draw_frame(const game::View &v, int32_t observation, uint8_t *frame) {
    draw_game_frame(v, kPixels, kPixels,
                    observation == BRUMVIK_ENV_OBS_PIXELS_RGB ? Pixels::RgbPlanes : Pixels::Grey,
                    frame);
}

}  // namespace brumvik::env
