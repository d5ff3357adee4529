// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Enemy fire: the shot timer, the reload and each shot pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy_bullets.h"
#include "fire.h"
#include "frame.h"
#include "player_bullets.h"
#include "session.h"
#include "test_world.h"

namespace {

using namespace testing_support;

constexpr double kRingStep = 0.7853981633974475;  // a little under pi/4
constexpr double kCrossStep = 1.570796326794895;  // a little under pi/2

struct Expected {
    double x, y, vx, vy;
    int32_t wave;
};

// Bullet k of one shot, from the shot pattern table.
std::vector<Expected> expected_shot(int32_t pattern, int32_t ex, int32_t ey, int32_t px, int32_t py,
                                    int32_t difficulty) {
    const double mx = ex + 13, my = ey + 20;
    const double theta = std::atan2((py + 10) - my, (px + 18) - mx);
    const double s = difficulty * 0.5 + 8.0;
    std::vector<Expected> out;
    auto add = [&](double a, double v, double x, double y, int32_t wave) {
        out.push_back({x, y, std::cos(a) * v, std::sin(a) * v, wave});
    };
    switch (pattern) {
        case 0:
            for (int k = 0; k < 8; ++k) add(theta + k * kRingStep, s, mx, my, 0);
            break;
        case 1: add(theta, s * 1.2, mx, my, 0); break;
        case 2:
            add(theta - 0.12, s, mx, my, 0);
            add(theta + 0.12, s, mx, my, 0);
            break;
        case 3:
            for (int k = 0; k < 3; ++k) add(theta + (k - 1) * 0.25, s, mx, my, 0);
            break;
        case 4:
            for (int k = 0; k < 5; ++k) add(theta + (k - 1) * 0.35, s, mx, my, 0);
            break;
        case 5:
            for (int k = 0; k < 3; ++k) {
                add(theta, s + 0.8, mx - 40 * k * std::cos(theta), my - 40 * k * std::sin(theta),
                    0);
            }
            break;
        case 6:
            for (int k = 0; k < 4; ++k) add(k * kCrossStep, s * 0.8, mx, my, 0);
            break;
        case 7: add(theta, s * 0.5, mx, my, 1); break;
        default: break;
    }
    return out;
}

void expect_bullet(const brumvik::Enemybullet &b, const Expected &e) {
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.x, e.x);
    EXPECT_EQ(b.y, e.y);
    EXPECT_EQ(b.vx, e.vx);
    EXPECT_EQ(b.vy, e.vy);
    EXPECT_EQ(b.wave, e.wave);
}

TEST(ShotPatterns, EachPatternPlacesItsBulletsInSlotOrder) {
    struct Place {
        int32_t ex, ey, px, py, difficulty;
    };
    const Place places[] = {{100, 100, 95, 200, 0},  {400, 50, 120, 560, 3},
                            {700, 300, 700, 10, -1}, {0, 0, -5, 10, 0},
                            {250, 80, 600, 90, 9},   {300, 300, 200, 100, -20}};
    for (int32_t pattern = -1; pattern <= 8; ++pattern) {
        for (const Place &p : places) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << " enemy " << p.ex << ","
                                            << p.ey << " difficulty " << p.difficulty);
            auto w = fresh_world();
            // Free slots keep stale values, which every placed bullet overwrites.
            for (int slot = 0; slot < brumvik::kBulletSlots; ++slot) {
                w->enemy_bullets[slot] = brumvik::Enemybullet{0, 9.0, 9.0, 9.0, 9.0, 5};
            }
            put_enemy_bullet(*w, 1, 1.0, 1.0);  // taken slots are stepped over
            put_enemy_bullet(*w, 3, 1.0, 1.0);
            Enemy e = enemy_at(p.ex, p.ey, 1, 0, pattern);
            const Enemy before = e;
            brumvik::createenemyshot(*w, e, p.px, p.py, p.difficulty);
            EXPECT_TRUE(same_enemy(e, before));
            const auto want = expected_shot(pattern, p.ex, p.ey, p.px, p.py, p.difficulty);
            const int slots[] = {0, 2, 4, 5, 6, 7, 8, 9};
            for (size_t k = 0; k < want.size(); ++k) {
                SCOPED_TRACE(k);
                expect_bullet(w->enemy_bullets[slots[k]], want[k]);
            }
            EXPECT_EQ(count_enemy_bullets(*w), 2 + static_cast<int>(want.size()));
        }
    }
}

