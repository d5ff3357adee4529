// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* The same host calls on a world or, given NULL, on the classic entry points'
   built-in one, so one test game can check both paths. C99 and C++. */
#ifndef BRUMVIK_TESTS_EITHER_WORLD_H
#define BRUMVIK_TESTS_EITHER_WORLD_H

#include "brumvik.h"

// Each wrapper forwards its arguments unchanged and picks the target from the world pointer alone.
// Bullets, timers and random state stay in the chosen world between calls, so a game must pass the
// same pointer throughout; switching midway would continue on different state. The enemy array and
// the player's values remain the caller's in both cases.
static inline void either_seed(BrumvikWorld *w, uint64_t seed) {
    if (w) BrumvikSeedRandom(w, seed);
    else SeedRandom(seed);
}

static inline void either_init(BrumvikWorld *w) {
    if (w) BrumvikInitGameSession(w);
    else InitGameSession();
}

// Nothing is returned, so a caller learns that no slot was free only by looking at its array.
static inline void either_spawn(BrumvikWorld *w, Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                                int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern) {
    if (w) BrumvikOrderSpawnEnemy(w, enemies, n_enemies, ai_type, move_pattern, x, y, shot_pattern);
    else OrderSpawnEnemy(enemies, n_enemies, ai_type, move_pattern, x, y, shot_pattern);
}

// Position and cooldown are passed by pointer because the call updates them; either_update takes
// the position by value.
static inline void either_move(BrumvikWorld *w, int32_t keys, int32_t *px, int32_t *py,
                               int32_t speed, int32_t *cooldown, int32_t shot_type) {
    if (w) BrumvikMovePlayerAndShoot(w, keys, px, py, speed, cooldown, shot_type);
    else MovePlayerAndShoot(keys, px, py, speed, cooldown, shot_type);
}

static inline void either_update(BrumvikWorld *w, Enemy *enemies, int32_t n_enemies,
                                 int32_t difficulty, int32_t px, int32_t py, int32_t *score,
                                 int32_t *lives, int32_t shot_type) {
    if (w)
        BrumvikUpdateGameObjects(w, enemies, n_enemies, difficulty, px, py, score, lives,
                                 shot_type);
    else UpdateGameObjects(enemies, n_enemies, difficulty, px, py, score, lives, shot_type);
}

// Each of the six arrays needs room for BRUMVIK_MAX_BULLETS entries, since free slots are written
// too.
static inline void either_render(const BrumvikWorld *w, int32_t *invincible, int32_t *pb_kind,
                                 int32_t *pb_x, int32_t *pb_y, int32_t *eb_active, int32_t *eb_x,
                                 int32_t *eb_y) {
    if (w) BrumvikGetRenderData(w, invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y);
    else GetRenderData(invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y);
}

#endif
