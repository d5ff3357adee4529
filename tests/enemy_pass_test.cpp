// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The enemies' turns: tick counters, contact, integration, culling, and the
// order of a tick's phases.
#include <gtest/gtest.h>

#include "enemy_bullets.h"
#include "frame.h"
#include "player.h"
#include "player_bullets.h"
#include "test_world.h"

namespace {

using namespace testing_support;

struct Tick {
    int32_t score = 0, lives = 3;
    void run(World &w, Enemy *enemies, int32_t n, int32_t px = 400, int32_t py = 550,
             int32_t difficulty = 0, int32_t shot_type = 0) {
        brumvik::update_game_objects(w, {enemies, n, difficulty, px, py, shot_type}, score, lives);
    }
};

TEST(EnemyPass, TickCounterCountsActiveTurnsOnly) {
    auto w = fresh_world();
    Enemy enemies[3] = {enemy_at(100, 100), {}, enemy_at(300, 100)};
    enemies[2].active = 2;
    w->move_timers[1] = 9;
    Tick tick;
    for (int i = 0; i < 5; ++i) tick.run(*w, enemies, 3);
    EXPECT_EQ(w->move_timers[0], 5);
    EXPECT_EQ(w->move_timers[1], 9);
    EXPECT_EQ(w->move_timers[2], 5);
}

TEST(EnemyPass, IntegrationTruncatesTheQuotientTowardZero) {
    struct Case {
        int32_t v, per_tick;
    };
    const Case cases[] = {{150, 1}, {-150, -1}, {99, 0},  {-99, 0},
                          {100, 1}, {-199, -1}, {250, 2}, {-350, -3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(400, 300)};
        enemies[0].vx = c.v;
        enemies[0].vy = -c.v;
        Tick tick;
        for (int i = 0; i < 3; ++i) tick.run(*w, enemies, 1, 0, 0);
        EXPECT_EQ(enemies[0].x, 400 + 3 * c.per_tick);
        EXPECT_EQ(enemies[0].y, 300 - 3 * c.per_tick);
    }
}

TEST(EnemyPass, CullingBeyondTheWideBounds) {
    struct Case {
        int32_t x, y;
        bool stays;
    };
    const Case cases[] = {{-100, 300, true}, {-101, 300, false}, {900, 300, true},
                          {901, 300, false}, {400, -100, true},  {400, -101, false},
                          {400, 700, true},  {400, 701, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto w = fresh_world();
        // One pixel short of the position; the velocity carries it there.
        const int32_t sx = c.x > 400 ? 1 : (c.x < 400 ? -1 : 0);
        const int32_t sy = c.y > 300 ? 1 : (c.y < 300 ? -1 : 0);
        Enemy enemies[1] = {enemy_at(c.x - sx, c.y - sy)};
        enemies[0].vx = 100 * sx;
        enemies[0].vy = 100 * sy;
        w->move_timers[0] = 12;
        Tick tick;
        tick.run(*w, enemies, 1, 0, 0);
        EXPECT_EQ(enemies[0].x, c.x);
        EXPECT_EQ(enemies[0].y, c.y);
        EXPECT_EQ(enemies[0].active, c.stays ? 1 : 0);
        EXPECT_EQ(w->move_timers[0], c.stays ? 13 : 0);
    }
}

TEST(EnemyPass, ContactBoxAroundThePlayer) {
    const int32_t px = 300, py = 400;
    struct Case {
        int32_t dx, dy;
        bool touches;
    };
    const Case cases[] = {{-29, 0, true},   {39, 0, true},  {-30, 0, false}, {40, 0, false},
                          {0, 19, true},    {0, -19, true}, {0, 20, false},  {0, -20, false},
                          {-29, -19, true}, {39, 19, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(px + c.dx, py + c.dy)};
        w->move_timers[0] = 4;
        Tick tick;
        tick.run(*w, enemies, 1, px, py);
        EXPECT_EQ(enemies[0].active, c.touches ? 0 : 1);
        EXPECT_EQ(tick.lives, c.touches ? 2 : 3);
        EXPECT_EQ(tick.score, 0);
        EXPECT_EQ(w->p_invincible, c.touches ? 60 : 0);
        EXPECT_EQ(w->move_timers[0], 5);  // not reset by contact
    }
}

TEST(EnemyPass, ContactUsesThePositionBeforeIntegration) {
    auto w = fresh_world();
    Enemy enemies[2] = {enemy_at(300, 300), enemy_at(300, 341)};
    enemies[0].vy = 5000;   // would land on the player
    enemies[1].vy = -2000;  // touches now, moves away in this tick
    Tick tick;
    tick.run(*w, enemies, 2, 300, 360);
    EXPECT_EQ(enemies[0].active, 1);
    EXPECT_EQ(enemies[1].active, 0);
    EXPECT_EQ(tick.lives, 2);
}

TEST(EnemyPass, AtMostOneLifePerTickAndNoneWhileInvulnerable) {
    auto w = fresh_world();
    Enemy enemies[3] = {enemy_at(300, 300), enemy_at(310, 300), enemy_at(320, 300)};
    put_enemy_bullet(*w, 0, 320.0, 310.0);
    Tick tick;
    tick.run(*w, enemies, 3, 300, 300);
    EXPECT_EQ(tick.lives, 2);  // the bullet hit; the enemies overlap harmlessly
    for (const Enemy &e : enemies) EXPECT_EQ(e.active, 1);

    w->p_invincible = 0;
    tick.run(*w, enemies, 3, 300, 300);
    EXPECT_EQ(tick.lives, 1);
    EXPECT_EQ(enemies[0].active, 0);
    EXPECT_EQ(enemies[1].active, 1);
}

TEST(EnemyPass, LivesGoBelowZeroAndTheGameGoesOn) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(300, 300)};
    Tick tick;
    tick.lives = 0;
    tick.run(*w, enemies, 1, 300, 300);
    EXPECT_EQ(tick.lives, -1);
    put_enemy_bullet(*w, 0, 320.0, 310.0);
    w->p_invincible = 0;
    tick.run(*w, enemies, 1, 300, 300);
    EXPECT_EQ(tick.lives, -2);
}

