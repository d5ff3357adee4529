// The player's ship: movement within the field, cooldown, invulnerability and
// the volleys of the three weapons.
#ifndef BRUMVIK_BASELINE_PLAYER_H
#define BRUMVIK_BASELINE_PLAYER_H

#include "state.h"

namespace brumvik_baseline {

void move_player_and_shoot(World &world, int32_t keys, int32_t &px, int32_t &py, int32_t speed,
                           int32_t &cooldown, int32_t shot_type);

}  // namespace brumvik_baseline

#endif
