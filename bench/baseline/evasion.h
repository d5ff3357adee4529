// Threat sensing and the randomised evasion step of enemies with a profile.
#ifndef BRUMVIK_BASELINE_EVASION_H
#define BRUMVIK_BASELINE_EVASION_H

#include "state.h"

namespace brumvik_baseline {

// True when a player bullet's sensing point (12 px above it) lies below the
// enemy and inside its threat radius.
bool senses_threat(const World &world, const Enemy &e);

// Rates random nearby moves against the bullets, the other enemies and the
// profile's preference, and blends the velocity a quarter toward the best.
void evade(World &world, Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
           int32_t py);

}  // namespace brumvik_baseline

#endif
