// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Starting a game, placing enemies and copying out what the host draws.
#ifndef BRUMVIK_SESSION_H
#define BRUMVIK_SESSION_H

#include "state.h"

namespace brumvik {

void init_game_session(World &world);

// Returns the slot the enemy took, or -1 when none was free.
int32_t order_spawn_enemy(World &world, Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                          int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern);

struct RenderArrays {
    int32_t *invincible;
    int32_t *pb_kind, *pb_x, *pb_y;
    int32_t *eb_active, *eb_x, *eb_y;
};

void get_render_data(const World &world, const RenderArrays &out);

}  // namespace brumvik

#endif
