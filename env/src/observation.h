// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What an agent sees of a game: the feature vector and the pixel frame.
#ifndef BRUMVIK_ENV_OBSERVATION_H
#define BRUMVIK_ENV_OBSERVATION_H

#include <array>
#include <cstdint>

#include "brumvik/game/game.h"
#include "brumvik_env.h"

namespace brumvik::env {

// Writes BRUMVIK_ENV_FEATURES floats, laid out as brumvik_env.h describes.
// previous: the enemy bullets one frame earlier, for their velocities.
void write_features(const game::View &view, const game::EnemyBullets &previous, int64_t max_ticks,
                    float *out);

constexpr int kPixels = BRUMVIK_ENV_PIXELS_SIZE;
// Bytes of one pixel frame of the observation kind (grey or colour).
constexpr size_t frame_bytes(int32_t observation) {
    return size_t{kPixels} * kPixels * (observation == BRUMVIK_ENV_OBS_PIXELS_RGB ? 3 : 1);
}
// Draws the game's frame scaled to kPixels x kPixels, row by row from the top.
void draw_frame(const game::View &view, int32_t observation, uint8_t *frame);

}  // namespace brumvik::env

#endif
