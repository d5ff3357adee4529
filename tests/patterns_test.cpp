// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Enemy movement patterns, grouped by family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "enemy_bullets.h"
#include "frame.h"
#include "patterns.h"
#include "player_bullets.h"
#include "reference_random.h"
#include "test_world.h"

namespace {

using namespace testing_support;

// A velocity no pattern writes, to tell "unchanged" apart.
constexpr int32_t kOldVx = 17, kOldVy = -23;

// One call of move_by_pattern and what it must leave behind: the pattern and its tick, the enemy
// at x, y, the player at px, py, then the expected velocity, pattern and x. There is no expected
// y, because check_steps holds y fixed in every row.
struct Step {
    int32_t pattern, t;
    int32_t x, y, px, py;
    int32_t want_vx, want_vy;
    int32_t want_pattern;  // the pattern left behind
    int32_t want_x;        // INT32_MIN: x unchanged
};

// Stands for the row's own x, so a real expected x must never be INT32_MIN.
constexpr int32_t kSameX = INT32_MIN;

// Runs each row on a fresh enemy and a freshly seeded generator, so rows don't depend on each
// other or on their order. A row expecting kOldVx or kOldVy asserts that the pattern left that
// component unwritten.
void check_steps(const std::vector<Step> &steps) {
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "pattern " << s.pattern << " t " << s.t << " at " << s.x
                                        << "," << s.y << " player " << s.px << "," << s.py);
        brumvik::Random random{};
        brumvik::seed_random(random, 1);
        // Taken before the call, since the draw count at the end is measured from this state to
        // the one the pattern leaves.
        const brumvik::Random before = random;
        Enemy e = enemy_at(s.x, s.y, s.pattern, 5, 3);
        e.vx = kOldVx;
        e.vy = kOldVy;
        e.shot_timer = 11;
        brumvik::move_by_pattern(random, e, s.t, s.px, s.py);
        EXPECT_EQ(e.vx, s.want_vx);
        EXPECT_EQ(e.vy, s.want_vy);
        EXPECT_EQ(e.move_pattern, s.want_pattern);
        EXPECT_EQ(e.x, s.want_x == kSameX ? s.x : s.want_x);
        EXPECT_EQ(e.y, s.y);
        EXPECT_EQ(e.active, 1);
        EXPECT_EQ(e.shot_timer, 11);
        EXPECT_EQ(e.ai_type, 5);
        EXPECT_EQ(e.shot_pattern, 3);
        // Because of this check the jump ticks of pattern 16, the multiples of 60, can't be rows
        // here; they have their own tests below.
        EXPECT_EQ(reference::draws_between(before, random), 0);  // no draw between jumps
    }
}

// Unwritten velocity matters beyond these rows: patterns 2 and 12 hand over to 13, and the enemy
// then flies on with the last velocity they gave it.
TEST(Patterns, StillAndUnknownPatternsWriteNothing) {
    check_steps({
        {0, 1, 400, 100, 0, 0, kOldVx, kOldVy, 0, kSameX},
        {13, 5, 400, 100, 0, 0, kOldVx, kOldVy, 13, kSameX},
        {17, 1, 400, 100, 0, 0, kOldVx, kOldVy, 17, kSameX},
        {-1, 1, 400, 100, 0, 0, kOldVx, kOldVy, -1, kSameX},
        {INT32_MAX, 60, 400, 100, 0, 0, kOldVx, kOldVy, INT32_MAX, kSameX},
    });
}

// A hand-over takes effect only at the next call: at y 150 pattern 1 still writes 0, 300 while
// leaving 2 behind. Chase speed is 350 per axis whatever the distance, so only the sign of each
// difference counts.
TEST(Patterns, DescentAndChase) {
    check_steps({
        // 1: straight down, handing over below y 149.
        {1, 1, 400, 149, 0, 0, 0, 300, 1, kSameX},
        {1, 7, 400, 150, 0, 0, 0, 300, 2, kSameX},
        // 2: toward the player on each axis; level leaves that axis alone.
        {2, 1, 300, 200, 400, 500, 350, 350, 2, kSameX},
        {2, 1, 500, 300, 400, 100, -350, -350, 2, kSameX},
        {2, 1, 400, 300, 400, 300, kOldVx, kOldVy, 2, kSameX},
        {2, 1, 400, 300, 500, 300, 350, kOldVy, 2, kSameX},
        // Hand-overs by y: back to descending at 150 or above, done below 349.
        {2, 1, 300, 150, 400, 500, 350, 350, 1, kSameX},
        {2, 1, 300, 151, 400, 500, 350, 350, 2, kSameX},
        {2, 1, 300, 349, 400, 100, 350, -350, 2, kSameX},
        {2, 1, 300, 350, 400, 100, 350, -350, 13, kSameX},
    });
}

