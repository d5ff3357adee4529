// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "session.h"

#include <cstring>

#include "events.h"
#include "rules.h"
#include "saturate.h"
#include "wide.h"

namespace brumvik {

// Frees the slots by their first field only: the rest keeps the last bullet's
// values, which GetRenderData goes on reporting for free slots.
void init_game_session(World &world) {
    for (int32_t &timer : world.move_timers) timer = 0;
    world.p_invincible = 0;
    clear_events(world);
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        world.player_bullets.kind[i] = 0;
        world.enemy_bullets.active[i] = 0;
    }
}

int32_t order_spawn_enemy(World &world, Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                          int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern) {
    for (int32_t slot = 0; slot < n_enemies; ++slot) {
        Enemy &e = enemies[slot];
        if (e.active != 0) continue;
        e.active = 1;
        e.x = x;
        e.y = y;
        e.move_pattern = move_pattern;
        e.vx = 0;
        e.vy = 0;
        e.shot_timer = kShotTimerAtSpawn;
        e.ai_type = ai_type;
        e.shot_pattern = shot_pattern;
        world.move_timers[slot] = 0;
        return slot;
    }
    return -1;
}

namespace {

// One field of every slot, a pack of int32 an instruction.
template <class Ints> BRUMVIK_ALWAYS_INLINE void copy_slots(int32_t *to, const int32_t *from) {
    constexpr int32_t kLanes = static_cast<int32_t>(sizeof(Ints) / sizeof(int32_t));
    static_assert(kBulletSlots % kLanes == 0, "whole packs");
#pragma GCC unroll 32
    for (int32_t i = 0; i < kBulletSlots; i += kLanes) {
        Ints v;
        load(v, from + i);
        store(to + i, v);
    }
}

// Field by field, as the slots are kept: the enemy bullets' whole pixels as
// their flight left them.
template <class Ints>
BRUMVIK_ALWAYS_INLINE void copy_render_data(const World &world, const RenderArrays &out) {
    *out.invincible = world.p_invincible;
    const BulletSlots &pb = world.player_bullets;
    const EnemybulletSlots &eb = world.enemy_bullets;
    copy_slots<Ints>(out.pb_kind, pb.kind);
    copy_slots<Ints>(out.pb_x, pb.x);
    copy_slots<Ints>(out.pb_y, pb.y);
    copy_slots<Ints>(out.eb_active, eb.active);
    copy_slots<Ints>(out.eb_x, eb.pixel_x);
    copy_slots<Ints>(out.eb_y, eb.pixel_y);
}

BRUMVIK_VERSIONS(void, copy_all, (const World &world, const RenderArrays &out), (world, out),
                 copy_render_data, I32x8, I32x4)

}  // namespace

void get_render_data(const World &world, const RenderArrays &out) { copy_all(world, out); }

}  // namespace brumvik
