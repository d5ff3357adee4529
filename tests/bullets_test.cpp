// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Flight of both sides' bullets and their hits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "enemy_bullets.h"
#include "frame.h"
#include "player_bullets.h"
#include "reference.h"
#include "test_world.h"

namespace {

using namespace testing_support;
using brumvik::fly_enemy_bullets;
using brumvik::fly_player_bullets;
// The hit rule alone, as the plain reference path states it; the tick's own
// hits are checked against it by the agreement test and below.
using brumvik::reference::hit_enemies;

// Pins the rules of bullet flight and hits on small worlds set up by hand. Flight tests put
// bullets into chosen slots, run the flight step and compare positions with worked values or with
// the same formula; player bullets step in whole pixels, enemy bullets in doubles that are
// truncated only for the field and ship tests. Hit tests call the plain hit rule on bullets that
// do not move, or the combined step, where a bullet must fly before it can hit. Every case starts
// from a fresh world, so no state passes between cases.
TEST(PlayerBulletFlight, WeavingBulletsMirrorEachOther) {
    auto w = fresh_world();
    put_player_bullet(*w, 0, 2, 100, 300);
    put_player_bullet(*w, 1, 3, 100, 300);
    fly_player_bullets(*w, 0);
    // 8 cos(0.05 * 290) is about -2.84, truncated to -2.
    EXPECT_EQ(w->player_bullets[0].x, 98);
    // Kind 3 subtracts the weave that kind 2 adds, so the same -2 moves this bullet right.
    EXPECT_EQ(w->player_bullets[1].x, 102);
    EXPECT_EQ(w->player_bullets[0].y, 290);
    EXPECT_EQ(w->player_bullets[1].y, 290);

    // Over many ticks they stay symmetric about their common path.
    for (int tick = 0; tick < 25; ++tick) {
        // Truncation toward zero is what keeps the pair symmetric: 2.84 and -2.84 become 2 and -2,
        // while rounding down would give 2 and -3 and let the sum drift. The 25 ticks end at
        // height 40, before the top edge could remove either bullet.
        fly_player_bullets(*w, 1);
        ASSERT_EQ(w->player_bullets[0].x + w->player_bullets[1].x, 200);
    }
}

TEST(PlayerBulletFlight, WeaveUsesTheNewHeightAndTheSteppedX) {
    // Down to a volley fired at the top edge, and far below any field.
    for (int32_t y : {-15, 30, 137, 250, 411, 599, 5000}) {
        SCOPED_TRACE(y);
        auto w = fresh_world();
        // The step of 2.9 counts as 2. The bullet from -15 ends above the field and is removed,
        // yet its x is still written, so the check below holds for it too.
        put_player_bullet(*w, 0, 2, 400, y, 2.9);
        fly_player_bullets(*w, 0);
        // Step and weave are truncated separately, and the cosine takes the height after the step.
        // From y 250 it is 8 cos(12), about 6.75, so x becomes 400 + 2 + 6 = 408; the old height
        // would give 409, and so would truncating 2.9 + 6.75 as one sum.
        const int32_t weave = static_cast<int32_t>(8.0 * std::cos(0.05 * (y - 10)));
        EXPECT_EQ(w->player_bullets[0].x, 400 + 2 + weave);
    }
}

TEST(PlayerBulletFlight, VerticalStepFollowsKindAndCurrentWeapon) {
    struct Case {
        int32_t kind, shot_type, dy;
    };
    // Only kind 1 under weapon 2 climbs 15. The weapon is the one passed to the flight step, not
    // one stored with the bullet, so a change of weapon alters bullets already in the air.
    const Case cases[] = {{1, 0, 10}, {1, 1, 10}, {1, 2, 15}, {1, 7, 10}, {2, 2, 10},
                          {3, 2, 10}, {2, 0, 10}, {4, 2, 10}, {9, 2, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " weapon " << c.shot_type);
        auto w = fresh_world();
        put_player_bullet(*w, 0, c.kind, 400, 300);
        fly_player_bullets(*w, c.shot_type);
        EXPECT_EQ(w->player_bullets[0].y, 300 - c.dy);
    }
}

TEST(PlayerBulletFlight, HorizontalStepIsTruncatedThenAdded) {
    // NaN and steps beyond the int32 range follow the saturating conversion.
    const double steps[] = {2.9, -2.9, -3.0, 3.0, 0.99, -0.99, std::nan(""), -1e300};
    // NaN becomes 0 and -1e300 becomes INT32_MIN. The start at 400 matters for the last case: 400
    // + INT32_MIN still fits, where a negative start would overflow.
    const int32_t moved[] = {2, -2, -3, 3, 0, 0, 0, INT32_MIN};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(steps[i]);
        auto w = fresh_world();
        put_player_bullet(*w, 0, 1, 400, 300, steps[i]);
        fly_player_bullets(*w, 0);
        EXPECT_EQ(w->player_bullets[0].x, 400 + moved[i]);
    }
}

