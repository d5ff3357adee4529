// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Threat sensing and the evasion step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "enemy_bullets.h"
#include "evasion.h"
#include "frame.h"
#include "player_bullets.h"
#include "reference.h"
#include "reference_random.h"
#include "test_world.h"

namespace {

using namespace testing_support;

// ---- Threat test -----------------------------------------------------------

TEST(Threat, RadiusAndBelowTest) {
    struct Case {
        int32_t ai_type, bx, by;
        bool threat;
    };
    // Enemy at (400, 200); a bullet is sensed 12 pixels above itself.
    const Case cases[] = {
        {1, 340, 292, false},  // 60^2 + 80^2 is exactly 100^2
        {1, 341, 292, true},  {1, 460, 292, false},  {1, 459, 292, true},
        {1, 400, 212, false},                        // sensing point level with the enemy
        {1, 400, 213, true},  {1, 400, 205, false},  // below the enemy, sensed above it
        {1, 400, 150, false}, {3, 495, 340, true},   // 95^2 + 128^2 < 160^2
        {3, 496, 340, false},                        // exactly 160^2
        {1, 495, 340, false}, {0, 400, 250, true},   // the test itself ignores ai_type 0
        {8, 400, 299, true},  {-1, 400, 312, false}, {7, 400, 311, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "ai " << c.ai_type << " bullet " << c.bx << "," << c.by);
        auto w = fresh_world();
        put_player_bullet(*w, 77, 1, c.bx, c.by);
        EXPECT_EQ(brumvik::senses_threat(*w, enemy_at(400, 200, 0, c.ai_type)), c.threat);
    }
}

TEST(Threat, OnlyBulletsInPlayCount) {
    for (int32_t kind : {0, -1, -5}) {
        auto w = fresh_world();
        put_player_bullet(*w, 0, kind, 400, 230);
        EXPECT_FALSE(brumvik::senses_threat(*w, enemy_at(400, 200, 0, 1)));
    }
    for (int32_t kind : {1, 2, 3, 9}) {
        auto w = fresh_world();
        put_player_bullet(*w, 127, kind, 400, 230);
        EXPECT_TRUE(brumvik::senses_threat(*w, enemy_at(400, 200, 0, 1)));
    }
}

// ---- Evasion step against the plain reference path ---------------------------

struct Velocity {
    int32_t vx, vy;
};

// The reference path's step from the same world and enemies, its draws from
// g (which it advances by them).
Velocity model_evade(const World &w, const Enemy *es, int32_t n, int32_t slot, int32_t t,
                     int32_t px, int32_t py, reference::Xoshiro256 &g) {
    auto copy = std::make_unique<World>(w);
    std::memcpy(copy->random.s, g.s, sizeof g.s);
    copy->random.seeded = 1;
    std::vector<Enemy> enemies(es, es + n);
    brumvik::reference::evade(*copy, enemies.data(), n, slot, t, px, py);
    std::memcpy(g.s, copy->random.s, sizeof g.s);
    return {enemies[static_cast<size_t>(slot)].vx, enemies[static_cast<size_t>(slot)].vy};
}

struct Scene {
    const char *name;
    std::vector<brumvik::Bullet> bullets;  // into slots 0, 5, 10, ...
    std::vector<Enemy> enemies;            // the evader is slot `slot`
    int32_t slot;
    int32_t px, py;
};

std::vector<Scene> scenes() {
    const Enemy evader = enemy_at(400, 200);
    Enemy marked = enemy_at(445, 203);
    marked.active = 2;  // counts for crowding like any enemy present
    Enemy moving = evader;
    moving.vx = -102;
    moving.vy = 78;
    return {
        {"one bullet below", {{1, 402, 240, 0}}, {evader}, 0, 380, 520},
        {"bullets on both sides",
         {{1, 385, 238, 0}, {2, 418, 236, 0}, {3, 400, 330, 0}},
         {moving},
         0,
         100,
         400},
        {"neighbours",
         {{1, 398, 245, 0}},
         {enemy_at(440, 220), evader, enemy_at(350, 190), enemy_at(402, 251), Enemy{}},
         1,
         600,
         500},
        {"marked neighbour", {{1, 398, 245, 0}}, {evader, marked}, 0, 400, 560},
        {"far player", {{1, 400, 230, 0}}, {moving}, 0, 760, 0},
        // Targets level with the enemy: 150 above the player (5), 80 above it (7).
        {"player 150 below", {{1, 396, 241, 0}}, {evader}, 0, 403, 350},
        {"bullet beside, player 150 below", {{1, 250, 212, 0}}, {evader}, 0, 760, 350},
        {"player 80 below", {{1, 396, 241, 0}}, {evader}, 0, 398, 280},
        // Farther than any threat: the nearest-bullet term still counts.
        {"distant bullet", {{1, 400, 1500, 0}}, {moving}, 0, 400, 500},
        // Slot 1 lies 2^32 - 47 px to the left: 47 px to the right modulo 2^32.
        {"neighbours across the int32 range",
         {{1, 2147483642, 240, 0}},
         {enemy_at(2147483640, 200), enemy_at(-2147483609, 200), enemy_at(2147483593, 200)},
         0,
         2147483000,
         500},
    };
}

TEST(Evasion, MatchesTheRulesForEveryProfile) {
    const int32_t profiles[] = {1, 2, 3, 4, 5, 6, 7, 8, -1, INT32_MIN};
    const int32_t ages[] = {1, 150, 199, 200, 299, 300, 2000};
    for (const Scene &scene : scenes()) {
        for (int32_t ai : profiles) {
            for (int32_t t : ages) {
                for (uint64_t seed = 0; seed < 10; ++seed) {
                    SCOPED_TRACE(testing::Message() << scene.name << ", ai " << ai << ", t " << t
                                                    << ", seed " << seed);
                    auto w = fresh_world();
                    for (size_t i = 0; i < scene.bullets.size(); ++i) {
                        w->player_bullets[i * 5] = scene.bullets[i];
                    }
                    std::vector<Enemy> es = scene.enemies;
                    es[scene.slot].ai_type = ai;
                    brumvik::seed_random(w->random, seed);
                    reference::Xoshiro256 g = reference::Xoshiro256::seeded_with(seed);
                    const Velocity want =
                        model_evade(*w, es.data(), static_cast<int32_t>(es.size()), scene.slot, t,
                                    scene.px, scene.py, g);
                    const std::vector<Enemy> before = es;
                    brumvik::evade(*w, es.data(), static_cast<int32_t>(es.size()), scene.slot, t,
                                   scene.px, scene.py);
                    const Enemy &e = es[scene.slot];
                    EXPECT_EQ(e.vx, want.vx);
                    EXPECT_EQ(e.vy, want.vy);
                    EXPECT_TRUE(g.same_state(w->random)) << "wrong number of draws";
                    // Only the evader's velocity changes.
                    Enemy expected = before[scene.slot];
                    expected.vx = want.vx;
                    expected.vy = want.vy;
                    EXPECT_TRUE(same_enemy(e, expected));
                    for (size_t j = 0; j < es.size(); ++j) {
                        if (static_cast<int32_t>(j) != scene.slot) {
                            EXPECT_TRUE(same_enemy(es[j], before[j]));
                        }
                    }
                }
            }
        }
    }
}

// The scenes above only catch faults if their details can change the choice;
// these checks keep them honest.
TEST(Evasion, ScenesAreSensitiveToCrowdingAndMarkedEnemies) {
    int crowding_matters = 0, marked_matters = 0;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        for (int32_t ai : {1, 3, 6}) {
            auto w = fresh_world();
            put_player_bullet(*w, 0, 1, 398, 245);
            Enemy with[2] = {enemy_at(400, 200, 0, ai), enemy_at(445, 203)};
            with[1].active = 2;
            Enemy without[2] = {with[0], with[1]};
            without[1].active = 0;
            auto g1 = reference::Xoshiro256::seeded_with(seed), g2 = g1;
            const Velocity a = model_evade(*w, with, 2, 0, 1, 400, 560, g1);
            const Velocity b = model_evade(*w, without, 2, 0, 1, 400, 560, g2);
            marked_matters += a.vx != b.vx || a.vy != b.vy;

            brumvik::seed_random(w->random, seed);
            brumvik::evade(*w, with, 2, 0, 1, 400, 560);
            EXPECT_EQ(with[0].vx, a.vx);
            EXPECT_EQ(with[0].vy, a.vy);
            brumvik::seed_random(w->random, seed);
            brumvik::evade(*w, without, 2, 0, 1, 400, 560);
            EXPECT_EQ(without[0].vx, b.vx);
            EXPECT_EQ(without[0].vy, b.vy);
            crowding_matters += a.vx != b.vx;
        }
    }
    EXPECT_GT(marked_matters, 0);
    EXPECT_GT(crowding_matters, 0);
}

