// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A seeded game on a world (or, given NULL, the classic entry points) with
// every behaviour in play: all movement patterns, evasion profiles, shot
// patterns and weapons, and enough fire to fill both bullet arrays at times.
#ifndef BRUMVIK_TESTS_SCRIPTED_GAME_H
#define BRUMVIK_TESTS_SCRIPTED_GAME_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "brumvik.h"
#include "either_world.h"

struct HostState {
    Enemy enemies[BRUMVIK_MAX_ENEMIES];
    int32_t px, py, cooldown, score, lives;
};

struct Observed {
    HostState host;
    int32_t invincible;
    int32_t pb_kind[128], pb_x[128], pb_y[128], eb_active[128], eb_x[128], eb_y[128];
    bool operator==(const Observed &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

inline HostState fresh_host() {
    HostState h;
    std::memset(&h, 0, sizeof h);
    h.px = 380;
    h.py = 500;
    h.lives = 3;
    return h;
}

// Inputs and spawns depend only on the tick number, so any stretch of the
// game can be replayed from a saved state.
inline void play_tick(BrumvikWorld *w, HostState &h, int32_t tick) {
    const int32_t weapon = (tick / 240) % 3;
    if (tick % 9 == 0) {
        const int32_t k = tick / 9;
        either_spawn(w, h.enemies, BRUMVIK_MAX_ENEMIES, k % 9, k % 17, 40 + (k * 97) % 700,
                     (k % 5 == 0) ? 250 : -10 + (k % 3) * 40, k % 9);
    }
    const int32_t keys = BRUMVIK_KEY_FIRE |
                         ((tick / 50) % 2 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT) |
                         ((tick / 130) % 2 ? BRUMVIK_KEY_UP : BRUMVIK_KEY_DOWN);
    if ((tick / 400) % 3 == 2) h.cooldown = 0;  // a host may skip the cooldown: fills the slots
    const int32_t difficulty = (tick / 600) % 8;
    either_move(w, keys, &h.px, &h.py, 4, &h.cooldown, weapon);
    either_update(w, h.enemies, BRUMVIK_MAX_ENEMIES, difficulty, h.px, h.py, &h.score, &h.lives,
                  weapon);
}

inline Observed observe(const BrumvikWorld *w, const HostState &h) {
    Observed o;
    std::memset(&o, 0, sizeof o);
    o.host = h;
    either_render(w, &o.invincible, o.pb_kind, o.pb_x, o.pb_y, o.eb_active, o.eb_x, o.eb_y);
    return o;
}

// Plays ticks [from, to) and returns what was observable after each.
inline std::vector<Observed> play(BrumvikWorld *w, HostState &h, int32_t from, int32_t to) {
    std::vector<Observed> seen;
    for (int32_t tick = from; tick < to; ++tick) {
        play_tick(w, h, tick);
        seen.push_back(observe(w, h));
    }
    return seen;
}

#endif
