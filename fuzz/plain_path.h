// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The plain loop-by-loop reference path, driven exactly as the library is,
// for the fuzzers' differential mode: a world of the same type whose ticks run
// brumvik::reference::update_game_objects. The other calls have no separate
// plain form (rule_checks.h judges them instead). The C boundary adds only that
// a NULL pointer changes nothing, and that is added here.
#ifndef BRUMVIK_FUZZ_PLAIN_PATH_H
#define BRUMVIK_FUZZ_PLAIN_PATH_H

#include <cstdint>
#include <cstring>

#include "reference.h"
#include "state.h"

namespace plain_path {

using World = brumvik::World;

inline void init(World &w) { BrumvikInitGameSession(&w); }
inline void seed(World &w, uint64_t s) { BrumvikSeedRandom(&w, s); }

inline void spawn(World &w, Enemy *e, int32_t n, int32_t ai, int32_t move, int32_t x, int32_t y,
                  int32_t shot) {
    BrumvikOrderSpawnEnemy(&w, e, n, ai, move, x, y, shot);
}

inline void move(World &w, int32_t keys, int32_t *px, int32_t *py, int32_t speed, int32_t *cooldown,
                 int32_t shot_type) {
    BrumvikMovePlayerAndShoot(&w, keys, px, py, speed, cooldown, shot_type);
}

inline void update(World &w, Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py,
                   int32_t *score, int32_t *lives, int32_t shot_type) {
    if (!e || !score || !lives) return;
    const brumvik::TickInput in{e, brumvik::enemy_slots_in_use(n), difficulty, px, py, shot_type};
    brumvik::reference::update_game_objects(w, in, *score, *lives);
}

inline void render(const World &w, int32_t *inv, int32_t *pk, int32_t *px, int32_t *py, int32_t *ea,
                   int32_t *ex, int32_t *ey) {
    BrumvikGetRenderData(&w, inv, pk, px, py, ea, ex, ey);
}

// Bit for bit the same state, the last tick's events included.
inline bool same_state(const brumvik::World &lib, const World &ref) {
    return std::memcmp(&lib, &ref, sizeof lib) == 0;
}

// The reference world set to what a library world holds (after a load).
inline void copy_state(const brumvik::World &lib, World &ref) { ref = lib; }

}  // namespace plain_path

#endif