TEST(EnemyPass, InvulnerabilityLastsSixtyPlayerCalls) {
    auto w = fresh_world();
    Tick tick;
    Enemy none[1] = {};
    put_enemy_bullet(*w, 0, 320.0, 310.0);
    tick.run(*w, none, 1, 300, 300);
    ASSERT_EQ(w->p_invincible, 60);
    for (int i = 0; i < 100; ++i) tick.run(*w, none, 1, 300, 300);
    EXPECT_EQ(w->p_invincible, 60);  // ticks of the world alone do not lower it

    int32_t px = 300, py = 300, cooldown = 0;
    for (int call = 1; call <= 60; ++call) {
        brumvik::move_player_and_shoot(*w, 0, px, py, 0, cooldown, 0);
        put_enemy_bullet(*w, 1, 320.0, 310.0);
        tick.run(*w, none, 1, px, py);
        ASSERT_EQ(tick.lives, call < 60 ? 2 : 1) << "after call " << call;
    }
}

TEST(EnemyPass, AnEnemyFreedByContactStillFiresMovesAndIsCulled) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(300, 300, /*move_pattern=*/13, 0, /*shot_pattern=*/1)};
    enemies[0].shot_timer = 1;
    enemies[0].vy = 45000;
    w->move_timers[0] = 8;
    Tick tick;
    tick.run(*w, enemies, 1, 300, 300);
    EXPECT_EQ(enemies[0].active, 0);
    EXPECT_EQ(tick.lives, 2);
    EXPECT_EQ(count_enemy_bullets(*w), 1);
    EXPECT_EQ(enemies[0].shot_timer, 80);
    EXPECT_EQ(enemies[0].y, 750);
    EXPECT_EQ(w->move_timers[0], 0);  // culled after all
}

TEST(EnemyPass, AnEnemyDestroyedByABulletSkipsItsTurn) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(300, 200, 3)};
    put_player_bullet(*w, 0, 1, 310, 215);  // flies to 205, inside the box
    Tick tick;
    tick.run(*w, enemies, 1);
    EXPECT_EQ(enemies[0].active, 0);
    EXPECT_EQ(tick.score, 100);
    EXPECT_EQ(w->move_timers[0], 0);
    EXPECT_EQ(enemies[0].vy, 0);  // pattern 3 never ran
    EXPECT_EQ(enemies[0].shot_timer, 20);
}

TEST(EnemyPass, HostMarkedEnemiesMoveAndFireButCannotBeShot) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(300, 200, 3, 0, 1)};
    enemies[0].active = 2;
    enemies[0].shot_timer = 1;
    put_player_bullet(*w, 0, 1, 310, 215);
    Tick tick;
    tick.run(*w, enemies, 1);
    EXPECT_EQ(enemies[0].active, 2);
    EXPECT_EQ(w->player_bullets[0].kind, 1);
    EXPECT_EQ(enemies[0].y, 203);  // pattern 3's vy 300
    EXPECT_EQ(count_enemy_bullets(*w), 1);
    EXPECT_EQ(tick.score, 0);
}

TEST(EnemyPass, FreshShotsWaitForTheNextTickToMove) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(-90, 100, 13, 0, 1)};  // muzzle at x -77, off the field
    enemies[0].shot_timer = 1;
    Tick tick;
    tick.run(*w, enemies, 1, 400, 100);
    const Render r = render_of(w.get());
    EXPECT_EQ(r.eb_active[0], 1);
    EXPECT_EQ(r.eb_x[0], -77);
    EXPECT_EQ(r.eb_y[0], 120);
    tick.run(*w, enemies, 1, 400, 100);
    EXPECT_EQ(w->enemy_bullets[0].active, 0);  // its first step still leaves it outside
}

TEST(EnemyPass, NoEnemiesMeansOnlyBulletsMove) {
    for (int32_t n : {0, -3}) {
        SCOPED_TRACE(n);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(300, 300, 3, 0, 1)};
        enemies[0].shot_timer = 1;
        put_player_bullet(*w, 0, 1, 310, 320);
        put_enemy_bullet(*w, 0, 10.0, 10.0, 1.0, 1.0);
        Tick tick;
        tick.run(*w, enemies, n, 300, 300);
        EXPECT_EQ(w->player_bullets[0].y, 310);
        EXPECT_EQ(w->enemy_bullets[0].x, 11.0);
        Enemy untouched = enemy_at(300, 300, 3, 0, 1);
        untouched.shot_timer = 1;
        EXPECT_TRUE(same_enemy(enemies[0], untouched));
        EXPECT_EQ(w->move_timers[0], 0);
        EXPECT_EQ(tick.score, 0);
        EXPECT_EQ(tick.lives, 3);
    }
}

}  // namespace