TEST(ShotPatterns, WorkedValuesBelowTheEnemy) {
    // Enemy at (100, 100), player at (95, 200): muzzle (113, 120), aimed straight down.
    auto shoot = [](int32_t pattern) {
        auto w = fresh_world();
        brumvik::createenemyshot(*w, enemy_at(100, 100, 1, 0, pattern), 95, 200, 0);
        return w;
    };
    const double half_pi = std::atan2(1.0, 0.0);
    {
        auto w = shoot(1);
        EXPECT_EQ(w->enemy_bullets[0].x, 113.0);
        EXPECT_EQ(w->enemy_bullets[0].y, 120.0);
        EXPECT_DOUBLE_EQ(w->enemy_bullets[0].vy, 9.6);
        EXPECT_NEAR(w->enemy_bullets[0].vx, 0.0, 1e-14);
        EXPECT_EQ(count_enemy_bullets(*w), 1);
    }
    {
        auto w = shoot(5);
        const double ys[] = {120, 80, 40};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(w->enemy_bullets[k].x, 113.0, 1e-12);
            EXPECT_NEAR(w->enemy_bullets[k].y, ys[k], 1e-12);
            EXPECT_DOUBLE_EQ(w->enemy_bullets[k].vy, 8.8);
        }
    }
    {
        auto w = shoot(6);
        const double vx[] = {6.4, 0, -6.4, 0}, vy[] = {0, 6.4, 0, -6.4};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(w->enemy_bullets[k].vx, vx[k], 1e-12);
            EXPECT_NEAR(w->enemy_bullets[k].vy, vy[k], 1e-12);
        }
        // The literal step, not pi/2: the last bullet is a hair off vertical.
        EXPECT_NE(w->enemy_bullets[3].vx, std::cos(3 * half_pi) * 6.4);
    }
    {
        auto w = shoot(4);
        const double offsets[] = {-0.35, 0, 0.35, 0.70, 1.05};
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(std::atan2(w->enemy_bullets[k].vy, w->enemy_bullets[k].vx),
                        half_pi + offsets[k], 1e-12);
        }
    }
    {
        auto w = shoot(0);
        EXPECT_NE(w->enemy_bullets[7].vx, std::cos(half_pi + 7 * (half_pi / 2)) * 8.0);
    }
    {
        auto w = shoot(7);
        EXPECT_EQ(w->enemy_bullets[0].wave, 1);
        EXPECT_DOUBLE_EQ(w->enemy_bullets[0].vy, 4.0);
    }
}

TEST(ShotPatterns, MuzzleOnTheAimPointFiresToTheRight) {
    auto w = fresh_world();
    brumvik::createenemyshot(*w, enemy_at(0, 0, 1, 0, 1), -5, 10, 0);
    EXPECT_EQ(w->enemy_bullets[0].vx, 9.6);
    EXPECT_EQ(w->enemy_bullets[0].vy, 0.0);
}

TEST(ShotPatterns, AShotCutShortKeepsItsFirstBullets) {
    auto w = fresh_world();
    fill_enemy_bullets(*w);
    for (int slot : {10, 50, 90}) w->enemy_bullets[slot].active = 0;
    const auto want = expected_shot(0, 300, 100, 400, 500, 2);
    brumvik::createenemyshot(*w, enemy_at(300, 100, 1, 0, 0), 400, 500, 2);
    expect_bullet(w->enemy_bullets[10], want[0]);
    expect_bullet(w->enemy_bullets[50], want[1]);
    expect_bullet(w->enemy_bullets[90], want[2]);
    EXPECT_EQ(count_enemy_bullets(*w), 128);
}

