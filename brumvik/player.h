// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The player's ship: movement within the field, cooldown, invulnerability and
// the volleys of the three weapons.
#ifndef BRUMVIK_PLAYER_H
#define BRUMVIK_PLAYER_H

#include "events.h"
#include "saturate.h"
#include "state.h"

namespace brumvik {

// A hit on the ship, by an enemy bullet or by contact (by_what), from the
// bullet's or the enemy's slot `by` at (x, y): a life lost, and the ship
// invulnerable for a while.
inline void hurt_player(World &world, int32_t &lives, int32_t by_what, int32_t by, int32_t x,
                        int32_t y) {
    lives = sat_sub(lives, 1);
    world.p_invincible = BRUMVIK_INVINCIBLE_TICKS;
    note_ship_hit(world.events, by_what, by, x, y);
}

void move_player_and_shoot(World &world, int32_t keys, int32_t &px, int32_t &py, int32_t speed,
                           int32_t &cooldown, int32_t shot_type);

}  // namespace brumvik

#endif