TEST(Patterns, WeavesAndCurves) {
    // The cast truncates toward zero, so phase 33 gives 250 * sin(3.3), about -39.4, and thus -39.
    auto s250 = [](double phase) { return static_cast<int32_t>(250.0 * std::sin(0.1 * phase)); };
    // Negative products show the direction of truncation: pattern 3 at t 40 has 250 * sin(4),
    // about -189.2, which gives -189 where rounding down would give -190. Pattern 6 counts its
    // phase from tick 30, and patterns 10 and 11 from tick 40, so t 31 in pattern 6 is phase 1:
    // 500 * sin(0.1) is about 49.9, giving 49.
    check_steps({
        // Worked values, truncated toward zero.
        {3, 1, 400, 100, 0, 0, 24, 300, 3, kSameX},
        {3, 16, 400, 100, 0, 0, 249, 300, 3, kSameX},
        {3, 40, 400, 100, 0, 0, -189, 300, 3, kSameX},
        {4, 40, 400, 100, 0, 0, 300, -189, 4, kSameX},
        {5, 16, 400, 100, 0, 0, -300, 249, 5, kSameX},
        {5, 33, 400, 100, 0, 0, -300, s250(33), 5, kSameX},
        {6, 29, 400, 100, 0, 0, 0, 600, 6, kSameX},
        {6, 30, 400, 100, 0, 0, 0, -500, 6, kSameX},
        {6, 31, 400, 100, 0, 0, 49, -497, 6, kSameX},
        {10, 39, 400, 100, 0, 0, 0, 300, 10, kSameX},
        {10, 40, 400, 100, 0, 0, 200, 0, 10, kSameX},
        {10, 41, 400, 100, 0, 0, 199, 0, 10, kSameX},
        {11, 39, 400, 100, 0, 0, 0, 350, 11, kSameX},
        {11, 40, 400, 100, 0, 0, 250, 0, 11, kSameX},
        {11, 41, 400, 100, 0, 0, 249, 17, 11, kSameX},
    });
    // Whole curves against the formulas, including the negated cosine of 6,
    // from early phases to phases long past any usual lifetime.
    std::vector<int32_t> ticks;
    // Starting at 40 puts patterns 6, 10 and 11 past their straight descent, so the curve formulas
    // hold for every tick in the list.
    for (int32_t t = 40; t < 240; ++t) ticks.push_back(t);
    for (int32_t t = 1000; t < 1100; ++t) ticks.push_back(t);
    // The loop stops short of INT32_MAX, which is pushed separately, because incrementing t past
    // it would overflow a signed integer.
    for (int32_t t = INT32_MAX - 3; t < INT32_MAX; ++t) ticks.push_back(t);
    ticks.push_back(INT32_MAX);
    // The generator stays unseeded and the player sits at 0, 0, as the curves depend on neither.
    auto velocity_at = [](int32_t pattern, int32_t t) {
        brumvik::Random random{};
        Enemy e = enemy_at(400, 100, pattern);
        brumvik::move_by_pattern(random, e, t, 0, 0);
        return std::make_pair(e.vx, e.vy);
    };
    for (int32_t t : ticks) {
        SCOPED_TRACE(t);
        const double p30 = t - 30, p40 = t - 40;
        EXPECT_EQ(velocity_at(3, t).first, static_cast<int32_t>(250.0 * std::sin(0.1 * t)));
        EXPECT_EQ(velocity_at(6, t),
                  std::make_pair(static_cast<int32_t>(500.0 * std::sin(0.1 * p30)),
                                 static_cast<int32_t>(-(500.0 * std::cos(0.1 * p30)))));
        EXPECT_EQ(velocity_at(10, t).first, static_cast<int32_t>(200.0 * std::cos(0.05 * p40)));
        EXPECT_EQ(velocity_at(11, t),
                  std::make_pair(static_cast<int32_t>(250.0 * std::cos(0.07 * p40)),
                                 static_cast<int32_t>(250.0 * std::sin(0.07 * p40))));
    }
}

