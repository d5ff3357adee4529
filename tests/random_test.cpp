// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The random source: xoshiro256** seeded by splitmix64, its two draws, and
// who draws from it.
#include <gtest/gtest.h>

#include <cstring>

#include "enemy_bullets.h"
#include "frame.h"
#include "player.h"
#include "player_bullets.h"
#include "reference_random.h"
#include "session.h"
#include "test_world.h"

namespace {

using namespace testing_support;
using reference::Xoshiro256;

TEST(ReferenceGenerator, MatchesPublishedOutputs) {
    uint64_t x = 0;
    EXPECT_EQ(reference::splitmix64(x), 0xE220A8397B1DCDAFull);
    Xoshiro256 g{{1, 2, 3, 4}};
    EXPECT_EQ(g.next(), 11520u);
    EXPECT_EQ(g.next(), 0u);
    EXPECT_EQ(g.next(), 1509978240u);
}

TEST(Random, SeedFillsTheStateWithFourSplitmixOutputs) {
    for (uint64_t seed : {0ull, 1ull, 42ull, ~0ull}) {
        SCOPED_TRACE(seed);
        brumvik::Random r{};
        brumvik::seed_random(r, seed);
        uint64_t x = seed;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r.s[i], reference::splitmix64(x));
        EXPECT_NE(r.seeded, 0);
    }
}

TEST(Random, DrawsFollowTheGenerator) {
    brumvik::Random r{};
    brumvik::seed_random(r, 2024);
    Xoshiro256 g = Xoshiro256::seeded_with(2024);
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) {
            const float f = brumvik::draw_float(r);
            ASSERT_EQ(f, g.next_float());
            ASSERT_GE(f, 0.0f);
            ASSERT_LT(f, 1.0f);
        } else {
            const double d = brumvik::draw_double(r);
            ASSERT_EQ(d, g.next_double());
            ASSERT_GE(d, 0.0);
            ASSERT_LT(d, 1.0);
        }
    }
}

// A state whose next output is `out`.
brumvik::Random state_giving(uint64_t out) {
    const uint64_t outputs[4] = {out, 1, 2, 3};
    const Xoshiro256 g = reference::state_giving(outputs);
    brumvik::Random random{};
    std::memcpy(random.s, g.s, sizeof random.s);
    random.seeded = 1;
    return random;
}

TEST(ReferenceGenerator, CraftedStatesGiveTheirOutputs) {
    const uint64_t wanted[4] = {0xC000000000000123ull, 0x8000000000000000ull, ~0ull, 42};
    Xoshiro256 g = reference::state_giving(wanted);
    for (uint64_t o : wanted) EXPECT_EQ(g.next(), o);
}

TEST(Random, TheLargestOutputStaysBelowOne) {
    brumvik::Random r = state_giving(~0ull);
    EXPECT_EQ(Xoshiro256::from(r).next(), ~0ull);
    EXPECT_EQ(brumvik::draw_double(r), 1.0 - 0x1.0p-53);
    r = state_giving(~0ull);
    EXPECT_EQ(brumvik::draw_float(r), 1.0f - 0x1.0p-24f);
    r = state_giving(0x8000000000000000ull);
    EXPECT_EQ(brumvik::draw_double(r), 0.5);
    r = state_giving(0xFFFFFFFFFFull);  // only the 40 bits a float drops
    EXPECT_EQ(brumvik::draw_float(r), 0.0f);
}

TEST(Random, AnUnseededGeneratorSeedsItselfAtTheFirstDraw) {
    auto a = fresh_world(), b = fresh_world();
    EXPECT_EQ(a->random.seeded, 0);
    const double da = brumvik::draw_double(a->random);
    const double db = brumvik::draw_double(b->random);
    EXPECT_NE(a->random.seeded, 0);
    EXPECT_FALSE(a->random.s[0] == 0 && a->random.s[1] == 0 && a->random.s[2] == 0 &&
                 a->random.s[3] == 0);
    // Two 53-bit draws from the system's randomness agree by chance about once in 2^53.
    EXPECT_NE(da, db);
    // Once seeded it runs on as an ordinary generator.
    Xoshiro256 g = Xoshiro256::from(a->random);
    EXPECT_EQ(brumvik::draw_double(a->random), g.next_double());
}