TEST(Evasion, AmongEqualRatingsTheFirstDrawnWins) {
    // With no bullet, no neighbour and no preference every candidate rates 0.
    for (uint64_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        auto w = fresh_world();
        brumvik::seed_random(w->random, seed);
        auto g = reference::Xoshiro256::seeded_with(seed);
        const double dx = (g.next_double() - 0.5) * 12.0, dy = (g.next_double() - 0.5) * 6.0;
        Enemy e = enemy_at(400, 200, 0, /*ai_type=*/8);
        brumvik::evade(*w, &e, 1, 0, 1, 400, 500);
        EXPECT_EQ(e.vx, static_cast<int32_t>((dx * 0.25) * 100));
        EXPECT_EQ(e.vy, static_cast<int32_t>((dy * 0.25) * 100));
    }
}

// ---- Exact boundaries, with the draws chosen ---------------------------------

// A generator whose first candidate moves (+3, dy), the second (-3, dy), and
// candidates 3 to `count` more than 4 pixels to the left. The bits that the
// draws drop are searched until the later candidates fall that way.
brumvik::Random first_candidates(double dy, int32_t count) {
    const double u2 = dy / 6.0 + 0.5;
    for (uint64_t counter = 0;;) {
        const uint64_t low = reference::splitmix64(counter);
        const uint64_t outputs[4] = {reference::output_for_double(0.75, low),
                                     reference::output_for_double(u2, low >> 11),
                                     reference::output_for_double(0.25, low >> 22),
                                     reference::output_for_double(u2, low >> 33)};
        reference::Xoshiro256 g = reference::state_giving(outputs);
        const reference::Xoshiro256 start = g;
        EXPECT_EQ((g.next_double() - 0.5) * 12.0, 3.0);
        EXPECT_EQ((g.next_double() - 0.5) * 6.0, dy);
        EXPECT_EQ((g.next_double() - 0.5) * 12.0, -3.0);
        EXPECT_EQ((g.next_double() - 0.5) * 6.0, dy);
        bool rest_to_the_left = true;
        for (int32_t k = 2; k < count; ++k) {
            rest_to_the_left &= (g.next_double() - 0.5) * 12.0 < -4.0;
            g.next_double();
        }
        if (rest_to_the_left) {
            brumvik::Random r{};
            std::memcpy(r.s, start.s, sizeof r.s);
            r.seeded = 1;
            return r;
        }
    }
}