TEST(PlayerBulletFlight, RemovalAtTheTopAndSidesOnly) {
    struct Case {
        int32_t x, y;
        double vx;
        bool stays;
    };
    // Both side limits are inclusive and tested after the step: 3 - 3 = 0 and 797 + 3 = 800 stay,
    // while -1 and 801 are removed. At the top, 10 ends at 0 and stays, 9 ends at -1 and goes.
    const Case cases[] = {
        {400, 9, 0.0, false},  {400, 10, 0.0, true},   {2, 300, -3.0, false},  {3, 300, -3.0, true},
        {797, 300, 3.0, true}, {798, 300, 3.0, false}, {400, 5000, 0.0, true},  // no bottom edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto w = fresh_world();
        put_player_bullet(*w, 0, 1, c.x, c.y, c.vx);
        fly_player_bullets(*w, 0);
        EXPECT_EQ(w->player_bullets[0].kind != 0, c.stays);
    }
}

TEST(PlayerBulletFlight, FreeAndNegativeKindsDoNotMove) {
    auto w = fresh_world();
    // The non-zero step makes a wrongly flown slot show up in x as well as in y.
    put_player_bullet(*w, 0, 0, 100, 100, 3.0);
    put_player_bullet(*w, 1, -2, 100, 100, 3.0);
    fly_player_bullets(*w, 0);
    EXPECT_EQ(w->player_bullets[0].y, 100);
    EXPECT_EQ(w->player_bullets[1].y, 100);
    EXPECT_EQ(w->player_bullets[1].x, 100);
}

TEST(EnemyBulletFlight, StraightAndWavySteps) {
    auto w = fresh_world();
    put_enemy_bullet(*w, 0, 100.0, 100.0, 0.0, 4.0, 1);
    put_enemy_bullet(*w, 1, 100.0, 100.0, 2.5, -1.25, 0);
    put_enemy_bullet(*w, 2, 100.0, 100.0, 3.0, 4.0, 7);
    put_enemy_bullet(*w, 3, 100.0, 100.0, 3.0, 4.0, -2);  // not wavy
    int32_t lives = 3;
    // The ship at (600, 0) is far from all four bullets, so none is taken out by a hit.
    fly_enemy_bullets(*w, 600, 0, lives);

    const auto &wavy = w->enemy_bullets[0];
    EXPECT_EQ(wavy.wave, 2);
    // The wave counter goes up before it is used: 1 becomes 2, and the angle is 0.1 * 2 = 0.2.
    // With vx 0 the whole sideways shift lands in x, about 0.1987 * 4 * 1.5 = 1.19 to the left.
    EXPECT_EQ(wavy.x, 100.0 - (std::sin(0.2) * 4.0) * 1.5);
    EXPECT_NEAR(wavy.x, 98.8, 0.01);
    EXPECT_EQ(wavy.y, 104.0);
    // The wobble shifts the position only; the stored velocity must not turn with it.
    EXPECT_EQ(wavy.vy, 4.0);

    EXPECT_EQ(w->enemy_bullets[1].x, 102.5);
    EXPECT_EQ(w->enemy_bullets[1].y, 98.75);
    // A wave of 0 is not counted up, so a straight bullet stays straight.
    EXPECT_EQ(w->enemy_bullets[1].wave, 0);

    const double s = std::sin(0.1 * 8);
    // The shift runs at right angles to the velocity: -vy goes into x and vx into y. The
    // comparison is exact, so the grouping of these products has to match the flight code to the
    // last bit.
    EXPECT_EQ(w->enemy_bullets[2].x, (100.0 + 3.0) - (s * 4.0) * 1.5);
    EXPECT_EQ(w->enemy_bullets[2].y, (100.0 + 4.0) + (s * 3.0) * 1.5);
    EXPECT_EQ(w->enemy_bullets[3].x, 103.0);
    EXPECT_EQ(w->enemy_bullets[3].y, 104.0);
    EXPECT_EQ(w->enemy_bullets[3].wave, -2);
    EXPECT_EQ(lives, 3);
}

