// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Hit-stop: after a tick in which something hit hard, the game's clock holds
// for a few frames (no tick runs, the input waits for the next one) while the
// flash and the shake go on. How long comes from the tick's events alone, so
// a recording, played again, holds where the game held.
#ifndef BRUMVIK_PLAY_HIT_STOP_H
#define BRUMVIK_PLAY_HIT_STOP_H

#include <cstdint>
#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::play {

inline constexpr int kKillHoldFrames = 2;        // an enemy destroyed
inline constexpr int kMultiKillHoldFrames = 3;   // two or more in one tick, or a bomb
inline constexpr int kHitHoldFrames = 4;         // the ship hit
inline constexpr int kLastLifeHoldFrames = 6;    // the ship's last life
inline constexpr int64_t kKillHoldGapTicks = 12;  // a kill this soon after a hold does not hold

// The frames to hold after a tick with these events, the view as it stands
// after the tick; `last_hold_tick` is the tick of the last hold (-1: none),
// within kKillHoldGapTicks of which kills and bombs do not hold again.
int hold_frames(const std::vector<game::Event> &events, const game::View &view,
                int64_t last_hold_tick);

class HitStop {
public:
    // After each tick played.
    void after_tick(const std::vector<game::Event> &events, const game::View &view);
    // At each frame: true (and one frame fewer left) while the clock holds.
    bool hold();
    // Frames held so far of the hold under way (0 outside one).
    int held() const { return held_; }
    void clear() { *this = HitStop{}; }

private:
    int left_ = 0;
    int held_ = 0;
    int64_t last_hold_tick_ = -1;
};

}  // namespace brumvik::play

#endif
