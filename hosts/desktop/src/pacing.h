// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// When frames are drawn: the game runs exactly kTicksPerSecond ticks a second
// of the clock, and each frame the display takes is told how many ticks to
// run first and whether to draw between the last two.
//
// Time is kept exactly, in clock counts times kTicksPerSecond, so that one
// second of any clock is that many ticks, whatever the display's rate. Where
// vsync paces the frames at about 60 Hz, each frame runs the nearest whole
// number of ticks to its length: one tick a frame, never one drawn twice,
// however the frames jitter; the clock is made up for (a frame of 0 or 2
// ticks) only once it is two ticks off, every 17 s at 59.94 Hz. A
// display faster than the ticks (120, 144 Hz: told, or under vsync measured
// from the frames themselves) gets frames between them, drawn `fraction` of
// the way from the previous tick to the current one.
#ifndef BRUMVIK_PLAY_PACING_H
#define BRUMVIK_PLAY_PACING_H

#include <cstdint>

namespace brumvik::play {

inline constexpr int64_t kTicksPerSecond = 60;

// A display this fast gets frames between the ticks (above 66 Hz: nine
// tenths of a tick a frame or less).
inline bool outpaces_ticks(int display_hz) { return display_hz * 9 > kTicksPerSecond * 10; }

class FramePacer {
public:
    struct Frame {
        int ticks = 0;          // to run before this frame is drawn
        bool blend = false;     // the display is faster than the ticks: draw between two
        double fraction = 0.0;  // from the previous tick to the current one, in [0, 1)
    };

    // A clock of `counts_per_second` (SDL_GetPerformanceFrequency) read `now`.
    FramePacer(uint64_t counts_per_second, uint64_t now);

    // Whether the display's vsync paces the frames (see above), and if not,
    // the rate at which the caller draws them.
    void set_display(bool vsync, int display_hz);

    // At the start of each frame: what to run and how to draw it.
    Frame advance(uint64_t now);

    // The count at which the next tick is due, for a loop that must wait for it.
    uint64_t next_tick_at() const;

private:
    uint64_t counts_per_second_;
    uint64_t last_;              // the clock at the last advance
    uint64_t owed_;              // time since the last tick, in counts x kTicksPerSecond
    double ticks_per_frame_;     // a running average of the frames' length, in ticks
    int64_t behind_ = 0;         // ticks due but not yet run (run ahead: negative)
    bool vsync_ = false;
    bool faster_display_ = false;  // without vsync: drawn faster than the ticks
};

}  // namespace brumvik::play

#endif
