// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// One enemy's turn, its steps in order: evasion or its movement pattern,
// contact with the ship, fire, moving, and leaving the field. Written once
// for the tick and its plain reference; `Evasion` tells whether the enemy
// feels threatened and takes its evasion step.
#ifndef BRUMVIK_ENEMY_TURN_H
#define BRUMVIK_ENEMY_TURN_H

#include "events.h"
#include "fire.h"
#include "frame.h"
#include "patterns.h"
#include "player.h"
#include "rules.h"
#include "saturate.h"
#include "wide.h"

namespace brumvik {

inline bool touches_player(const Enemy &e, int32_t px, int32_t py) {
    return sat_sub(px, kContactLeft) <= e.x && e.x <= sat_add(px, kContactRight) &&
           sat_sub(py, kContactVertical) <= e.y && e.y <= sat_add(py, kContactVertical);
}

inline bool outside_play(const Enemy &e) {
    return e.x < kCullMinX || e.x > kCullMaxX || e.y < kCullMinY || e.y > kCullMaxY;
}

template <class Evasion>
BRUMVIK_ALWAYS_INLINE void run_enemy_turn(World &world, const TickInput &in, int32_t slot,
                                          Evasion &evasion, int32_t &lives) {
    Enemy &e = in.enemies[slot];
    const int32_t t = world.move_timers[slot] = sat_add(world.move_timers[slot], 1);

    if (e.ai_type != 0 && evasion.threatened(e)) {
        evasion.evade(world, in, slot, t);
    } else {
        move_by_pattern(world.random, e, t, in.px, in.py);
    }

    if (world.p_invincible == 0 && touches_player(e, in.px, in.py)) {
        e.active = 0;
        hurt_player(world, lives, BRUMVIK_SHIP_HIT_BY_ENEMY, slot, e.x, e.y);
        note_gone(world.events, slot, BRUMVIK_GONE_RAMMED, -1, e.x, e.y);
    }

    shot_step(world, e, in.px, in.py, in.difficulty);

    e.x = sat_add(e.x, e.vx / kHundredthsPerPixel);
    e.y = sat_add(e.y, e.vy / kHundredthsPerPixel);

    if (outside_play(e)) {
        // A rammer has gone already; its tick counter is reset all the same.
        if (e.active != 0) note_gone(world.events, slot, BRUMVIK_GONE_ESCAPED, -1, e.x, e.y);
        e.active = 0;
        world.move_timers[slot] = 0;
    }
}

}  // namespace brumvik

#endif
