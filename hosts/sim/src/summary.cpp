// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "report.h"

namespace brumvik::sim {

using nlohmann::json;

namespace {

const char *const kWeaponNames[game::kWeapons] = {"spread", "weave", "twin"};

int64_t on_field(const game::View &view) {
    return std::count_if(view.enemies.begin(), view.enemies.end(),
                         [](const Enemy &e) { return e.active != 0; });
}

double ticks_per_second(const RunResult &r) {
    return r.seconds > 0 ? static_cast<double>(r.final_view.tick) / r.seconds : 0.0;
}

std::string game_time(int64_t ticks) {
    int64_t tenths = ticks * 10 / kFramesPerSecond;
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64 "m%02" PRId64 ".%" PRId64 "s", tenths / 600,
                  tenths / 10 % 60, tenths % 10);
    return text;
}

}  // namespace

nlohmann::json summary_json(const RunResult &r, const game::Script &script) {
    const game::Counts &c = r.counts;
    const game::View &v = r.final_view;
    json by_pattern = json::array();
    for (size_t p = 0; p < game::kMovePatterns; ++p)
        by_pattern.push_back({{"pattern", p},
                              {"spawned", c.spawned[p]},
                              {"destroyed", c.destroyed[p]},
                              {"rammed", c.rammed[p]},
                              {"escaped", c.escaped[p]}});
    json volleys = {{"total", c.total_volleys()}};
    for (size_t w = 0; w < game::kWeapons; ++w) volleys[kWeaponNames[w]] = c.volleys[w];
    return {{"seed", r.recording.seed},
            {"script", script.name()},
            {"script_title", script.title()},
            {"start_difficulty", r.start_difficulty},
            {"end_difficulty", v.difficulty},
            {"ticks", v.tick},
            {"game_seconds", static_cast<double>(v.tick) / kFramesPerSecond},
            {"outcome", describe(r.outcome)},
            {"score", v.score},
            {"lives", v.lives},
            {"waves", c.waves},
            {"wave_name", v.wave_name},
            {"enemies",
             {{"spawned", c.total_spawned()},
              {"destroyed", c.total_destroyed()},
              {"rammed", c.total_rammed()},
              {"escaped", c.total_escaped()},
              {"on_field", on_field(v)},
              {"spawns_refused", c.spawns_refused}}},
            {"by_pattern", std::move(by_pattern)},
            {"hits_taken", c.hits_taken},
            {"volleys", std::move(volleys)},
            {"ticks_per_second", ticks_per_second(r)}};
}

std::string summary_text(const RunResult &r, const game::Script &script) {
    const game::Counts &c = r.counts;
    const game::View &v = r.final_view;
    std::ostringstream out;
    out << "seed        " << r.recording.seed << '\n' << "script      " << script.name();
    if (!script.title().empty()) out << " (" << script.title() << ')';
    out << '\n'
        << "outcome     " << describe(r.outcome) << " after " << v.tick << " ticks ("
        << game_time(v.tick) << " at 60 per second)\n"
        << "difficulty  " << r.start_difficulty << " at the start, " << v.difficulty
        << " at the end\n"
        << "score       " << v.score << '\n'
        << "lives       " << v.lives << '\n'
        << "waves       " << c.waves << " (last: " << v.wave_name << ")\n"
        << "enemies     " << c.total_spawned() << " spawned, " << c.total_destroyed()
        << " destroyed, " << c.total_rammed() << " rammed the player, " << c.total_escaped()
        << " escaped, " << on_field(v) << " on the field, " << c.spawns_refused
        << " spawns refused (array full)\n"
        << "hits taken  " << c.hits_taken << '\n'
        << "volleys     " << c.total_volleys() << " (";
    for (size_t w = 0; w < game::kWeapons; ++w)
        out << (w ? ", " : "") << kWeaponNames[w] << ' ' << c.volleys[w];
    out << ")\n"
        << "by pattern  pattern  spawned  destroyed  rammed  escaped\n";
    for (size_t p = 0; p < game::kMovePatterns; ++p) {
        char row[96];
        std::snprintf(row, sizeof row,
                      "            %7zu  %7" PRId64 "  %9" PRId64 "  %6" PRId64 "  %7" PRId64 "\n",
                      p, c.spawned[p], c.destroyed[p], c.rammed[p], c.escaped[p]);
        out << row;
    }
    char speed[64];
    std::snprintf(speed, sizeof speed, "%.0f", ticks_per_second(r));
    out << "speed       " << speed << " ticks per second\n";
    return out.str();
}

}  // namespace brumvik::sim
