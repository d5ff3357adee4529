// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "pacing.h"

#include <algorithm>
#include <cstdlib>

namespace brumvik::play {

namespace {

// After a stall (a dragged window, a breakpoint) the game does not race to
// catch up: a frame later than this many ticks runs one.
constexpr uint64_t kMostTicksAFrame = 5;
// Under vsync, a display whose frames last from kBlendBelow to kLockAbove
// ticks on average runs a whole number of ticks each frame (the nearest), and
// makes up for the clock once it is kMostBehind ticks off.
constexpr double kLockAbove = 1.1;
constexpr int64_t kMostBehind = 2;
// Under vsync, frames shorter on average (the last eight or so) than this
// share of a tick are blended, as outpaces_ticks() has it.
constexpr double kBlendBelow = 0.9;
constexpr double kAverageWeight = 1.0 / 8.0;

}  // namespace

FramePacer::FramePacer(uint64_t counts_per_second, uint64_t now)
    : counts_per_second_(counts_per_second == 0 ? 1 : counts_per_second),
      last_(now),
      owed_(counts_per_second_ / 2),  // mid-tick: jitter either way crosses no tick
      ticks_per_frame_(1.0) {}

void FramePacer::set_display(bool vsync, int display_hz) {
    vsync_ = vsync;
    faster_display_ = outpaces_ticks(display_hz);
}

FramePacer::Frame FramePacer::advance(uint64_t now) {
    const uint64_t tick = counts_per_second_;  // one tick, in owed_'s units
    uint64_t elapsed = now > last_ ? now - last_ : 0;
    last_ = now;
    if (elapsed > kMostTicksAFrame * tick / kTicksPerSecond) {
        elapsed = tick / kTicksPerSecond;
        owed_ = tick / 2;
        behind_ = 0;
    }
    const uint64_t passed = elapsed * kTicksPerSecond;
    owed_ += passed;
    const auto due = static_cast<int64_t>(owed_ / tick);
    owed_ %= tick;
    const double length = static_cast<double>(passed) / static_cast<double>(tick);
    ticks_per_frame_ += (length - ticks_per_frame_) * kAverageWeight;

    Frame frame;
    frame.blend = vsync_ ? ticks_per_frame_ < kBlendBelow : faster_display_;
    const bool locked = vsync_ && !frame.blend && ticks_per_frame_ <= kLockAbove;
    if (locked) {
        // The nearest whole number of ticks, the clock made up for only
        // once it is kMostBehind ticks ahead or behind.
        int64_t ticks = static_cast<int64_t>((passed + tick / 2) / tick);
        behind_ += due - ticks;
        if (behind_ >= kMostBehind) {
            ++ticks;
            --behind_;
        } else if (behind_ <= -kMostBehind && ticks > 0) {
            --ticks;
            ++behind_;
        }
        frame.ticks = static_cast<int>(ticks);
    } else {
        frame.ticks = static_cast<int>(std::max<int64_t>(due + behind_, 0));
        behind_ = 0;
    }
    if (frame.blend) frame.fraction = static_cast<double>(owed_) / static_cast<double>(tick);
    return frame;
}

uint64_t FramePacer::next_tick_at() const {
    const uint64_t left = counts_per_second_ - owed_;  // > 0: owed_ < one tick
    return last_ + (left + kTicksPerSecond - 1) / kTicksPerSecond;
}

}  // namespace brumvik::play
