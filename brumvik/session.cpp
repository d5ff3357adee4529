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
    const int32_t n = enemy_slots_in_use(n_enemies);
    for (int32_t slot = 0; slot < n; ++slot) {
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

namespace {

bool all_present(const brumvik::RenderArrays &a) {
    return a.invincible && a.pb_kind && a.pb_x && a.pb_y && a.eb_active && a.eb_x && a.eb_y;
}

void init_game_session_on(brumvik::World *world) {
    if (world != nullptr) brumvik::init_game_session(*world);
}

void order_spawn_enemy_on(brumvik::World *world, Enemy *enemies, int32_t n_enemies,
                          int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y,
                          int32_t shot_pattern) {
    if (world == nullptr || enemies == nullptr) return;
    brumvik::order_spawn_enemy(*world, enemies, n_enemies, ai_type, move_pattern, x, y,
                               shot_pattern);
}

void get_render_data_of(const brumvik::World *world, const brumvik::RenderArrays &out) {
    if (world != nullptr && all_present(out)) brumvik::get_render_data(*world, out);
}

}  // namespace

BRUMVIK_API void InitGameSession(void) { init_game_session_on(&brumvik::classic_world); }

BRUMVIK_API void BrumvikInitGameSession(BrumvikWorld *world) { init_game_session_on(world); }

BRUMVIK_API void OrderSpawnEnemy(Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                                 int32_t move_pattern, int32_t x, int32_t y,
                                 int32_t shot_pattern) {
    order_spawn_enemy_on(&brumvik::classic_world, enemies, n_enemies, ai_type, move_pattern, x, y,
                         shot_pattern);
}

BRUMVIK_API void BrumvikOrderSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                        int32_t ai_type, int32_t move_pattern, int32_t x,
                                        int32_t y, int32_t shot_pattern) {
    order_spawn_enemy_on(world, enemies, n_enemies, ai_type, move_pattern, x, y, shot_pattern);
}

BRUMVIK_API void GetRenderData(int32_t *invincible, int32_t *pb_kind, int32_t *pb_x,
                               int32_t *pb_y, int32_t *eb_active, int32_t *eb_x, int32_t *eb_y) {
    get_render_data_of(&brumvik::classic_world,
                       {invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y});
}

BRUMVIK_API void BrumvikGetRenderData(const BrumvikWorld *world, int32_t *invincible,
                                      int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y,
                                      int32_t *eb_active, int32_t *eb_x, int32_t *eb_y) {
    get_render_data_of(world, {invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y});
}
