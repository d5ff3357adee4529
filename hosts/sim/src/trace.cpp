#include "report.h"

namespace brumvik::sim {

using nlohmann::json;

nlohmann::json trace_line(const game::Game &game, uint32_t input) {
    const game::View &v = game.view();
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
    json player_bullets = json::array(), enemy_bullets = json::array();
    for (size_t i = 0; i < v.pb_kind.size(); ++i)
        if (v.pb_kind[i] != 0) player_bullets.push_back({i, v.pb_kind[i], v.pb_x[i], v.pb_y[i]});
    for (size_t i = 0; i < v.eb_active.size(); ++i)
        if (v.eb_active[i] != 0) enemy_bullets.push_back({i, v.eb_x[i], v.eb_y[i]});
    json events = json::array();
    for (const game::Event &e : game.events())
        events.push_back({{"kind", game::event_name(e.kind)},
                          {"slot", e.slot},
                          {"pattern", e.pattern},
                          {"x", e.x},
                          {"y", e.y}});
    return {{"tick", v.tick},
            {"input", input},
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
            {"enemies", std::move(enemies)},
            {"player_bullets", std::move(player_bullets)},  // [slot, kind, x, y]
            {"enemy_bullets", std::move(enemy_bullets)},    // [slot, x, y]
            {"events", std::move(events)}};
}

}  // namespace brumvik::sim