TEST(ShotTimer, ReloadFollowsTheDifficulty) {
    struct Case {
        int32_t difficulty, reload;
    };
    const Case cases[] = {{-1, 90}, {0, 80}, {1, 70}, {2, 60},   {3, 50},
                          {4, 40},  {5, 30}, {6, 30}, {100, 30}, {-5, 130}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.difficulty);
        EXPECT_EQ(brumvik::reload_ticks(c.difficulty), c.reload);
        auto w = fresh_world();
        Enemy e = enemy_at(300, 100, 1, 0, 8);  // pattern 8 places nothing
        e.shot_timer = 1;
        brumvik::shot_step(*w, e, 400, 500, c.difficulty);
        EXPECT_EQ(e.shot_timer, c.reload);
        EXPECT_EQ(count_enemy_bullets(*w), 0);
    }
}

TEST(ShotTimer, CountsDownOnlyForPatternsAboveZero) {
    struct Case {
        int32_t move_pattern, timer, want_timer;
        int bullets;
    };
    const Case cases[] = {{0, 1, 1, 0},  {-3, 1, 1, 0},  {0, -7, -7, 0}, {1, 5, 4, 0},
                          {13, 2, 1, 0}, {13, 1, 80, 1}, {99, 0, 80, 1}, {1, -40, 80, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.move_pattern << " timer " << c.timer);
        auto w = fresh_world();
        Enemy e = enemy_at(300, 100, c.move_pattern, 0, 1);
        e.shot_timer = c.timer;
        brumvik::shot_step(*w, e, 400, 500, 0);
        EXPECT_EQ(e.shot_timer, c.want_timer);
        EXPECT_EQ(count_enemy_bullets(*w), c.bullets);
    }
}

TEST(ShotTimer, UnknownPatternsAndFullSlotsStillReload) {
    for (int32_t pattern : {8, -1}) {
        auto w = fresh_world();
        Enemy e = enemy_at(300, 100, 1, 0, pattern);
        e.shot_timer = 1;
        brumvik::shot_step(*w, e, 400, 500, 4);
        EXPECT_EQ(e.shot_timer, 40);
        EXPECT_EQ(count_enemy_bullets(*w), 0);
    }
    auto w = fresh_world();
    fill_enemy_bullets(*w);
    Enemy e = enemy_at(300, 100, 1, 0, 0);
    e.shot_timer = 1;
    brumvik::shot_step(*w, e, 400, 500, 4);
    EXPECT_EQ(e.shot_timer, 40);
}

TEST(ShotTimer, FirstShotOnTheTwentiethTickThenEveryReload) {
    auto w = fresh_world();
    Enemy enemies[1] = {};
    brumvik::order_spawn_enemy(*w, enemies, 1, 0, /*move_pattern=*/13, 300, 100, 1);
    std::vector<int> fired_on;
    int32_t score = 0, lives = 3;
    for (int tick = 1; tick <= 200; ++tick) {
        const int before = count_enemy_bullets(*w);
        brumvik::update_game_objects(*w, {enemies, 1, 0, 300, 500, 0}, score, lives);
        if (count_enemy_bullets(*w) > before) fired_on.push_back(tick);
        for (int32_t &active : w->enemy_bullets.active) active = 0;  // keep the count simple
    }
    EXPECT_EQ(fired_on, (std::vector<int>{20, 100, 180}));
}

TEST(ShotTimer, AimsFromThePositionAfterMovementBeforeIntegration) {
    // Pattern 14 jumps to the player's column in its first tick, then rises.
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(100, 300, 14, 0, 1)};
    enemies[0].shot_timer = 1;
    int32_t score = 0, lives = 3;
    brumvik::update_game_objects(*w, {enemies, 1, 0, 400, 500, 0}, score, lives);
    EXPECT_EQ(enemies[0].y, 296);
    EXPECT_EQ(w->enemy_bullets[0].x, 413.0);
    EXPECT_EQ(w->enemy_bullets[0].y, 320.0);
    const auto want = expected_shot(1, 400, 300, 400, 500, 0);
    expect_bullet(w->enemy_bullets[0], want[0]);
}

}  // namespace
