// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "blend.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace brumvik::play {

namespace {

bool one_step(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y) {
    return std::abs(to_x - from_x) <= kMostBlendedStep && std::abs(to_y - from_y) <= kMostBlendedStep;
}

int32_t between(int32_t from, int32_t to, double fraction) {
    return from + static_cast<int32_t>(std::lround(fraction * static_cast<double>(to - from)));
}

}  // namespace

game::View blended(const game::View &previous, const game::View &current,
                   const std::vector<game::Event> &events, double fraction) {
    using Kind = game::Event::Kind;
    game::View view = current;
    // Enemies that entered or left in this tick stay where it has them.
    std::array<bool, game::kEnemySlots> changed{};
    for (const game::Event &e : events) {
        const bool enemy_event = e.kind == Kind::Spawned || e.kind == Kind::Destroyed ||
                                 e.kind == Kind::Rammed || e.kind == Kind::Escaped;
        if (enemy_event && e.slot >= 0 && e.slot < game::kEnemySlots)
            changed[static_cast<size_t>(e.slot)] = true;
    }
    if (previous.respawn == 0 && current.respawn == 0 &&
        one_step(previous.px, previous.py, current.px, current.py)) {
        view.px = between(previous.px, current.px, fraction);
        view.py = between(previous.py, current.py, fraction);
    }
    for (size_t i = 0; i < view.enemies.size(); ++i) {
        const Enemy &from = previous.enemies[i];
        Enemy &to = view.enemies[i];
        if (changed[i] || from.active == 0 || to.active == 0 ||
            previous.spawn_pattern[i] != current.spawn_pattern[i] ||
            !one_step(from.x, from.y, to.x, to.y))
            continue;
        to.x = between(from.x, to.x, fraction);
        to.y = between(from.y, to.y, fraction);
    }
    for (size_t i = 0; i < view.pb_kind.size(); ++i) {
        if (current.pb_kind[i] == 0 || previous.pb_kind[i] != current.pb_kind[i] ||
            !one_step(previous.pb_x[i], previous.pb_y[i], current.pb_x[i], current.pb_y[i]))
            continue;
        view.pb_x[i] = between(previous.pb_x[i], current.pb_x[i], fraction);
        view.pb_y[i] = between(previous.pb_y[i], current.pb_y[i], fraction);
    }
    for (size_t i = 0; i < view.eb_active.size(); ++i) {
        if (current.eb_active[i] == 0 || previous.eb_active[i] == 0 ||
            !one_step(previous.eb_x[i], previous.eb_y[i], current.eb_x[i], current.eb_y[i]))
            continue;
        view.eb_x[i] = between(previous.eb_x[i], current.eb_x[i], fraction);
        view.eb_y[i] = between(previous.eb_y[i], current.eb_y[i], fraction);
    }
    return view;
}

}  // namespace brumvik::play
