#include "session.h"

#include <cstring>

#include "events.h"
#include "rules.h"
#include "saturate.h"
#include "wide.h"

namespace brumvik {
namespace {

// trunc_to_int32 of every slot's value, four at a time where the processor can.
void truncate_all(const double (&in)[kBulletSlots], int32_t *out) {
    int32_t i = 0;
#if BRUMVIK_SSE2
    // The processor's answer stands wherever it is not INT32_MIN (its answer
    // for NaN and everything beyond the range); those lanes are redone.
    for (; i + 4 <= kBulletSlots; i += 4) {
        F64x2 low, high;
        load(low, in + i);
        load(high, in + i + 2);
        I32x4 r;
        truncate(r, low, high);
        store(out + i, r);
        if (mask_bits(r == kInt32Min) != 0) {
            for (int32_t k = i; k < i + 4; ++k) out[k] = trunc_to_int32_slowly(in[k]);
        }
    }
#endif
    for (; i < kBulletSlots; ++i) out[i] = trunc_to_int32(in[i]);
}

}  // namespace

// Frees the slots by their first field only: the rest keeps the last bullet's
// values, which GetRenderData goes on reporting for free slots.
void init_game_session(World &world) {
    for (int32_t &timer : world.move_timers) timer = 0;
    world.p_invincible = 0;
    clear_events(world.events);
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

// Field by field, as the slots are kept.
void get_render_data(const World &world, const RenderArrays &out) {
    *out.invincible = world.p_invincible;
    const PlayerBullets &pb = world.player_bullets;
    const EnemyBullets &eb = world.enemy_bullets;
    std::memcpy(out.pb_kind, pb.kind, sizeof pb.kind);
    std::memcpy(out.pb_x, pb.x, sizeof pb.x);
    std::memcpy(out.pb_y, pb.y, sizeof pb.y);
    std::memcpy(out.eb_active, eb.active, sizeof eb.active);
    truncate_all(eb.x, out.eb_x);
    truncate_all(eb.y, out.eb_y);
}

}  // namespace brumvik