// The first candidate sits exactly on a boundary; it wins (vx 75) when the
// boundary is treated as the rules say, the second (vx -75) or a later one
// otherwise.
TEST(Evasion, ExactBoundariesOfTheRating) {
    struct Case {
        const char *name;
        int32_t ai_type, t, px;
        double dy;
        int32_t bullet_x, bullet_y;  // kind 0: none
        int32_t bullet_kind;
        int32_t other_x, other_y;  // active 0: none
        int32_t other_active;
        int32_t placed = 0;  // candidates to place; 0: all of the profile's
    };
    const Case cases[] = {
        // Sensing point 35 from (403, 200): not "closer than 35".
        {"bullet at 35", 6, 1, 403, 0.0, 424, 240, 1, 0, 0, 0},
        // Another enemy 50 from (403, 200): not "closer than 50".
        {"neighbour at 50", 6, 1, 403, 0.0, 0, 0, 0, 403, 150, 1},
        {"marked neighbour at 50", 6, 1, 403, 0.0, 0, 0, 0, 403, 150, 2},
        // Profile 4 with m exactly 50 takes its close-bullet branch.
        {"profile 4, m 50", 4, 1, 700, 0.0, 373, 252, 1, 0, 0, 0},
        // Profile 7 at t 199 with m exactly 60 takes its third regime; the
        // first candidate beats every other one there, wherever it lies.
        {"profile 7, m 60", 7, 199, 403, -3.0, 367, 257, 1, 0, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = fresh_world();
        w->random =
            first_candidates(c.dy, c.placed ? c.placed : brumvik::candidate_count(c.ai_type));
        if (c.bullet_kind != 0) put_player_bullet(*w, 0, c.bullet_kind, c.bullet_x, c.bullet_y);
        Enemy enemies[2] = {enemy_at(400, 200, 0, c.ai_type), enemy_at(c.other_x, c.other_y)};
        enemies[1].active = c.other_active;
        reference::Xoshiro256 g = reference::Xoshiro256::from(w->random);
        const Velocity model = model_evade(*w, enemies, 2, 0, c.t, c.px, 500, g);
        brumvik::evade(*w, enemies, 2, 0, c.t, c.px, 500);
        EXPECT_EQ(model.vx, 75) << "the scene itself is off";
        EXPECT_EQ(enemies[0].vx, 75);
        EXPECT_EQ(enemies[0].vy, static_cast<int32_t>(c.dy * 25));
    }
}

TEST(Evasion, NoCandidateAboveTheFloorKeepsTheBlendOnly) {
    // A player a thousand million pixels away sinks every profile-6 rating
    // below -1e10: the best move stays (0, 0), and the blend truncates toward zero.
    struct Case {
        int32_t vx, vy, want_vx, want_vy;
    };
    const Case cases[] = {{100, -40, 75, -30},
                          {-102, 78, -76, 58},
                          {0, 0, 0, 0},
                          {-1, 1, 0, 0},
                          {INT32_MAX, INT32_MIN, 1610612735, -1610612736}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vx);
        auto w = fresh_world();
        brumvik::seed_random(w->random, 5);
        put_player_bullet(*w, 0, 1, 400, 230);
        Enemy e = enemy_at(400, 200, 0, 6);
        e.vx = c.vx;
        e.vy = c.vy;
        brumvik::evade(*w, &e, 1, 0, 1, -2000000000, 0);
        EXPECT_EQ(e.vx, c.want_vx);
        EXPECT_EQ(e.vy, c.want_vy);
    }
}

