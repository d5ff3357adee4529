// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Small helpers for tests that work on a world of their own.
#ifndef BRUMVIK_TESTS_TEST_WORLD_H
#define BRUMVIK_TESTS_TEST_WORLD_H

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "brumvik.h"
#include "state.h"

namespace testing_support {

using brumvik::World;

// Worlds are large; keep them off the stack.
inline std::unique_ptr<World> fresh_world() { return std::make_unique<World>(); }

// Writes a whole slot at once, so what it held before is gone. A kind of 0 makes the slot count as
// empty in count_player_bullets. The slot is not range-checked here: keep it within
// 0..kBulletSlots - 1.
inline void put_player_bullet(World &w, int slot, int32_t kind, int32_t x, int32_t y,
                              double vx = 0.0) {
    w.player_bullets[slot] = brumvik::Bullet{kind, x, y, vx};
}

// The bullet is put down as active (1). Positions are doubles here, where a player bullet's are
// whole numbers.
inline void put_enemy_bullet(World &w, int slot, double x, double y, double vx = 0.0,
                             double vy = 0.0, int32_t wave = 0) {
    w.enemy_bullets[slot] = brumvik::Enemybullet{1, x, y, vx, vy, wave};
}

inline void fill_player_bullets(World &w) {
    for (int slot = 0; slot < brumvik::kBulletSlots; ++slot) {
        w.player_bullets[slot] = brumvik::Bullet{1, 400, 300, 0.0};
    }
}

inline void fill_enemy_bullets(World &w) {
    for (int slot = 0; slot < brumvik::kBulletSlots; ++slot) {
        w.enemy_bullets[slot] = brumvik::Enemybullet{1, 400.0, 300.0, 0.0, 0.0, 0};
    }
}

// Fills the record by position, so the order must follow Enemy's fields: the two zeros are vx and
// vy, and 20 is the shot timer.
inline Enemy enemy_at(int32_t x, int32_t y, int32_t move_pattern = 0, int32_t ai_type = 0,
                      int32_t shot_pattern = 0) {
    return Enemy{1, x, y, move_pattern, 0, 0, 20, ai_type, shot_pattern};
}

inline int count_player_bullets(const World &w) {
    int n = 0;
    for (int32_t kind : w.player_bullets.kind) n += kind != 0;
    return n;
}

inline int count_enemy_bullets(const World &w) {
    int n = 0;
    for (int32_t active : w.enemy_bullets.active) n += active != 0;
    return n;
}

// What GetRenderData hands the host.
struct Render {
    // Starts at -1 so that a Render nobody filled differs from one that read 0. A test expecting
    // an all-zero picture must set this to 0 first.
    int32_t invincible = -1;
    std::array<int32_t, BRUMVIK_MAX_BULLETS> pb_kind{}, pb_x{}, pb_y{};
    std::array<int32_t, BRUMVIK_MAX_BULLETS> eb_active{}, eb_x{}, eb_y{};

    // Coordinates are compared in every slot, even where kind or active is 0.
    bool operator==(const Render &o) const {
        return invincible == o.invincible && pb_kind == o.pb_kind && pb_x == o.pb_x &&
               pb_y == o.pb_y && eb_active == o.eb_active && eb_x == o.eb_x && eb_y == o.eb_y;
    }
};

inline Render render_of(const BrumvikWorld *w) {
    Render r;
    BrumvikGetRenderData(w, &r.invincible, r.pb_kind.data(), r.pb_x.data(), r.pb_y.data(),
                         r.eb_active.data(), r.eb_x.data(), r.eb_y.data());
    return r;
}

// Takes no world because it reads the built-in one. The result has the same shape as render_of's,
// so the two compare directly.
inline Render classic_render() {
    Render r;
    GetRenderData(&r.invincible, r.pb_kind.data(), r.pb_x.data(), r.pb_y.data(), r.eb_active.data(),
                  r.eb_x.data(), r.eb_y.data());
    return r;
}

// Goes field by field, so padding bytes cannot matter.
inline bool same_enemy(const Enemy &a, const Enemy &b) {
    return a.active == b.active && a.x == b.x && a.y == b.y && a.move_pattern == b.move_pattern &&
           a.vx == b.vx && a.vy == b.vy && a.shot_timer == b.shot_timer && a.ai_type == b.ai_type &&
           a.shot_pattern == b.shot_pattern;
}

}  // namespace testing_support

#endif
