// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Starting a game, placing enemies and the render copy.
#include <gtest/gtest.h>

#include "session.h"
#include "test_world.h"

namespace {

using namespace testing_support;

TEST(Session, FreshWorldRendersAllZero) {
    auto w = fresh_world();
    const Render r = render_of(w.get());
    Render zero;
    zero.invincible = 0;
    EXPECT_TRUE(r == zero);
}

TEST(Session, InitFreesSlotsButKeepsTheirLastPositions) {
    auto w = fresh_world();
    put_player_bullet(*w, 5, 2, 123, 456, 1.5);
    put_enemy_bullet(*w, 9, 77.9, 88.1, 2.0, 3.0, 4);
    w->move_timers[0] = 17;
    w->move_timers[23] = 3;
    w->p_invincible = 42;

    brumvik::init_game_session(*w);

    const Render r = render_of(w.get());
    EXPECT_EQ(r.invincible, 0);
    for (int i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        EXPECT_EQ(r.pb_kind[i], 0);
        EXPECT_EQ(r.eb_active[i], 0);
    }
    EXPECT_EQ(r.pb_x[5], 123);
    EXPECT_EQ(r.pb_y[5], 456);
    EXPECT_EQ(r.eb_x[9], 77);
    EXPECT_EQ(r.eb_y[9], 88);
    // Only the first field of each bullet is cleared.
    EXPECT_EQ(w->player_bullets[5].vx, 1.5);
    EXPECT_EQ(w->enemy_bullets[9].wave, 4);
    for (int32_t t : w->move_timers) EXPECT_EQ(t, 0);
}

TEST(Session, InitLeavesTheHostsEnemiesAlone) {
    Enemy enemies[3] = {enemy_at(10, 20, 3), {}, enemy_at(30, 40)};
    const Enemy before[3] = {enemies[0], enemies[1], enemies[2]};
    InitGameSession();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_enemy(enemies[i], before[i]));
}

TEST(Session, SpawnFillsTheLowestFreeSlotOnly) {
    auto w = fresh_world();
    Enemy enemies[5] = {};
    enemies[0].active = 1;
    enemies[1].active = 1;
    enemies[2] = Enemy{0, 9, 9, 9, 9, 9, 9, 9, 9};  // free, with stale fields
    w->move_timers[2] = 55;
    w->move_timers[3] = 66;

    brumvik::order_spawn_enemy(*w, enemies, 5, /*ai_type=*/3, /*move_pattern=*/6, 400, -30,
                               /*shot_pattern=*/2);

    const Enemy expected{1, 400, -30, 6, 0, 0, 20, 3, 2};
    EXPECT_TRUE(same_enemy(enemies[2], expected));
    EXPECT_EQ(w->move_timers[2], 0);
    EXPECT_EQ(w->move_timers[3], 66);
    EXPECT_TRUE(same_enemy(enemies[3], Enemy{}));
    EXPECT_TRUE(same_enemy(enemies[4], Enemy{}));
}

TEST(Session, SpawnTreatsAnyNonzeroActiveAsTaken) {
    for (int32_t taken : {1, 2, -1, 1000}) {
        SCOPED_TRACE(taken);
        auto w = fresh_world();
        Enemy enemies[2] = {};
        enemies[0].active = taken;
        brumvik::order_spawn_enemy(*w, enemies, 2, 0, 1, 5, 6, 0);
        EXPECT_EQ(enemies[0].active, taken);
        EXPECT_EQ(enemies[1].active, 1);
        EXPECT_EQ(enemies[1].x, 5);
    }
}

TEST(Session, SpawnIntoAFullOrEmptyArrayChangesNothing) {
    auto w = fresh_world();
    for (int32_t &t : w->move_timers) t = 7;
    Enemy enemies[4];
    for (int i = 0; i < 4; ++i) enemies[i] = enemy_at(i, i, 1);
    const Enemy before[4] = {enemies[0], enemies[1], enemies[2], enemies[3]};
    brumvik::order_spawn_enemy(*w, enemies, 4, 0, 2, 100, 100, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_enemy(enemies[i], before[i]));

    Enemy empty[2] = {};
    for (int32_t n : {0, -1}) {
        SCOPED_TRACE(n);
        brumvik::order_spawn_enemy(*w, empty, n, 0, 2, 100, 100, 0);
        EXPECT_EQ(empty[0].active, 0);
    }
    for (int32_t t : w->move_timers) EXPECT_EQ(t, 7);
}

TEST(Session, SpawnStoresOutOfRangeValuesUnchanged) {
    auto w = fresh_world();
    Enemy e{};
    brumvik::order_spawn_enemy(*w, &e, 1, -7, 99, -5000, 9000, 42);
    EXPECT_TRUE(same_enemy(e, Enemy{1, -5000, 9000, 99, 0, 0, 20, -7, 42}));
}

TEST(Session, RenderTruncatesEnemyBulletsTowardZero) {
    struct Case {
        double x, y;
        int32_t ix, iy;
    };
    const Case cases[] = {
        {-0.9, 20.7, 0, 20}, {12.5, -0.25, 12, 0}, {799.99, 600.5, 799, 600}, {-3.7, -1.0, -3, -1}};
    auto w = fresh_world();
    for (int i = 0; i < 4; ++i) put_enemy_bullet(*w, i * 30, cases[i].x, cases[i].y);
    const Render r = render_of(w.get());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.eb_active[i * 30], 1);
        EXPECT_EQ(r.eb_x[i * 30], cases[i].ix);
        EXPECT_EQ(r.eb_y[i * 30], cases[i].iy);
    }
}

TEST(Session, RenderWritesEverySlotAndChangesNothing) {
    auto w = fresh_world();
    put_player_bullet(*w, 127, 3, 1, 2);
    put_enemy_bullet(*w, 127, 3.5, 4.5);
    w->p_invincible = 12;
    Render first;
    first.pb_kind.fill(-9);
    first.eb_y.fill(-9);
    BrumvikGetRenderData(w.get(), &first.invincible, first.pb_kind.data(), first.pb_x.data(),
                         first.pb_y.data(), first.eb_active.data(), first.eb_x.data(),
                         first.eb_y.data());
    EXPECT_EQ(first.invincible, 12);
    EXPECT_EQ(first.pb_kind[0], 0);
    EXPECT_EQ(first.eb_y[0], 0);
    EXPECT_EQ(first.pb_kind[127], 3);
    EXPECT_EQ(first.eb_x[127], 3);
    const Render second = render_of(w.get());
    EXPECT_TRUE(first == second);
    EXPECT_EQ(w->p_invincible, 12);
}

}  // namespace
