#include "session.h"

#include "events.h"
#include "rules.h"
#include "saturate.h"

namespace brumvik {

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

void order_spawn_enemy(World &world, Enemy *enemies, int32_t n_enemies, int32_t ai_type,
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
        return;
    }
}

void get_render_data(const World &world, const RenderArrays &out) {
    *out.invincible = world.p_invincible;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const Bullet pb = world.player_bullets[i];
        out.pb_kind[i] = pb.kind;
        out.pb_x[i] = pb.x;
        out.pb_y[i] = pb.y;
        const Enemybullet eb = world.enemy_bullets[i];
        out.eb_active[i] = eb.active;
        out.eb_x[i] = trunc_to_int32(eb.x);
        out.eb_y[i] = trunc_to_int32(eb.y);
    }
}

}  // namespace brumvik