TEST(EnemyBulletFlight, WobbleAtLongLifetimesAndTheWaveLimit) {
    const int32_t start_waves[] = {1, 2, 517, 1021, 1022, 1023, 1024, 5000, 2147483646, 2147483647};
    for (int32_t start : start_waves) {
        SCOPED_TRACE(start);
        auto w = fresh_world();
        put_enemy_bullet(*w, 0, 300.0, 200.0, 1.75, -2.5, start);
        int32_t lives = 3;
        fly_enemy_bullets(*w, -1000, -1000, lives);
        // Counting past 2147483647 would overflow a signed int32, so a bullet at the limit keeps
        // its wave and wobbles with a constant angle from then on.
        const int32_t wave = start == 2147483647 ? start : start + 1;  // stops at the limit
        // The volatile makes the rounded product be stored and read back as a double, so the sine
        // is taken of that exact value at run time instead of being folded beforehand.
        const volatile double angle = 0.1 * wave;
        const double s = std::sin(angle);
        EXPECT_EQ(w->enemy_bullets[0].wave, wave);
        EXPECT_EQ(w->enemy_bullets[0].x, (300.0 + 1.75) - (s * -2.5) * 1.5);
        EXPECT_EQ(w->enemy_bullets[0].y, (200.0 + -2.5) + (s * 1.75) * 1.5);
    }
}

TEST(EnemyBulletFlight, RemovalBoundsUseTheTruncatedPosition) {
    struct Case {
        double x, y;
        bool stays;
    };
    // Truncation toward zero widens each edge by almost a pixel: -0.5 counts as 0 and 800.999 as
    // 800, both inside, while -1.0 and 801.0 are the first values outside.
    const Case cases[] = {
        {-0.5, 300, true},   {-1.0, 300, false},   {800.999, 300, true}, {801.0, 300, false},
        {400, -0.999, true}, {400, -1.0, false},   {400, 600.9, true},   {400, 601.0, false},
        {0.0, 0.0, true},    {800.0, 600.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto w = fresh_world();
        // Start one step away: the test happens after the flight step.
        put_enemy_bullet(*w, 0, c.x - 1.0, c.y - 2.0, 1.0, 2.0);
        int32_t lives = 3;
        // With the ship at (-1000, -1000) no bullet near the field can hit, so a cleared slot can
        // only mean removal at an edge.
        fly_enemy_bullets(*w, -1000, -1000, lives);
        EXPECT_EQ(w->enemy_bullets[0].active, c.stays ? 1 : 0);
    }
}

TEST(EnemyBulletFlight, PositionsBeyondInt32OrNaN) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        double x, y;
        bool stays;
    };
    // Out-of-range values saturate, so infinities and huge numbers land far outside the field and
    // are removed. 2147483648.0 and -2147483649.0 are the first whole numbers past either int32
    // limit.
    const Case cases[] = {
        {nan, 300, true},           {300, nan, true},    {nan, nan, true},  // trunc gives 0
        {inf, 300, false},          {-inf, 300, false},  {300, inf, false},
        {300, -inf, false},         {4e9, 300, false},   {-3e9, 300, false},
        {2147483648.0, 300, false}, {300, 1e300, false}, {300, -2147483649.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto w = fresh_world();
        put_enemy_bullet(*w, 0, c.x, c.y);  // at rest
        int32_t lives = 3;
        fly_enemy_bullets(*w, -1000, -1000, lives);
        EXPECT_EQ(w->enemy_bullets[0].active, c.stays ? 1 : 0);
        // Leaving the field must not cost a life.
        EXPECT_EQ(lives, 3);
    }

    // A NaN position counts as (0, 0), which lies in a box around (-20, -10).
    auto w = fresh_world();
    put_enemy_bullet(*w, 0, nan, nan);
    int32_t lives = 3;
    fly_enemy_bullets(*w, -20, -10, lives);
    // The offsets from the ship are 0 + 20 = 20 and 0 + 10 = 10, both within the box.
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(w->enemy_bullets[0].active, 0);
}

