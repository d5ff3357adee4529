// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Player bullets: their flight, and their hits on enemies.
#ifndef BRUMVIK_PLAYER_BULLETS_H
#define BRUMVIK_PLAYER_BULLETS_H

#include "evasion.h"
#include "state.h"

namespace brumvik {

// The sideways step of a weaving bullet at height y, trunc(8 cos(0.05 y)).
int32_t compute_weave_step(int32_t y);

// Flight and hits at once, bullet by bullet, as a tick runs them, on
// enemies[0..n_enemies) (n_enemies within 0..kEnemySlots). The bullets still
// in play afterwards are put into `sensed`, as the enemy pass senses them:
// nothing in the pass moves a player bullet.
void fly_and_hit(World &world, Enemy *enemies, int32_t n_enemies, int32_t shot_type, int32_t &score,
                 SensedBullets &sensed);

// The flight alone (static library only, phases_alone.cpp).
void fly_player_bullets(World &world, int32_t shot_type);

}  // namespace brumvik

#endif
