// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The player's ship: movement, clamping, cooldown, invulnerability, volleys.
#include <gtest/gtest.h>

#include "player.h"
#include "test_world.h"

namespace {

using namespace testing_support;
using brumvik::move_player_and_shoot;

constexpr int32_t kLeft = BRUMVIK_KEY_LEFT, kUp = BRUMVIK_KEY_UP, kRight = BRUMVIK_KEY_RIGHT,
                  kDown = BRUMVIK_KEY_DOWN, kFire = BRUMVIK_KEY_FIRE;

TEST(PlayerMovement, MovesAndClampsToTheField) {
    struct Case {
        int32_t keys, px, py, speed, want_x, want_y;
    };
    const Case cases[] = {
        {kRight, 755, 300, 10, 760, 300},
        {kLeft, 5, 300, 10, 0, 300},
        {kLeft | kRight, 333, 300, 10, 333, 300},
        {kUp | kDown, 300, 444, 10, 300, 444},
        {0, -7, 600, 10, 0, 570},
        {0, 761, -1, 10, 760, 0},
        {kUp, 100, 5, 10, 100, 0},
        {kDown, 100, 565, 10, 100, 570},
        {kLeft | kUp, 100, 100, 7, 93, 93},
        {kRight | kDown, 100, 100, -7, 93, 93},  // negative speed is applied as given
        {kRight, 0, 0, 760, 760, 0},
        {kLeft | 32 | 64 | 1024, 100, 100, 5, 95, 100},  // other bits are ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " at " << c.px << "," << c.py);
        auto w = fresh_world();
        int32_t px = c.px, py = c.py, cooldown = 0;
        move_player_and_shoot(*w, c.keys, px, py, c.speed, cooldown, 0);
        EXPECT_EQ(px, c.want_x);
        EXPECT_EQ(py, c.want_y);
        EXPECT_EQ(count_player_bullets(*w), 0);
    }
}

TEST(PlayerMovement, CooldownAndInvulnerabilityCountDownOncePerCall) {
    auto w = fresh_world();
    w->p_invincible = 60;
    int32_t px = 0, py = 0, cooldown = 3;
    for (int call = 1; call <= 60; ++call) {
        move_player_and_shoot(*w, 0, px, py, 5, cooldown, 0);
        EXPECT_EQ(w->p_invincible, 60 - call);
        EXPECT_EQ(cooldown, call < 3 ? 3 - call : 0);
    }
    move_player_and_shoot(*w, 0, px, py, 5, cooldown, 0);
    EXPECT_EQ(w->p_invincible, 0);

    cooldown = -5;
    move_player_and_shoot(*w, kFire, px, py, 5, cooldown, 0);
    EXPECT_EQ(cooldown, -5);
    EXPECT_EQ(count_player_bullets(*w), 0);
}

TEST(PlayerVolleys, EachWeaponPlacesItsBulletsInOrder) {
    struct Shot {
        int32_t kind, dx, dy;
        double vx;
    };
    struct Case {
        int32_t shot_type;
        std::vector<Shot> bullets;
        int32_t cooldown;
    };
    const Case cases[] = {
        {0, {{1, 18, -10, -3.0}, {1, 18, -10, 0.0}, {1, 18, -10, 3.0}}, 12},
        {1, {{2, 18, -10, 0.0}, {3, 18, -10, 0.0}}, 15},
        {2, {{1, 8, -15, 0.0}, {1, 28, -15, 0.0}}, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shot_type);
        auto w = fresh_world();
        put_player_bullet(*w, 1, 1, 0, 0);  // the volley flows around a taken slot
        int32_t px = 100, py = 300, cooldown = 0;
        move_player_and_shoot(*w, kFire, px, py, 5, cooldown, c.shot_type);
        EXPECT_EQ(cooldown, c.cooldown);
        const int slots[] = {0, 2, 3};
        for (size_t i = 0; i < c.bullets.size(); ++i) {
            SCOPED_TRACE(i);
            const brumvik::Bullet &b = w->player_bullets[slots[i]];
            EXPECT_EQ(b.kind, c.bullets[i].kind);
            EXPECT_EQ(b.x, 100 + c.bullets[i].dx);
            EXPECT_EQ(b.y, 300 + c.bullets[i].dy);
            EXPECT_EQ(b.vx, c.bullets[i].vx);
        }
        EXPECT_EQ(count_player_bullets(*w), 1 + static_cast<int>(c.bullets.size()));
    }
}

TEST(PlayerVolleys, BulletsStartFromTheClampedPosition) {
    auto w = fresh_world();
    int32_t px = 750, py = 10, cooldown = 0;
    move_player_and_shoot(*w, kFire | kRight | kUp, px, py, 30, cooldown, 2);
    EXPECT_EQ(w->player_bullets[0].x, 768);
    EXPECT_EQ(w->player_bullets[1].x, 788);
    EXPECT_EQ(w->player_bullets[0].y, -15);
}

TEST(PlayerVolleys, HeldFireRepeatsEveryCooldownCalls) {
    for (int32_t shot_type : {0, 1, 2}) {
        SCOPED_TRACE(shot_type);
        const int32_t period = shot_type == 0 ? 12 : (shot_type == 1 ? 15 : 8);
        auto w = fresh_world();
        int32_t px = 100, py = 300, cooldown = 0;
        move_player_and_shoot(*w, kFire, px, py, 0, cooldown, shot_type);
        std::vector<int> fired_on;
        for (int call = 1; call <= 2 * period; ++call) {
            const int before = count_player_bullets(*w);
            move_player_and_shoot(*w, kFire, px, py, 0, cooldown, shot_type);
            if (count_player_bullets(*w) != before) fired_on.push_back(call);
        }
        EXPECT_EQ(fired_on, (std::vector<int>{period, 2 * period}));
    }
}

TEST(PlayerVolleys, CooldownOfOneFiresOnTheSameCall) {
    auto w = fresh_world();
    int32_t px = 100, py = 300, cooldown = 1;
    move_player_and_shoot(*w, kFire, px, py, 0, cooldown, 0);
    EXPECT_EQ(count_player_bullets(*w), 3);
    EXPECT_EQ(cooldown, 12);
}

TEST(PlayerVolleys, FireNotHeldLetsTheCooldownRunOut) {
    auto w = fresh_world();
    int32_t px = 100, py = 300, cooldown = 2;
    for (int i = 0; i < 5; ++i) move_player_and_shoot(*w, 0, px, py, 0, cooldown, 0);
    EXPECT_EQ(cooldown, 0);
    move_player_and_shoot(*w, kFire, px, py, 0, cooldown, 0);
    EXPECT_EQ(count_player_bullets(*w), 3);
}

TEST(PlayerVolleys, AVolleyCutShortKeepsItsFirstBulletsAndNoCooldown) {
    auto w = fresh_world();
    fill_player_bullets(*w);
    w->player_bullets[40].kind = 0;
    w->player_bullets[90].kind = 0;
    int32_t px = 100, py = 300, cooldown = 0;
    move_player_and_shoot(*w, kFire, px, py, 0, cooldown, 0);
    EXPECT_EQ(w->player_bullets[40].vx, -3.0);
    EXPECT_EQ(w->player_bullets[90].vx, 0.0);
    EXPECT_EQ(w->player_bullets[90].x, 118);
    EXPECT_EQ(cooldown, 0);

    // Free one slot again: the next call starts a new volley from its first bullet.
    w->player_bullets[7].kind = 0;
    move_player_and_shoot(*w, kFire, px, py, 0, cooldown, 0);
    EXPECT_EQ(w->player_bullets[7].kind, 1);
    EXPECT_EQ(w->player_bullets[7].vx, -3.0);
    EXPECT_EQ(cooldown, 0);
}

TEST(PlayerVolleys, FullSlotsOrUnknownWeaponsFireNothing) {
    struct Case {
        bool full;
        int32_t shot_type;
    };
    for (const Case c : {Case{true, 0}, Case{true, 1}, Case{false, 3}, Case{false, -1}}) {
        SCOPED_TRACE(c.shot_type);
        auto w = fresh_world();
        if (c.full) fill_player_bullets(*w);
        const int before = count_player_bullets(*w);
        int32_t px = 100, py = 300, cooldown = 0;
        move_player_and_shoot(*w, kFire, px, py, 0, cooldown, c.shot_type);
        EXPECT_EQ(count_player_bullets(*w), before);
        EXPECT_EQ(cooldown, 0);
    }
}

TEST(PlayerVolleys, ClassicEntryPointWritesThroughItsPointers) {
    InitGameSession();
    int32_t px = 700, py = 500, cooldown = 0;
    MovePlayerAndShoot(kFire | kRight, &px, &py, 100, &cooldown, 1);
    EXPECT_EQ(px, 760);
    EXPECT_EQ(cooldown, 15);
    const Render r = classic_render();
    EXPECT_EQ(r.pb_kind[0], 2);
    EXPECT_EQ(r.pb_kind[1], 3);
    EXPECT_EQ(r.pb_x[1], 778);
    EXPECT_EQ(r.pb_y[1], 490);
    InitGameSession();
}

}  // namespace