TEST(EnemyBulletFlight, HitBoxAroundTheShip) {
    const int32_t px = 200, py = 300;
    struct Case {
        int32_t dx, dy;
        bool hits;
    };
    // The box takes offsets 6 to 34 in x and 3 to 17 in y, both ends included.
    const Case cases[] = {{5, 10, false}, {6, 10, true}, {34, 10, true}, {35, 10, false},
                          {20, 2, false}, {20, 3, true}, {20, 17, true}, {20, 18, false},
                          {6, 3, true},   {34, 17, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "+" << c.dx << ",+" << c.dy);
        auto w = fresh_world();
        // The fractions prove that the truncated position is compared: at dx 5 the bullet is at
        // 205.75, which counts as 205 and misses, though 5.75 itself lies beyond 5.
        put_enemy_bullet(*w, 0, px + c.dx + 0.75, py + c.dy + 0.5);  // at rest
        int32_t lives = 3;
        fly_enemy_bullets(*w, px, py, lives);
        EXPECT_EQ(lives, c.hits ? 2 : 3);
        EXPECT_EQ(w->enemy_bullets[0].active, c.hits ? 0 : 1);
        // The hit starts 60 ticks of invulnerability, and the flight step does not count them down
        // itself, so the full 60 is still there.
        EXPECT_EQ(w->p_invincible, c.hits ? 60 : 0);
    }
}