TEST(Random, NewWorldsStartUnseeded) {
    BrumvikWorld *w = BrumvikCreateWorld();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->random.seeded, 0);
    BrumvikSeedRandom(w, 77);
    EXPECT_TRUE(Xoshiro256::seeded_with(77).same_state(w->random));
    BrumvikDestroyWorld(w);
}

TEST(Random, ClassicSeedAndSessionStart) {
    SeedRandom(9);
    Xoshiro256 g = Xoshiro256::seeded_with(9);
    EXPECT_TRUE(g.same_state(brumvik::classic_world.random));
    brumvik::draw_double(brumvik::classic_world.random);
    g.next();
    InitGameSession();  // does not reseed
    EXPECT_TRUE(g.same_state(brumvik::classic_world.random));
    SeedRandom(9);  // restarts the sequence
    EXPECT_TRUE(Xoshiro256::seeded_with(9).same_state(brumvik::classic_world.random));
}

TEST(Random, NothingButEvasionAndTeleportsDraws) {
    // A busy game: every other pattern, every shot pattern, the player firing
    // into the enemies, enemies with profiles that never sense a threat.
    auto w = fresh_world();
    brumvik::seed_random(w->random, 5);
    const brumvik::Random start = w->random;
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t pattern = i;  // 0..15
        brumvik::order_spawn_enemy(*w, enemies, BRUMVIK_MAX_ENEMIES, /*ai_type=*/0, pattern,
                                   40 + 45 * i, 30 + 5 * i, i % 8);
    }
    brumvik::order_spawn_enemy(*w, enemies, BRUMVIK_MAX_ENEMIES, 3, 3, 400, 590, 0);
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;
    for (int tick = 0; tick < 400; ++tick) {
        brumvik::move_player_and_shoot(*w, BRUMVIK_KEY_FIRE | (tick % 40 < 20 ? 1 : 4), px, py, 4,
                                       cooldown, tick / 100 % 3);
        brumvik::update_game_objects(
            *w, {enemies, BRUMVIK_MAX_ENEMIES, tick / 80, px, py, tick / 100 % 3}, score, lives);
    }
    EXPECT_GT(score, 0);
    EXPECT_TRUE(Xoshiro256::from(start).same_state(w->random));
}

TEST(Random, TeleportsDrawTwoFloatsPerJumpWithinATick) {
    auto w = fresh_world();
    brumvik::seed_random(w->random, 123);
    Xoshiro256 g = Xoshiro256::seeded_with(123);
    Enemy enemies[2] = {enemy_at(300, 100, 16), enemy_at(500, 100, 16)};
    w->move_timers[0] = 59;
    w->move_timers[1] = 59;
    int32_t score = 0, lives = 3;
    brumvik::update_game_objects(*w, {enemies, 2, 0, 400, 550, 0}, score, lives);
    // Slot 0 draws first; each jump takes x, then y.
    const double x0 = g.next_float(), y0 = g.next_float();
    const double x1 = g.next_float(), y1 = g.next_float();
    EXPECT_EQ(enemies[0].x, static_cast<int32_t>(x0 * 560.0) + 40);
    EXPECT_EQ(enemies[0].y, static_cast<int32_t>(y0 * 200.0) + 40);
    EXPECT_EQ(enemies[1].x, static_cast<int32_t>(x1 * 560.0) + 40);
    EXPECT_EQ(enemies[1].y, static_cast<int32_t>(y1 * 200.0) + 40);
    EXPECT_TRUE(g.same_state(w->random));
}

}  // namespace