// The rows sit on both sides of each change of phase, so a boundary moved by one tick fails.
// Pattern 7, for example, descends through tick 39, stands still from 40 through 159 and rises
// from 160.
TEST(Patterns, TimedPatterns) {
    check_steps({
        // 7 keeps vx while descending.
        {7, 1, 400, 100, 0, 0, kOldVx, 300, 7, kSameX},
        {7, 39, 400, 100, 0, 0, kOldVx, 300, 7, kSameX},
        {7, 40, 400, 100, 0, 0, 0, 0, 7, kSameX},
        {7, 159, 400, 100, 0, 0, 0, 0, 7, kSameX},
        {7, 160, 400, 100, 0, 0, 0, -500, 7, kSameX},
        {8, 44, 400, 100, 0, 0, 0, 450, 8, kSameX},
        {8, 45, 400, 100, 0, 0, 0, 100, 8, kSameX},
        {8, 74, 400, 100, 0, 0, 0, 100, 8, kSameX},
        {8, 75, 400, 100, 0, 0, 0, -500, 8, kSameX},
        // 9 chooses its side in its first tick only.
        {9, 1, 319, 100, 0, 0, 450, 250, 9, kSameX},
        {9, 1, 320, 100, 0, 0, -450, 250, 9, kSameX},
        {9, 2, 320, 100, 0, 0, kOldVx, kOldVy, 9, kSameX},
    });
}

// The aim is taken at tick 30 alone, and the switch to 13 then keeps that velocity. A diagonal
// gives 600 * cos(pi/4), about 424.3, hence 424 on each axis. A pattern 12 still in place at tick
// 31 writes nothing.
TEST(Patterns, AimedDash) {
    check_steps({
        {12, 1, 400, 100, 0, 0, 0, 50, 12, kSameX},
        {12, 29, 400, 100, 0, 0, 0, 50, 12, kSameX},
        {12, 30, 400, 100, 700, 100, 600, 0, 13, kSameX},
        {12, 30, 400, 100, 100, 100, -600, 0, 13, kSameX},
        {12, 30, 400, 100, 400, 300, 0, 600, 13, kSameX},
        {12, 30, 400, 300, 400, 100, 0, -600, 13, kSameX},
        {12, 30, 400, 100, 500, 200, 424, 424, 13, kSameX},
        {12, 30, 400, 100, 300, 200, -424, 424, 13, kSameX},
        {12, 30, 400, 100, 400, 100, 0, 600, 13, kSameX},  // on the player: straight down
        {12, 31, 400, 100, 700, 100, kOldVx, kOldVy, 12, kSameX},
    });
    for (int32_t dx : {-250, -37, -1, 0, 3, 119, 400}) {
        for (int32_t dy : {-180, -2, 0, 1, 77, 300}) {
            // With no offset atan2 gives angle 0, a dash to the right, but the pattern goes
            // straight down; that case has its own row above.
            if (dx == 0 && dy == 0) continue;
            SCOPED_TRACE(testing::Message() << dx << "," << dy);
            brumvik::Random random{};
            Enemy e = enemy_at(400, 200, 12);
            brumvik::move_by_pattern(random, e, 30, 400 + dx, 200 + dy);
            const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
            EXPECT_EQ(e.vx, static_cast<int32_t>(600.0 * std::cos(theta)));
            EXPECT_EQ(e.vy, static_cast<int32_t>(600.0 * std::sin(theta)));
        }
    }
}

// The dead zone includes its edge: a player 5 pixels to either side stops the enemy, and one 6
// pixels away sets it moving at full speed.
TEST(Patterns, Trackers) {
    check_steps({
        // 14 jumps to the player's column in its first tick and rises.
        {14, 1, 100, 500, 333, 0, 0, -400, 14, 333},
        {14, 2, 100, 500, 333, 0, kOldVx, kOldVy, 14, kSameX},
        // 15 descends, then tracks with a dead zone of 5.
        {15, 39, 400, 100, 0, 0, 0, 300, 15, kSameX},
        {15, 40, 400, 100, 405, 0, 0, 0, 15, kSameX},
        {15, 40, 400, 100, 406, 0, 400, 0, 15, kSameX},
        {15, 40, 400, 100, 395, 0, 0, 0, 15, kSameX},
        {15, 90, 400, 100, 394, 0, -400, 0, 15, kSameX},
    });
}