TEST(EnemyBulletFlight, HitBoxEdgesInFractionsOfAPixel) {
    // The player at (-30, -10): the box is -25 < ix <= 4, -8 < iy <= 7, and
    // positions just above -1 truncate to 0, inside it.
    struct Case {
        double x, y;
        bool hits;
    };
    // 4.999 counts as 4, an offset of 34, and 7.999 as 7, an offset of 17, the last ones that hit;
    // 5.0 and 8.0 give 35 and 18 and miss.
    const Case cases[] = {{-0.5, -0.5, true},
                          {4.999, 7.999, true},
                          {5.0, 0.0, false},
                          {0.0, 8.0, false},
                          {-0.999, 7.5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto w = fresh_world();
        put_enemy_bullet(*w, 0, c.x, c.y);  // at rest
        int32_t lives = 3;
        fly_enemy_bullets(*w, -30, -10, lives);
        EXPECT_EQ(lives, c.hits ? 2 : 3);
    }
}

TEST(EnemyBulletFlight, HitBoxAtTheFieldEdgesAndTheInt32Limits) {
    const int32_t kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case {
        int32_t px, py;
        double x, y;
        bool hits;
    };
    // The first pair shows that the field edge is tested before the box: 801 is removed although
    // its offset of 11 would hit. In the last rows a ship coordinate plus the box size, or a
    // bullet position minus the ship's, leaves the int32 range; this must read as a miss.
    const Case cases[] = {
        {790, 590, 800.5, 600.5, true}, {790, 590, 801.0, 600.5, false},
        {-34, -17, 0.5, 0.5, true},     {-35, -17, 0.5, 0.5, false},
        {kMax, 0, 400.0, 10.0, false},  {kMax - 10, 0, 400.0, 10.0, false},
        {kMin, kMin, 0.0, 0.0, false},  {0, kMax, 10.0, 10.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " " << c.x << "," << c.y);
        auto w = fresh_world();
        // The bullet among others that stay, in one block of slots.
        for (int slot = 0; slot < 8; ++slot) put_enemy_bullet(*w, slot, 400.0, 300.0 + slot);
        // Overwrites one of the eight bullets just placed, so the total is still eight before the
        // flight.
        put_enemy_bullet(*w, 5, c.x, c.y);
        int32_t lives = 3;
        fly_enemy_bullets(*w, c.px, c.py, lives);
        EXPECT_EQ(lives, c.hits ? 2 : 3);
        // Seven remain after either a hit or a removal. The x test alone suffices for removals
        // because 800.5, which would stay, is used only in a row that hits.
        EXPECT_EQ(count_enemy_bullets(*w), c.hits || c.x > 800.0 ? 7 : 8);
    }
}

TEST(EnemyBulletFlight, OneHitPerTickAndNoneWhileInvulnerable) {
    // Bullets fly several slots at a time: the pairs lie in one pack, in one
    // block of slots, across blocks and across words of slots.
    struct Case {
        int first, second;
    };
    const Case cases[] = {{3, 8},   {0, 1},  {2, 5},   {1, 7},    {7, 8},
                          {15, 16}, {5, 60}, {63, 64}, {126, 127}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.second);
        auto w = fresh_world();
        // Both bullets lie in the box, at offsets (20, 10) and (21, 11), so only the slot order
        // decides which one hits.
        put_enemy_bullet(*w, c.first, 220.0, 310.0);
        put_enemy_bullet(*w, c.second, 221.0, 311.0);
        int32_t lives = 0;
        fly_enemy_bullets(*w, 200, 300, lives);
        // Lives are not held at zero; the count simply goes from 0 to -1.
        EXPECT_EQ(lives, -1);
        EXPECT_EQ(w->enemy_bullets[c.first].active, 0);
        EXPECT_EQ(w->enemy_bullets[c.second].active, 1);

        // The last tick of invulnerability protects like any other, and the bullet flies through
        // instead of being used up.
        w->p_invincible = 1;
        fly_enemy_bullets(*w, 200, 300, lives);
        EXPECT_EQ(lives, -1);
        EXPECT_EQ(w->enemy_bullets[c.second].active, 1);
    }
}

TEST(EnemyBulletFlight, HitsAndRemovalsAmongBulletsInOneBlock) {
    // Slot 1 leaves the field and cannot hit, slot 2 flies on, slot 3 hits,
    // slot 4 would hit but passes over, slot 6 wobbles onto the ship too late.
    auto w = fresh_world();
    put_enemy_bullet(*w, 1, 798.0, 310.0, 3.0, 0.0);
    put_enemy_bullet(*w, 2, 100.0, 100.0, 1.0, 1.0);
    put_enemy_bullet(*w, 3, 219.0, 309.0, 1.0, 1.0);
    put_enemy_bullet(*w, 4, 222.0, 312.0);
    // The wobble brings this one to about (218.8, 304), inside the box, but slot 3 has already
    // made the ship invulnerable.
    put_enemy_bullet(*w, 6, 220.0, 300.0, 0.0, 4.0, 1);
    int32_t lives = 3;
    fly_enemy_bullets(*w, 200, 300, lives);
    EXPECT_EQ(lives, 2);
    // Exactly slots 1 and 3 are cleared; the bullets that passed over the ship stay active.
    const int32_t active[] = {0, 0, 1, 0, 1, 0, 1, 0};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(w->enemy_bullets[slot].active, active[slot]) << slot;
    }
    EXPECT_EQ(w->enemy_bullets[2].x, 101.0);
    EXPECT_EQ(w->enemy_bullets[6].wave, 2);
}

TEST(EnemyBulletFlight, ABulletLeavingTheFieldCannotHit) {
    auto w = fresh_world();
    // At (10, 605) the offsets from the ship are 10 and 15, so testing the box before the field
    // edge would cost a life here.
    put_enemy_bullet(*w, 0, 10.0, 595.0, 0.0, 10.0);  // ends at y 605, inside the box
    int32_t lives = 3;
    fly_enemy_bullets(*w, 0, 590, lives);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(w->enemy_bullets[0].active, 0);
}

