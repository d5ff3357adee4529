// Enemy fire: the per-enemy shot timer and the eight shot patterns.
#ifndef BRUMVIK_BASELINE_FIRE_H
#define BRUMVIK_BASELINE_FIRE_H

#include "state.h"

namespace brumvik_baseline {

// Counts the enemy's shot timer down and fires when it runs out.
void shot_step(World &world, Enemy &e, int32_t px, int32_t py, int32_t difficulty);

// Places the bullets of one shot of e's pattern into the lowest free slots.
void createenemyshot(World &world, const Enemy &e, int32_t px, int32_t py, int32_t difficulty);

// Ticks between shots at this difficulty.
int32_t reload_ticks(int32_t difficulty);

}  // namespace brumvik_baseline

#endif