// The cycle repeats every 60 ticks: ticks 1 to 45 creep toward the player while sinking, 46 to 59
// rise with no sideways speed. Tick 61 therefore matches tick 1, and 119 matches 59. When level
// with the player, the creep leaves vx unwritten.
TEST(Patterns, TeleportCycleBetweenJumps) {
    check_steps({
        {16, 1, 400, 100, 500, 0, 50, 30, 16, kSameX},
        {16, 45, 400, 100, 300, 0, -50, 30, 16, kSameX},
        {16, 45, 400, 100, 400, 0, kOldVx, 30, 16, kSameX},
        {16, 46, 400, 100, 300, 0, 0, -100, 16, kSameX},
        {16, 59, 400, 100, 300, 0, 0, -100, 16, kSameX},
        {16, 61, 400, 100, 500, 0, 50, 30, 16, kSameX},
        {16, 119, 400, 100, 500, 0, 0, -100, 16, kSameX},
    });
}

TEST(Patterns, TeleportDrawsTwoFloatsXFirst) {
    for (int32_t t : {60, 120, 600}) {
        for (uint64_t seed : {0ull, 1ull, 42ull, 0xDEADBEEFull}) {
            SCOPED_TRACE(testing::Message() << "t " << t << " seed " << seed);
            brumvik::Random random{};
            brumvik::seed_random(random, seed);
            reference::Xoshiro256 ref = reference::Xoshiro256::seeded_with(seed);
            // The initialisers run left to right, so r1 is the first draw and belongs to x;
            // swapping them would exchange the coordinates.
            const double r1 = ref.next_float(), r2 = ref.next_float();
            Enemy e = enemy_at(5, 6, 16);
            e.vx = kOldVx;
            e.vy = kOldVy;
            brumvik::move_by_pattern(random, e, t, 0, 0);
            EXPECT_EQ(e.x, static_cast<int32_t>(r1 * 560.0) + 40);
            EXPECT_EQ(e.y, static_cast<int32_t>(r2 * 200.0) + 40);
            EXPECT_EQ(e.vx, 0);
            EXPECT_EQ(e.vy, 0);
            // Equal states prove that the jump took exactly two draws, which keeps later users of
            // the same generator in step.
            EXPECT_TRUE(ref.same_state(random));
        }
    }
}

// Draws lie in [0, 1), so the truncated products reach at most 559 and 199, and adding 40 gives
// the inclusive limits below.
TEST(Patterns, TeleportStaysInTheUpperField) {
    brumvik::Random random{};
    brumvik::seed_random(random, 7);
    for (int i = 0; i < 2000; ++i) {
        Enemy e = enemy_at(0, 0, 16);
        brumvik::move_by_pattern(random, e, 60, 0, 0);
        ASSERT_GE(e.x, 40);
        ASSERT_LE(e.x, 599);
        ASSERT_GE(e.y, 40);
        ASSERT_LE(e.y, 239);
    }
}

// The multiplicative inverse of an odd word modulo 2^64 (Newton's iteration).
constexpr uint64_t inverse_of(uint64_t odd) {
    // An odd word is its own inverse modulo 8, so the start is right in 3 bits. Each round doubles
    // that: 6, 12, 24, 48, then past 64. Unsigned wrap-around supplies the modulus; an even word
    // has no inverse.
    uint64_t x = odd;
    for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
    return x;
}

// A generator whose next two outputs both have `bits` as their top 24 bits:
// the output is the scrambled second word, which this state keeps for the
// draw after.
brumvik::Random forced_to_draw(uint32_t bits) {
    const uint64_t output = uint64_t{bits} << 40;
    // Undoes the output scrambling from the outside in: the multiplication by 9, then the left
    // rotation by 7, then the multiplication by 5.
    const uint64_t x = output * inverse_of(9);
    const uint64_t word = ((x >> 7) | (x << 57)) * inverse_of(5);
    // The zero first and third words make the generator's step leave the second word as it was, so
    // the second draw repeats the first.
    brumvik::Random random{{0, word, 0, 0}, 1};
    return random;
}