TEST(EnemyBulletFlight, OnlyActiveOneFlies) {
    // Slots that do not fly keep their fields bit for bit beside ones that do.
    auto w = fresh_world();
    const double nan = std::nan("7");
    // This slot lies in the box of the ship at (0, 0), so an active value of 2 must prevent the
    // hit as well as the flight.
    w->enemy_bullets[0] = brumvik::Enemybullet{2, 10.0, 10.0, 1.0, 1.0, 0};
    put_enemy_bullet(*w, 1, 50.0, 60.0, 1.0, 1.0);
    w->enemy_bullets[2] = brumvik::Enemybullet{0, -0.0, nan, 1.0, 1.0, 3};
    // Outside the field, yet not cleared: edge removal applies only to slots with active 1.
    w->enemy_bullets[5] = brumvik::Enemybullet{-1, 900.0, 700.0, 1.0, 1.0, 0};
    int32_t lives = 3;
    fly_enemy_bullets(*w, 0, 0, lives);
    EXPECT_EQ(w->enemy_bullets[0].x, 10.0);
    EXPECT_EQ(w->enemy_bullets[0].active, 2);
    EXPECT_EQ(w->enemy_bullets[1].x, 51.0);
    EXPECT_TRUE(std::signbit(w->enemy_bullets[2].x));
    const double y = w->enemy_bullets[2].y;
    // NaN never compares equal and -0.0 equals 0.0, so the bytes and the sign bit are compared to
    // notice a slot that was rewritten.
    EXPECT_EQ(std::memcmp(&y, &nan, sizeof y), 0);
    EXPECT_EQ(w->enemy_bullets[2].wave, 3);
    EXPECT_EQ(w->enemy_bullets[5].x, 900.0);
    EXPECT_EQ(w->enemy_bullets[5].active, -1);
}

TEST(PlayerBulletHits, HitBoxAroundTheEnemy) {
    struct Case {
        int32_t dx, dy;
        bool hits;
    };
    // The box takes offsets -7 to 37 in x and 1 to 19 in y, both ends included.
    const Case cases[] = {{-7, 10, true}, {37, 10, true}, {-8, 10, false}, {38, 10, false},
                          {15, 0, false}, {15, 1, true},  {15, 19, true},  {15, 20, false},
                          {-7, 19, true}, {37, 1, true},  {15, -1, false}};
    // In the field, and beyond it, where the coarse map's border cells hold
    // enemies and bullets alike.
    const int32_t places[][2] = {{300, 200}, {-500, 2000}, {1200, -300}};
    for (const auto &place : places) {
        const int32_t ex = place[0], ey = place[1];
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << ex << "," << ey << " + " << c.dx << "," << c.dy);
            auto w = fresh_world();
            Enemy enemies[1] = {enemy_at(ex, ey)};
            put_player_bullet(*w, 0, 1, ex + c.dx, ey + c.dy);
            int32_t score = 0;
            hit_enemies(*w, enemies, 1, score);
            EXPECT_EQ(enemies[0].active, c.hits ? 0 : 1);
            EXPECT_EQ(score, c.hits ? 100 : 0);
            EXPECT_EQ(w->player_bullets[0].kind, c.hits ? 0 : 1);
        }
    }
}

TEST(PlayerBulletHits, ABulletDestroysTheLowestSlotItOverlaps) {
    auto w = fresh_world();
    Enemy enemies[4] = {enemy_at(0, 0), enemy_at(300, 200), enemy_at(600, 0), enemy_at(305, 195)};
    w->move_timers[1] = 33;
    // The offsets are (10, 5) from slot 1 and (5, 10) from slot 3, so both enemies are in reach
    // and the lower slot wins.
    put_player_bullet(*w, 10, 1, 310, 205);
    put_player_bullet(*w, 20, 1, 310, 205);  // the next bullet finds slot 3
    put_player_bullet(*w, 30, 1, 310, 205);  // and nothing is left for this one
    int32_t score = 5;
    hit_enemies(*w, enemies, 4, score);
    EXPECT_EQ(enemies[1].active, 0);
    EXPECT_EQ(enemies[3].active, 0);
    // Two enemies at 100 each on top of the starting 5; the score is added to, not set.
    EXPECT_EQ(score, 205);
    EXPECT_EQ(w->player_bullets[10].kind, 0);
    EXPECT_EQ(w->player_bullets[20].kind, 0);
    EXPECT_EQ(w->player_bullets[30].kind, 1);
    EXPECT_EQ(w->move_timers[1], 33);  // not reset by a hit
}

