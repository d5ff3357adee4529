// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "report.h"

#include "brumvik/game/view_json.h"

namespace brumvik::sim {

using nlohmann::json;

nlohmann::json trace_line(const game::Game &game, uint32_t input) {
    json line = game::view_json(game.view(), game::BulletLayout::Rows);
    json events = json::array();
    for (const game::Event &e : game.events())
        events.push_back({{"kind", game::event_name(e.kind)},
                          {"slot", e.slot},
                          {"pattern", e.pattern},
                          {"x", e.x},
                          {"y", e.y}});
    line["input"] = input;
    line["events"] = std::move(events);
    return line;
}

}  // namespace brumvik::sim
