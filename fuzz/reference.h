// The plain loop-by-loop rendering of the rules, driven exactly as the library
// is, for the fuzzers' differential mode: the library's C boundary adds only
// that a NULL pointer changes nothing, and that is added here.
#ifndef BRUMVIK_FUZZ_REFERENCE_H
#define BRUMVIK_FUZZ_REFERENCE_H

#include <cstdint>
#include <cstring>

#include "baseline/baseline.h"
#include "state.h"

namespace reference {

using World = brumvik_baseline::World;

inline void init(World &w) { brumvik_baseline::init_game_session(w); }
inline void seed(World &w, uint64_t s) { brumvik_baseline::seed_random(w.random, s); }

inline void spawn(World &w, Enemy *e, int32_t n, int32_t ai, int32_t move, int32_t x, int32_t y,
                  int32_t shot) {
    if (e != nullptr) brumvik_baseline::order_spawn_enemy(w, e, n, ai, move, x, y, shot);
}

inline void move(World &w, int32_t keys, int32_t *px, int32_t *py, int32_t speed,
                 int32_t *cooldown, int32_t shot_type) {
    if (px && py && cooldown)
        brumvik_baseline::move_player_and_shoot(w, keys, *px, *py, speed, *cooldown, shot_type);
}

inline void update(World &w, Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py,
                   int32_t *score, int32_t *lives, int32_t shot_type) {
    if (!e || !score || !lives) return;
    const brumvik_baseline::TickInput in{e, brumvik_baseline::enemy_slots_in_use(n), difficulty,
                                         px, py, shot_type};
    brumvik_baseline::update_game_objects(w, in, *score, *lives);
}

inline void render(const World &w, int32_t *inv, int32_t *pk, int32_t *px, int32_t *py,
                   int32_t *ea, int32_t *ex, int32_t *ey) {
    if (inv && pk && px && py && ea && ex && ey)
        brumvik_baseline::get_render_data(w, {inv, pk, px, py, ea, ex, ey});
}

// Bit for bit the same state, field by field (doubles by their bits).
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool same_state(const brumvik::World &lib, const World &ref) {
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Bullet p = lib.player_bullets[i];
        const brumvik_baseline::Bullet &q = ref.player_bullets[i];
        if (p.kind != q.kind || p.x != q.x || p.y != q.y || !same_bits(p.vx, q.vx)) return false;
        const brumvik::Enemybullet e = lib.enemy_bullets[i];
        const brumvik_baseline::Enemybullet &f = ref.enemy_bullets[i];
        if (e.active != f.active || e.wave != f.wave || !same_bits(e.x, f.x) ||
            !same_bits(e.y, f.y) || !same_bits(e.vx, f.vx) || !same_bits(e.vy, f.vy))
            return false;
    }
    return std::memcmp(lib.move_timers, ref.move_timers, sizeof lib.move_timers) == 0 &&
           lib.p_invincible == ref.p_invincible &&
           std::memcmp(lib.random.s, ref.random.s, sizeof lib.random.s) == 0 &&
           lib.random.seeded == ref.random.seeded;
}

// The reference world set to what a library world holds (after a load).
inline void copy_state(const brumvik::World &lib, World &ref) {
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Bullet p = lib.player_bullets[i];
        ref.player_bullets[i] = {p.kind, p.x, p.y, p.vx};
        const brumvik::Enemybullet e = lib.enemy_bullets[i];
        ref.enemy_bullets[i] = {e.active, e.x, e.y, e.vx, e.vy, e.wave};
    }
    std::memcpy(ref.move_timers, lib.move_timers, sizeof ref.move_timers);
    ref.p_invincible = lib.p_invincible;
    std::memcpy(ref.random.s, lib.random.s, sizeof ref.random.s);
    ref.random.seeded = lib.random.seeded;
}

}  // namespace reference

#endif