TEST(PlayerBulletHits, NeighbouringSlotsHitInSlotOrderAndTheRestAreSensed) {
    // Slots 4 to 9 lie in two packs of slots; 5 to 8 all fly into both boxes.
    // A NaN step moves a bullet by 0 too, but only the exact rule knows it.
    for (const double first_step : {0.0, std::nan("")}) {
        SCOPED_TRACE(first_step);
        auto w = fresh_world();
        Enemy enemies[2] = {enemy_at(300, 200), enemy_at(305, 195)};
        put_player_bullet(*w, 4, 1, 500, 300, first_step);
        // One step up takes these to y 205, inside both boxes. Slot 5 destroys enemy 0, slot 6
        // finds enemy 1, and slots 7 and 8 have nothing left to hit.
        for (int slot = 5; slot <= 8; ++slot) put_player_bullet(*w, slot, 1, 310, 215);
        put_player_bullet(*w, 9, 2, 100, 300);
        int32_t score = 0;
        brumvik::SensedBullets sensed;
        brumvik::fly_and_hit(*w, enemies, 2, 0, score, sensed);
        EXPECT_EQ(score, 200);
        EXPECT_EQ(enemies[0].active, 0);
        EXPECT_EQ(enemies[1].active, 0);
        const int32_t kinds[] = {1, 0, 0, 1, 1, 2};
        for (int slot = 4; slot <= 9; ++slot) {
            EXPECT_EQ(w->player_bullets[slot].kind, kinds[slot - 4]);
        }
        // The survivors' sensing points, 12 px above them, in slot order.
        ASSERT_EQ(sensed.count, 4);
        // Slot 7, for example, flies from 215 to 205 and is sensed at 193; slot 9 also weaves,
        // from 100 to 98.
        const double sx[] = {500, 310, 310, 98}, sy[] = {278, 193, 193, 278};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sensed.sx[i], sx[i]);
            EXPECT_EQ(sensed.sy[i], sy[i]);
        }
    }
}

TEST(PlayerBulletHits, OnlyEnemiesWithActiveOneCanBeHit) {
    for (int32_t active : {2, -1, 0}) {
        SCOPED_TRACE(active);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(300, 200)};
        enemies[0].active = active;
        // At offset (10, 5) this bullet would destroy an active enemy, so only the active value
        // can save it.
        put_player_bullet(*w, 0, 1, 310, 205);
        int32_t score = 0;
        hit_enemies(*w, enemies, 1, score);
        EXPECT_EQ(enemies[0].active, active);
        EXPECT_EQ(w->player_bullets[0].kind, 1);
        EXPECT_EQ(score, 0);
    }
}

TEST(PlayerBulletHits, HitsUseThePositionAfterFlight) {
    struct Case {
        const char *name;
        int32_t enemy_y, bullet_y;
        bool hits;
    };
    const Case cases[] = {
        {"flies into the box", 200, 225, true},       // 225 misses, 215 hits
        {"flies out of the box", 200, 205, false},    // 205 hits, 195 misses
        {"removed at the top first", -15, 5, false},  // -5 would hit
        {"far below the field", 4985, 5000, true},    // no bottom edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(300, c.enemy_y)};
        put_player_bullet(*w, 0, 1, 310, c.bullet_y);
        int32_t score = 0, lives = 3;
        // The whole object update runs here, so the order of flight, removal at the top and hits
        // is tested together, which the hit rule alone cannot show.
        brumvik::update_game_objects(*w, {enemies, 1, 0, 0, 500, 0}, score, lives);
        EXPECT_EQ(score, c.hits ? 100 : 0);
        EXPECT_EQ(enemies[0].active, c.hits ? 0 : 1);
    }
}

}  // namespace
