// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "state.h"

#include "events.h"

namespace brumvik {

World classic_world{};

void get_tick_events(const World &world, BrumvikTickEvents &out) {
    const BrumvikTickEvents &e = world.events;
    out = BrumvikTickEvents{};
    out.gone_count = e.gone_count;
    for (int32_t i = 0; i < e.gone_count; ++i) out.gone[i] = e.gone[i];
    out.ship_hit = e.ship_hit;
    out.ship_hit_by = -1;
    if (e.ship_hit != BRUMVIK_SHIP_UNHURT) {
        out.ship_hit_by = e.ship_hit_by;
        out.ship_hit_x = e.ship_hit_x;
        out.ship_hit_y = e.ship_hit_y;
    }
    out.enemy_bullets_fired = e.enemy_bullets_fired;
}

void get_host_actions(const World &world, BrumvikHostActions &out) {
    out.enemy_bullets_cleared = world.host_actions.enemy_bullets_cleared;
    out.invincible_set = world.host_actions.invincible_set - 1;
}

}  // namespace brumvik
