// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Phases of the fast tick run on their own, outside a tick, for tests and
// benchmarks: built into brumvik_testing only. Each does what the tick
// does in that phase.
#include "evasion.h"
#include "player_bullets.h"
#include "slots.h"

namespace brumvik {

void fly_player_bullets(World &world, int32_t shot_type) {
    // The tick's walk with no enemy to hit is the flight alone.
    SensedBullets unused;
    int32_t no_score = 0;
    fly_and_hit(world, nullptr, 0, shot_type, no_score, unused);
}

void sense_bullets(const World &world, SensedBullets &out) {
    int32_t n = 0;
    for_each_slot(player_bullets_in_play(world), [&](int32_t slot) {
        out.put(n++, world.player_bullets.x[slot], world.player_bullets.y[slot]);
    });
    out.end_at(n);
}

bool senses_threat(const World &world, const Enemy &e) {
    SensedBullets bullets;
    sense_bullets(world, bullets);
    PointDistances measured;
    return senses_threat(bullets, e, measured);
}

// The threat test measures every distance whatever its answer.
void evade(World &world, Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
           int32_t py) {
    SensedBullets bullets;
    sense_bullets(world, bullets);
    PointDistances measured;
    senses_threat(bullets, enemies[slot], measured);
    evade(world, bullets, measured, enemies, n_enemies, slot, t, px, py);
}

}  // namespace brumvik
