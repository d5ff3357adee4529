// Starting a game, placing enemies and copying out what the host draws.
#ifndef BRUMVIK_BASELINE_SESSION_H
#define BRUMVIK_BASELINE_SESSION_H

#include "state.h"

namespace brumvik_baseline {

void init_game_session(World &world);

void order_spawn_enemy(World &world, Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                       int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern);

struct RenderArrays {
    int32_t *invincible;
    int32_t *pb_kind, *pb_x, *pb_y;
    int32_t *eb_active, *eb_x, *eb_y;
};

void get_render_data(const World &world, const RenderArrays &out);

}  // namespace brumvik_baseline

#endif