// Every one of the 2^24 float draws, each as the jump's x and y: the spot is
// the draw times the span in double, which a product in float misses by a
// pixel on a few draws.
TEST(Patterns, TeleportLandsAsTheDoubleProductForEveryFloatDraw) {
    // Confirms the forced state before the long loop relies on it, so an error in the construction
    // stops the test here.
    brumvik::Random check = forced_to_draw(0xABCDEF);
    ASSERT_EQ(brumvik::draw_float(check), 0xABCDEF * 0x1.0p-24f);
    int64_t wrong_x = 0, wrong_y = 0;
    for (uint32_t bits = 0; bits < (1u << 24); ++bits) {
        brumvik::Random random = forced_to_draw(bits);
        Enemy e = enemy_at(5, 6, 16);
        brumvik::move_by_pattern(random, e, 60, 0, 0);
        // Each value below 2^24 fits a float exactly and scaling by a power of two loses nothing,
        // so r is exact, and so are its products with 560 and 200 in double.
        const double r = static_cast<double>(static_cast<float>(bits) * 0x1.0p-24f);
        wrong_x += e.x != static_cast<int32_t>(r * 560.0) + 40;
        wrong_y += e.y != static_cast<int32_t>(r * 200.0) + 40;
    }
    EXPECT_EQ(wrong_x, 0);
    EXPECT_EQ(wrong_y, 0);
}

// Over whole ticks: one-tick events happen only if the pattern runs then.
TEST(Patterns, EvadingAtAOneTickEventLosesIt) {
    struct Case {
        int32_t pattern, t;
    };
    for (const Case c : {Case{9, 1}, Case{14, 1}, Case{12, 30}}) {
        SCOPED_TRACE(c.pattern);
        auto w = fresh_world();
        brumvik::seed_random(w->random, 3);
        Enemy enemies[1] = {enemy_at(400, 200, c.pattern, /*ai_type=*/1)};
        // One tick short of the event, so that the coming update is the event's own tick.
        w->move_timers[0] = c.t - 1;
        put_player_bullet(*w, 0, 1, 400, 240);  // sensed just below, this tick
        int32_t score = 0, lives = 3;
        brumvik::update_game_objects(*w, {enemies, 1, 0, 100, 550, 0}, score, lives);
        // For pattern 12 this is the telling check, since a dash that ran would have left 13.
        EXPECT_EQ(enemies[0].move_pattern, c.pattern);
        EXPECT_LE(std::abs(enemies[0].x - 400), 1);  // not moved to the player's column
        EXPECT_NE(enemies[0].vy, c.pattern == 9 ? 250 : (c.pattern == 14 ? -400 : 600));

        // Once the threat has passed, the event does not come back.
        w->player_bullets[0].kind = 0;
        // Saved after the evasion; the next update runs the pattern one tick past its event, where
        // it writes no velocity, so these must survive.
        const int32_t vx = enemies[0].vx, vy = enemies[0].vy;
        brumvik::update_game_objects(*w, {enemies, 1, 0, 100, 550, 0}, score, lives);
        EXPECT_EQ(enemies[0].vx, vx);
        EXPECT_EQ(enemies[0].vy, vy);
        EXPECT_EQ(enemies[0].move_pattern, c.pattern);
    }
}

TEST(Patterns, ChaserIntoTheLowerFieldKeepsItsLastVelocity) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(100, 140, 1)};
    int32_t score = 0, lives = 3;
    std::vector<int32_t> patterns;
    for (int i = 0; i < 120 && enemies[0].active; ++i) {
        brumvik::update_game_objects(*w, {enemies, 1, 0, 600, 500, 0}, score, lives);
        // Records only changes of pattern, so the list is the order of hand-overs whatever number
        // of ticks each one lasts.
        if (patterns.empty() || patterns.back() != enemies[0].move_pattern) {
            patterns.push_back(enemies[0].move_pattern);
        }
    }
    // The enemy starts just above the first hand-over line, and the player is far enough right and
    // down that both chase directions stay positive until 13 takes over.
    EXPECT_EQ(patterns, (std::vector<int32_t>{1, 2, 13}));
    EXPECT_EQ(enemies[0].vx, 350);
    EXPECT_EQ(enemies[0].vy, 350);
}

}  // namespace