TEST(Evasion, FromRestOneStepStaysWithinAPixel) {
    for (uint64_t seed = 0; seed < 200; ++seed) {
        auto w = fresh_world();
        brumvik::seed_random(w->random, seed);
        put_player_bullet(*w, 0, 1, 400, 240);
        Enemy e = enemy_at(400, 200, 0, 8);
        brumvik::evade(*w, &e, 1, 0, 1, 400, 500);
        ASSERT_GE(e.vx, -150);
        ASSERT_LE(e.vx, 149);
        ASSERT_GE(e.vy, -75);
        ASSERT_LE(e.vy, 74);
    }
}

// ---- Within a tick ---------------------------------------------------------

int draws_in_one_tick(int32_t ai_type, int32_t move_pattern, bool threatened) {
    auto w = fresh_world();
    brumvik::seed_random(w->random, 11);
    const brumvik::Random before = w->random;
    Enemy enemies[1] = {enemy_at(400, 200, move_pattern, ai_type)};
    if (threatened) put_player_bullet(*w, 0, 1, 400, 250);
    int32_t score = 0, lives = 3;
    brumvik::update_game_objects(*w, {enemies, 1, 0, 100, 550, 0}, score, lives);
    return reference::draws_between(before, w->random);
}

TEST(Evasion, DrawsTwoNumbersPerCandidateAndOnlyWhenEvading) {
    struct Case {
        int32_t ai_type;
        bool threatened;
        int draws;
    };
    const Case cases[] = {{1, true, 6},   {2, true, 16}, {3, true, 48}, {4, true, 10},
                          {5, true, 16},  {6, true, 6},  {7, true, 30}, {8, true, 12},
                          {-1, true, 12}, {0, true, 0},  {1, false, 0}, {3, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ai " << c.ai_type << (c.threatened ? " threatened" : ""));
        EXPECT_EQ(draws_in_one_tick(c.ai_type, 3, c.threatened), c.draws);
    }
}

TEST(Evasion, ThreatsAreSensedAfterThisTicksFlightAndHits) {
    struct Case {
        const char *name;
        int32_t bullet_x, bullet_y;
        bool shoot_down_slot_0;
        int draws;
    };
    // Enemy at (400, 200); plain bullets climb 10 pixels before the test, and
    // x 438 passes just beside its hit box.
    const Case cases[] = {{"sensed after its step", 438, 223, false, 6},
                          {"level after its step", 438, 222, false, 0},
                          {"used up on another enemy first", 400, 240, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = fresh_world();
        brumvik::seed_random(w->random, 3);
        const brumvik::Random before = w->random;
        Enemy enemies[2] = {enemy_at(c.shoot_down_slot_0 ? 390 : 0, 215), enemy_at(400, 200, 0, 1)};
        put_player_bullet(*w, 0, 1, c.bullet_x, c.bullet_y);
        int32_t score = 0, lives = 3;
        brumvik::update_game_objects(*w, {enemies, 2, 0, 100, 550, 0}, score, lives);
        EXPECT_EQ(reference::draws_between(before, w->random), c.draws);
        EXPECT_EQ(score, c.shoot_down_slot_0 ? 100 : 0);
    }
}

TEST(Evasion, ReplacesThePatternForThatTickOnly) {
    auto w = fresh_world();
    brumvik::seed_random(w->random, 2);
    Enemy enemies[1] = {enemy_at(400, 200, /*move_pattern=*/3, /*ai_type=*/1)};
    put_player_bullet(*w, 0, 1, 400, 250);
    int32_t score = 0, lives = 3;
    brumvik::update_game_objects(*w, {enemies, 1, 0, 100, 550, 0}, score, lives);
    EXPECT_NE(enemies[0].vy, 300);  // evaded
    EXPECT_EQ(w->move_timers[0], 1);
    w->player_bullets[0].kind = 0;
    brumvik::update_game_objects(*w, {enemies, 1, 0, 100, 550, 0}, score, lives);
    EXPECT_EQ(w->move_timers[0], 2);
    EXPECT_EQ(enemies[0].vx, static_cast<int32_t>(250.0 * std::sin(0.2)));  // pattern 3 at t 2
    EXPECT_EQ(enemies[0].vy, 300);
}

TEST(Evasion, SeesEnemiesInLowerSlotsAfterTheirTurn) {
    // Slot 0 drifts into the evader's neighbourhood before slot 1's turn.
    int differs_from_start = 0;
    for (uint64_t seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE(seed);
        auto w = fresh_world();
        brumvik::seed_random(w->random, seed);
        Enemy enemies[2] = {enemy_at(460, 190), enemy_at(400, 200, 0, 1)};
        enemies[0].vx = -1500;  // moves to 445 in its turn
        put_player_bullet(*w, 0, 1, 400, 250);
        w->move_timers[1] = 9;
        int32_t score = 0, lives = 3;
        brumvik::update_game_objects(*w, {enemies, 2, 0, 100, 550, 0}, score, lives);

        auto model = fresh_world();
        put_player_bullet(*model, 0, 1, 400, 240);  // after this tick's flight
        Enemy seen[2] = {enemy_at(445, 190), enemy_at(400, 200, 0, 1)};
        Enemy at_start[2] = {enemy_at(460, 190), seen[1]};
        auto g = reference::Xoshiro256::seeded_with(seed), g2 = g;
        const Velocity want = model_evade(*model, seen, 2, 1, 10, 100, 550, g);
        const Velocity stale = model_evade(*model, at_start, 2, 1, 10, 100, 550, g2);
        differs_from_start += want.vx != stale.vx || want.vy != stale.vy;
        EXPECT_EQ(enemies[1].vx, want.vx);
        EXPECT_EQ(enemies[1].vy, want.vy);
    }
    EXPECT_GT(differs_from_start, 0);
}

}  // namespace
