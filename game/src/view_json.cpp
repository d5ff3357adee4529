// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "brumvik/game/view_json.h"

namespace brumvik::game {
namespace {

using nlohmann::json;

json enemies_json(const View &v) {
    json enemies = json::array();
    for (size_t i = 0; i < v.enemies.size(); ++i) {
        const Enemy &e = v.enemies[i];
        if (e.active == 0) continue;
        enemies.push_back({{"slot", i},
                           {"active", e.active},
                           {"x", e.x},
                           {"y", e.y},
                           {"move_pattern", e.move_pattern},
                           {"vx", e.vx},
                           {"vy", e.vy},
                           {"shot_timer", e.shot_timer},
                           {"ai_type", e.ai_type},
                           {"shot_pattern", e.shot_pattern},
                           {"spawn_pattern", v.spawn_pattern[i]}});
    }
    return enemies;
}

json player_bullets_json(const View &v, BulletLayout layout) {
    json bullets = json::array();
    for (size_t i = 0; i < v.pb_kind.size(); ++i) {
        if (v.pb_kind[i] == BRUMVIK_BULLET_FREE) continue;
        if (layout == BulletLayout::Rows) {
            bullets.push_back({i, v.pb_kind[i], v.pb_x[i], v.pb_y[i]});
        } else {
            bullets.push_back(
                {{"slot", i}, {"kind", v.pb_kind[i]}, {"x", v.pb_x[i]}, {"y", v.pb_y[i]}});
        }
    }
    return bullets;
}

json enemy_bullets_json(const View &v, BulletLayout layout) {
    json bullets = json::array();
    for (size_t i = 0; i < v.eb_active.size(); ++i) {
        if (v.eb_active[i] == 0) continue;
        if (layout == BulletLayout::Rows) {
            bullets.push_back({i, v.eb_x[i], v.eb_y[i]});
        } else {
            bullets.push_back({{"slot", i}, {"x", v.eb_x[i]}, {"y", v.eb_y[i]}});
        }
    }
    return bullets;
}

}  // namespace

json view_json(const View &v, BulletLayout bullets) {
    return {{"tick", v.tick},
            {"px", v.px},
            {"py", v.py},
            {"weapon", v.weapon},
            {"cooldown", v.cooldown},
            {"lives", v.lives},
            {"score", v.score},
            {"difficulty", v.difficulty},
            {"invincible", v.invincible},
            {"wave", v.wave},
            {"wave_name", v.wave_name},
            {"over", v.over},
            {"enemies", enemies_json(v)},
            {"player_bullets", player_bullets_json(v, bullets)},
            {"enemy_bullets", enemy_bullets_json(v, bullets)}};
}

}  // namespace brumvik::game
