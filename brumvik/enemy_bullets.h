// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Enemy bullets: their flight, and their hits on the ship.
#ifndef BRUMVIK_ENEMY_BULLETS_H
#define BRUMVIK_ENEMY_BULLETS_H

#include "state.h"

namespace brumvik {

// The sideways share of a wavy bullet's step at a given wave, sin(0.1 wave).
double compute_wobble(int32_t wave);

// Every bullet in flight steps, and leaves the field or hits the ship.
void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives);

}  // namespace brumvik

#endif
