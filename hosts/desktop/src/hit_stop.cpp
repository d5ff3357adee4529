// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "hit_stop.h"

#include <algorithm>

namespace brumvik::play {

int hold_frames(const std::vector<game::Event> &events, const game::View &view,
                int64_t last_hold_tick) {
    using Kind = game::Event::Kind;
    int kills = 0;
    bool bomb = false, hit = false;
    for (const game::Event &e : events) {
        if (e.kind == Kind::Destroyed) ++kills;
        if (e.kind == Kind::Bomb) bomb = true;
        if (e.kind == Kind::PlayerHit) hit = true;
    }
    if (hit) return view.lives <= 0 ? kLastLifeHoldFrames : kHitHoldFrames;
    if (last_hold_tick >= 0 && view.tick - last_hold_tick < kKillHoldGapTicks) return 0;
    if (kills > 1 || bomb) return kMultiKillHoldFrames;
    return kills == 1 ? kKillHoldFrames : 0;
}

void HitStop::after_tick(const std::vector<game::Event> &events, const game::View &view) {
    held_ = 0;
    const int frames = hold_frames(events, view, last_hold_tick_);
    if (frames == 0) return;
    left_ = frames;
    last_hold_tick_ = view.tick;
}

bool HitStop::hold() {
    if (left_ == 0) {
        held_ = 0;
        return false;
    }
    --left_;
    ++held_;
    return true;
}

}  // namespace brumvik::play
