// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The frame pacer on a fake clock at several display rates, hit-stop's
// holds, and the frames drawn between two ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "blend.h"
#include "hit_stop.h"
#include "pacing.h"

namespace brumvik::play {
namespace {

constexpr uint64_t kNanoseconds = 1'000'000'000;  // Linux's performance counter
constexpr uint64_t kTenMegahertz = 10'000'000;    // Windows' usual one

struct Display {
    int hz;
    bool vsync;
};

// Runs `seconds` of frames on a display of `hz`; frame k is presented at
// k / hz seconds, plus `jitter` (a fraction of a frame, drawn from a fixed
// sequence) either way. Returns each frame's result.
std::vector<FramePacer::Frame> run(uint64_t counts_per_second, Display display, int seconds,
                                   double jitter = 0.0) {
    FramePacer pacer(counts_per_second, 0);
    pacer.set_display(display.vsync, display.hz);
    std::vector<FramePacer::Frame> frames;
    uint32_t lcg = 12345;
    const auto frames_in_all = static_cast<uint64_t>(display.hz) * static_cast<uint64_t>(seconds);
    for (uint64_t k = 1; k <= frames_in_all; ++k) {
        lcg = lcg * 1664525u + 1013904223u;
        const double wobble = jitter * ((lcg >> 8) / 16777216.0 - 0.5) * 2.0;
        const double at = (static_cast<double>(k) + (k == frames_in_all ? 0.0 : wobble)) *
                          static_cast<double>(counts_per_second) / display.hz;
        frames.push_back(pacer.advance(static_cast<uint64_t>(std::llround(at))));
    }
    return frames;
}

int64_t ticks_in(const std::vector<FramePacer::Frame> &frames, size_t from, size_t to) {
    int64_t ticks = 0;
    for (size_t i = from; i < to; ++i) ticks += frames[i].ticks;
    return ticks;
}

TEST(FramePacer, EverySecondOfTheClockIsSixtyTicksAtAnyDisplayRate) {
    for (uint64_t clock : {kNanoseconds, kTenMegahertz}) {
        for (Display display : {Display{60, true}, Display{120, true}, Display{144, true},
                                Display{50, true}, Display{144, false}, Display{60, false}}) {
            SCOPED_TRACE(testing::Message() << display.hz << " Hz, vsync " << display.vsync
                                            << ", clock " << clock);
            const auto frames = run(clock, display, 10);
            const auto per_second = static_cast<size_t>(display.hz);
            for (size_t s = 1; s <= 10; ++s)
                EXPECT_EQ(ticks_in(frames, 0, s * per_second), static_cast<int64_t>(60 * s));
            for (const FramePacer::Frame &f : frames) {
                EXPECT_GE(f.fraction, 0.0);
                EXPECT_LT(f.fraction, 1.0);
            }
        }
    }
}

TEST(FramePacer, SixtyHertzDrawsEachTickOnceThroughJitterAndNeverBlends) {
    // Presents up to a fifth of a frame (3.3 ms) off their vblank either way.
    for (double jitter : {0.0, 0.06, 0.2}) {
        SCOPED_TRACE(jitter);
        const auto frames = run(kNanoseconds, {60, true}, 30, jitter);
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_EQ(frames[i].ticks, 1) << "frame " << i;
            ASSERT_FALSE(frames[i].blend);
        }
    }
}

TEST(FramePacer, ADisplayNearSixtyHertzKeepsTheClocksSecondsWithARareCatchUp) {
    // 59.94 Hz, each present up to 0.8 ms off its vblank: the catch-ups come
    // alone, never as a burst of frames of 0 and 2 ticks round a tick's edge.
    FramePacer pacer(kNanoseconds, 0);
    pacer.set_display(true, 60);
    const double period = kNanoseconds * 1001.0 / 60000.0;
    int64_t ticks = 0, uneven = 0;
    uint32_t lcg = 99;
    const int frames = 7193;  // two minutes
    for (int k = 1; k <= frames; ++k) {
        lcg = lcg * 1664525u + 1013904223u;
        const double wobble = k == frames ? 0.0 : 0.1 * ((lcg >> 8) / 16777216.0 - 0.5);
        const FramePacer::Frame f =
            pacer.advance(static_cast<uint64_t>(std::llround((k + wobble) * period)));
        ticks += f.ticks;
        uneven += f.ticks != 1;
    }
    const double seconds = frames * period / kNanoseconds;
    EXPECT_NEAR(static_cast<double>(ticks), 60.0 * seconds, 2.0);  // at most two ticks late
    EXPECT_LE(uneven, 8);  // one frame of two ticks every 17 s
}

TEST(FramePacer, FasterDisplaysGetFramesBetweenTicksNeverTheSameTwice) {
    for (Display display : {Display{120, true}, Display{144, true}, Display{144, false}}) {
        SCOPED_TRACE(display.hz);
        const auto frames = run(kNanoseconds, display, 5, 0.05);
        std::set<std::pair<int64_t, double>> shown;  // (ticks so far, fraction)
        int64_t ticks = 0;
        for (size_t i = 8; i < frames.size(); ++i) {  // once the rate is known
            ticks += frames[i].ticks;
            EXPECT_TRUE(frames[i].blend) << "frame " << i;
            EXPECT_LE(frames[i].ticks, 1);
            EXPECT_TRUE(shown.insert({ticks, frames[i].fraction}).second) << "frame " << i;
        }
    }
}

TEST(FramePacer, SlowerDisplaysRunATickOrMoreEachFrame) {
    const auto frames = run(kNanoseconds, {50, true}, 5);
    for (const FramePacer::Frame &f : frames) {
        EXPECT_GE(f.ticks, 1);
        EXPECT_LE(f.ticks, 2);
        EXPECT_FALSE(f.blend);
    }
}

TEST(FramePacer, AStallRunsOneTickNotAFlood) {
    FramePacer pacer(kNanoseconds, 0);
    pacer.set_display(false, 60);
    EXPECT_EQ(pacer.advance(kNanoseconds / 60).ticks, 1);
    EXPECT_EQ(pacer.advance(3 * kNanoseconds).ticks, 1);
    // And the ticks after it come on time again.
    EXPECT_LE(pacer.next_tick_at(), 3 * kNanoseconds + kNanoseconds / 60 + 1);
    EXPECT_EQ(pacer.advance(pacer.next_tick_at()).ticks, 1);
}

game::Event event(game::Event::Kind kind, int32_t slot = 0) {
    game::Event e{kind};
    e.slot = slot;
    return e;
}

TEST(HitStop, HoldsScaleWithWhatHappened) {
    using Kind = game::Event::Kind;
    struct Case {
        const char *what;
        std::vector<game::Event> events;
        int32_t lives;
        int64_t last_hold_tick;
        int frames;
    };
    const Case cases[] = {
        {"nothing", {event(Kind::Volley)}, 3, -1, 0},
        {"a kill", {event(Kind::Destroyed)}, 3, -1, kKillHoldFrames},
        {"two kills", {event(Kind::Destroyed, 1), event(Kind::Destroyed, 2)}, 3, -1,
         kMultiKillHoldFrames},
        {"a bomb", {event(Kind::Bomb)}, 3, -1, kMultiKillHoldFrames},
        {"a hit", {event(Kind::PlayerHit, -1)}, 2, -1, kHitHoldFrames},
        {"the last life", {event(Kind::PlayerHit, -1), event(Kind::GameOver)}, 0, -1,
         kLastLifeHoldFrames},
        {"a kill just after a hold", {event(Kind::Destroyed)}, 3, 95, 0},
        {"a kill once the gap is over", {event(Kind::Destroyed)}, 3, 100 - kKillHoldGapTicks,
         kKillHoldFrames},
        {"a hit just after a hold", {event(Kind::PlayerHit, -1)}, 2, 99, kHitHoldFrames},
        {"a rammed enemy: the hit counts", {event(Kind::Rammed), event(Kind::PlayerHit, 0)}, 2, -1,
         kHitHoldFrames},
    };
    for (const Case &c : cases) {
        game::View view;
        view.tick = 100;
        view.lives = c.lives;
        EXPECT_EQ(hold_frames(c.events, view, c.last_hold_tick), c.frames) << c.what;
    }
}

TEST(HitStop, HoldsItsFramesThenLetsTheClockRunAndRemembersTheTick) {
    HitStop stop;
    game::View view;
    view.tick = 40;
    stop.after_tick({event(game::Event::Kind::PlayerHit, -1)}, view);
    for (int i = 1; i <= kHitHoldFrames; ++i) {
        EXPECT_TRUE(stop.hold());
        EXPECT_EQ(stop.held(), i);
    }
    EXPECT_FALSE(stop.hold());
    EXPECT_EQ(stop.held(), 0);
    view.tick = 41;  // a kill right after: no second hold
    stop.after_tick({event(game::Event::Kind::Destroyed)}, view);
    EXPECT_FALSE(stop.hold());
}

game::View two_enemy_view() {
    game::View v;
    v.px = 300;
    v.py = 400;
    v.enemies[0].active = 1;
    v.enemies[0].x = 100;
    v.enemies[0].y = 50;
    v.enemies[1].active = 1;
    v.enemies[1].x = 200;
    v.enemies[1].y = 60;
    v.eb_active[0] = 1;
    v.eb_x[0] = 150;
    v.eb_y[0] = 150;
    v.pb_kind[0] = BRUMVIK_BULLET_PLAIN;
    v.pb_x[0] = 318;
    v.pb_y[0] = 380;
    return v;
}

TEST(Blend, MovesWhatMovedPartOfTheWayAndLeavesWhatAppearedOrVanishedAlone) {
    using Kind = game::Event::Kind;
    const game::View previous = two_enemy_view();
    game::View current = previous;
    current.tick = previous.tick + 1;
    current.px += 6;
    current.enemies[0].y += 4;
    current.enemies[1].x = 600;  // slot 1: a new enemy (its spawn event below)
    current.eb_x[0] += 10;
    current.eb_y[0] += 10;
    current.pb_y[0] -= 12;
    current.eb_active[1] = 1;  // a new bullet
    current.eb_x[1] = 400;
    current.eb_y[1] = 100;
    current.pb_kind[1] = BRUMVIK_BULLET_PLAIN;  // a slot freed and taken again far off
    current.pb_x[1] = 20;
    current.pb_y[1] = 500;
    game::View before = previous;
    before.pb_kind[1] = BRUMVIK_BULLET_PLAIN;
    before.pb_x[1] = 700;
    before.pb_y[1] = 10;
    const std::vector<game::Event> events = {event(Kind::Spawned, 1)};

    const game::View half = blended(before, current, events, 0.5);
    EXPECT_EQ(std::make_pair(half.px, half.py), std::make_pair(303, 400));
    EXPECT_EQ(half.enemies[0].y, 52);
    EXPECT_EQ(half.enemies[1].x, 600);
    EXPECT_EQ(std::make_pair(half.eb_x[0], half.eb_y[0]), std::make_pair(155, 155));
    EXPECT_EQ(half.pb_y[0], 374);
    EXPECT_EQ(std::make_pair(half.eb_x[1], half.eb_y[1]), std::make_pair(400, 100));
    EXPECT_EQ(std::make_pair(half.pb_x[1], half.pb_y[1]), std::make_pair(20, 500));
    EXPECT_EQ(half.tick, current.tick);  // only positions change

    const game::View start = blended(before, current, events, 0.0);
    EXPECT_EQ(std::make_pair(start.px, start.enemies[0].y), std::make_pair(300, 50));

    // Back at the start after a lost life: no sweep across the field.
    game::View away = previous, back = previous;
    away.respawn = 1;
    back.px = game::kStartX;
    back.py = game::kStartY;
    back.px = 600;
    const game::View returned = blended(away, back, {}, 0.5);
    EXPECT_EQ(returned.px, 600);
}

}  // namespace
}  // namespace brumvik::play
