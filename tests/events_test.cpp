// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What a tick reports it did: enemies destroyed, rammed and escaped, the hit
// on the ship and the enemy bullets fired, against the state it left; and the
// host's own actions (cleared bullets, a set shield) beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_world.h"

namespace {

using namespace testing_support;

// Default ship position for the ticks. Tests that want a collision put an enemy or a bullet at or
// near these numbers, so moving the ship means moving those too.
constexpr int32_t kPx = 380, kPy = 500;

// Holds what the library leaves to its caller: the enemy records, the score and the lives. They
// persist from one run to the next, so a test can tick repeatedly and compare the state before and
// after.
struct Tick {
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    int32_t score = 0, lives = 3;

    // Runs one tick at difficulty 0 and then asks the world for its events. The getter has to come
    // after the update, because it reports on the tick that has just run.
    BrumvikTickEvents run(World &w, int32_t n = BRUMVIK_MAX_ENEMIES, int32_t px = kPx,
                          int32_t py = kPy) {
        BrumvikUpdateGameObjects(&w, enemies, n, 0, px, py, &score, &lives, BRUMVIK_WEAPON_SPREAD);
        BrumvikTickEvents events;
        std::memset(&events, 0x5a, sizeof events);  // every field must be written
        BrumvikGetTickEvents(&w, &events);
        return events;
    }
};

// Compares field by field, so two entries are equal only when slot, cause, bullet and both
// coordinates agree.
bool same_gone(const BrumvikEnemyGone &a, const BrumvikEnemyGone &b) {
    return a.slot == b.slot && a.cause == b.cause && a.bullet == b.bullet && a.x == b.x &&
           a.y == b.y;
}

TEST(TickEvents, NameEachEnemyGoneWithItsCauseInTheOrderTheyWent) {
    auto w = fresh_world();
    Tick t;
    // Two kills by two bullets, slots 3 and 7 (flown 10 px up into the boxes),
    // an enemy on the ship and one beyond the right-hand cull line.
    t.enemies[2] = enemy_at(100, 100);
    t.enemies[5] = enemy_at(300, 100);
    t.enemies[8] = enemy_at(kPx, kPy);
    t.enemies[11] = enemy_at(950, 300);
    // Bullet 7 flies from y 125 to 115 before the hit test, which is why the expected entry for
    // enemy 2 says (110, 115).
    put_player_bullet(*w, 7, 1, 110, 125);
    put_player_bullet(*w, 3, 1, 310, 125);
    const BrumvikTickEvents e = t.run(*w);

    // Fields are slot, cause, bullet, x, y. A destroyed entry carries the bullet's position at
    // impact, (310, 115) and not the enemy's (300, 100). The escaped entry carries the enemy's own
    // position, and entries without a bullet use -1. Kills come first, then the ramming and the
    // escape.
    const BrumvikEnemyGone expected[] = {
        {5, BRUMVIK_GONE_DESTROYED, 3, 310, 115},  // lower bullet slots hit first
        {2, BRUMVIK_GONE_DESTROYED, 7, 110, 115},
        {8, BRUMVIK_GONE_RAMMED, -1, kPx, kPy},
        {11, BRUMVIK_GONE_ESCAPED, -1, 950, 300},
    };
    ASSERT_EQ(e.gone_count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_gone(e.gone[i], expected[i])) << "entry " << i;
    // The buffer was filled with 0x5a before the call, so a zero here shows that the getter also
    // writes the entries past gone_count.
    for (int i = 4; i < BRUMVIK_MAX_ENEMIES; ++i) EXPECT_EQ(e.gone[i].slot, 0) << "zeroed";
    EXPECT_EQ(e.ship_hit, BRUMVIK_SHIP_HIT_BY_ENEMY);
    EXPECT_EQ(e.ship_hit_by, 8);
    EXPECT_EQ(e.ship_hit_x, kPx);
    EXPECT_EQ(e.ship_hit_y, kPy);
    // Two kills at 100 points each. The rammed and the escaped enemy add nothing, and the ramming
    // costs one of the three lives.
    EXPECT_EQ(t.score, 200);
    EXPECT_EQ(t.lives, 2);
    for (int slot : {2, 5, 8, 11}) EXPECT_EQ(t.enemies[slot].active, 0);
}

TEST(TickEvents, NameTheBulletThatHitTheShipAndCountTheBulletsFired) {
    auto w = fresh_world();
    Tick t;
    // With the ship at (380, 500) the box is 385 < x <= 414 and 502 < y <= 517, so both bullets
    // lie inside it. The lower slot is tested first and takes the life.
    put_enemy_bullet(*w, 9, 400.7, 510.2);   // inside px + 5 < x <= px + 34, py + 2 < y <= py + 17
    put_enemy_bullet(*w, 12, 401.0, 511.0);  // passes over: the ship is invulnerable by then
    t.enemies[0] = enemy_at(100, 100, 13, 0, 0);  // a ring of 8, due this tick
    t.enemies[0].shot_timer = 1;
    t.enemies[1] = enemy_at(200, 100, 13, 0, 4);  // a fan of 5, not yet due
    const BrumvikTickEvents e = t.run(*w);

    EXPECT_EQ(e.gone_count, 0);
    EXPECT_EQ(e.ship_hit, BRUMVIK_SHIP_HIT_BY_BULLET);
    EXPECT_EQ(e.ship_hit_by, 9);
    // The bullet's position 400.7, 510.2 is reported as whole pixels with the fraction dropped.
    EXPECT_EQ(e.ship_hit_x, 400);
    EXPECT_EQ(e.ship_hit_y, 510);
    EXPECT_EQ(t.lives, 2);
    EXPECT_EQ(e.enemy_bullets_fired, 8);
    // Bullet 9 was used up by the hit, bullet 12 is still flying, and the ring added 8.
    EXPECT_EQ(count_enemy_bullets(*w), 1 + 8);

    // Fire cut short by full slots counts only the bullets placed.
    fill_enemy_bullets(*w);
    // Only slots 0 and 1 are free, so 2 of the ring's 8 bullets find a place. The ship is moved to
    // (0, 0) for this tick, away from the enemies.
    w->enemy_bullets.active[0] = w->enemy_bullets.active[1] = 0;
    t.enemies[0].shot_timer = 1;
    const BrumvikTickEvents full = t.run(*w, BRUMVIK_MAX_ENEMIES, 0, 0);
    EXPECT_EQ(full.enemy_bullets_fired, 2);
    EXPECT_EQ(full.ship_hit, BRUMVIK_SHIP_UNHURT);
    EXPECT_EQ(full.ship_hit_by, -1);
}

TEST(TickEvents, ReportNothingBeforeATickAfterARestartOrALoadAndIgnoreNull) {
    auto w = fresh_world();
    BrumvikTickEvents e;
    std::memset(&e, 0x5a, sizeof e);
    BrumvikGetTickEvents(w.get(), &e);
    EXPECT_EQ(e.gone_count, 0);
    EXPECT_EQ(e.ship_hit, BRUMVIK_SHIP_UNHURT);
    EXPECT_EQ(e.ship_hit_by, -1);
    EXPECT_EQ(e.enemy_bullets_fired, 0);
    BrumvikHostActions h;
    std::memset(&h, 0x5a, sizeof h);
    BrumvikGetHostActions(w.get(), &h);
    EXPECT_EQ(h.enemy_bullets_cleared, 0);
    EXPECT_EQ(h.invincible_set, -1);
    BrumvikGetHostActions(w.get(), nullptr);
    BrumvikGetHostActions(nullptr, &h);

    std::vector<unsigned char> save(BrumvikGetSaveSize());
    ASSERT_EQ(BrumvikSaveWorld(w.get(), save.data(), save.size()), BRUMVIK_OK);
    auto busy_tick = [&w] {
        Tick t;
        t.enemies[0] = enemy_at(kPx, kPy);
        return t.run(*w);
    };
    ASSERT_EQ(busy_tick().gone_count, 1);
    BrumvikInitGameSession(w.get());
    BrumvikGetTickEvents(w.get(), &e);
    EXPECT_EQ(e.gone_count, 0);
    EXPECT_EQ(e.ship_hit, BRUMVIK_SHIP_UNHURT);

    ASSERT_EQ(busy_tick().gone_count, 1);
    ASSERT_EQ(BrumvikLoadWorld(w.get(), save.data(), save.size()), BRUMVIK_OK);
    BrumvikGetTickEvents(w.get(), &e);
    EXPECT_EQ(e.gone_count, 0);
    EXPECT_EQ(e.ship_hit, BRUMVIK_SHIP_UNHURT);

    const BrumvikTickEvents before = e;
    BrumvikGetTickEvents(nullptr, &e);
    EXPECT_EQ(std::memcmp(&before, &e, sizeof e), 0);
    BrumvikGetTickEvents(w.get(), nullptr);  // must not crash
}

TEST(HostActions, ClearEnemyBulletsWithinARadiusEdgeIncludedOrAll) {
    auto w = fresh_world();
    // Distances from (300, 300): 0, 49.9, 50 (the edge), 50.1, and a diagonal
    // 30-40-50 one; a free slot inside the radius is not counted.
    put_enemy_bullet(*w, 0, 300.0, 300.0);
    put_enemy_bullet(*w, 1, 349.9, 300.0);
    put_enemy_bullet(*w, 2, 300.0, 250.0);
    put_enemy_bullet(*w, 3, 249.9, 300.0, 1.5, -2.5, 3);
    put_enemy_bullet(*w, 5, 330.0, 340.0);
    w->enemy_bullets.active[4] = 0;
    w->enemy_bullets.x[4] = 300.0;
    w->enemy_bullets.y[4] = 300.0;
    EXPECT_EQ(BrumvikClearEnemyBullets(w.get(), 300, 300, 50), 4);
    EXPECT_EQ(count_enemy_bullets(*w), 1);
    const brumvik::Enemybullet kept = w->enemy_bullets[3];
    EXPECT_TRUE(kept.active == 1 && kept.x == 249.9 && kept.vx == 1.5 && kept.wave == 3);

    put_enemy_bullet(*w, 9, 780.0, 10.0);
    EXPECT_EQ(BrumvikClearEnemyBullets(w.get(), 300, 300, 0), 0);
    EXPECT_EQ(BrumvikClearEnemyBullets(w.get(), 0, 0, -1), 2);  // negative: all
    EXPECT_EQ(count_enemy_bullets(*w), 0);
    EXPECT_EQ(BrumvikClearEnemyBullets(nullptr, 0, 0, -1), 0);

    BrumvikHostActions h;
    BrumvikGetHostActions(w.get(), &h);
    EXPECT_EQ(h.enemy_bullets_cleared, 6);  // every call since the last tick
    EXPECT_EQ(h.invincible_set, -1);
    Tick t;
    t.run(*w);
    BrumvikGetHostActions(w.get(), &h);
    EXPECT_EQ(h.enemy_bullets_cleared, 0);  // a new tick reports only its own
}

TEST(HostActions, SetInvincibleHeldToItsRangeShieldsTheShipAndSurvivesASave) {
    auto w = fresh_world();
    const struct {
        int32_t asked, set;
    } cases[] = {{-5, 0}, {0, 0}, {240, 240}, {BRUMVIK_MAX_INVINCIBLE_TICKS + 1,
                                                BRUMVIK_MAX_INVINCIBLE_TICKS}};
    BrumvikHostActions h;
    for (const auto &c : cases) {
        BrumvikSetInvincible(w.get(), c.asked);
        BrumvikGetHostActions(w.get(), &h);
        EXPECT_EQ(w->p_invincible, c.set) << c.asked;
        EXPECT_EQ(h.invincible_set, c.set) << c.asked;
    }
    BrumvikSetInvincible(nullptr, 5);  // must not crash

    // A long shield lasts through hits that a plain one would not, then ends.
    BrumvikSetInvincible(w.get(), 240);
    std::vector<unsigned char> save(BrumvikGetSaveSize());
    ASSERT_EQ(BrumvikSaveWorld(w.get(), save.data(), save.size()), BRUMVIK_OK);
    auto loaded = fresh_world();
    ASSERT_EQ(BrumvikLoadWorld(loaded.get(), save.data(), save.size()), BRUMVIK_OK);
    EXPECT_EQ(loaded->p_invincible, 240);
    Tick t;
    BrumvikTickEvents e{};
    int32_t px = kPx, py = kPy, cooldown = 0;
    int tick = 0;
    for (; t.lives == 3 && tick < 400; ++tick) {
        BrumvikMovePlayerAndShoot(loaded.get(), 0, &px, &py, 6, &cooldown, 0);
        put_enemy_bullet(*loaded, 0, kPx + 20, kPy + 10);  // inside the hit box
        e = t.run(*loaded);
    }
    EXPECT_EQ(tick, 240);  // hit on the tick whose move brought the counter to 0
    EXPECT_EQ(e.ship_hit, BRUMVIK_SHIP_HIT_BY_BULLET);
    BrumvikGetHostActions(loaded.get(), &h);
    EXPECT_EQ(h.invincible_set, -1);
    EXPECT_EQ(loaded->p_invincible, BRUMVIK_INVINCIBLE_TICKS);
}

// A long busy game: every tick's events account exactly for the enemies that
// went, the score and the lives.
TEST(TickEvents, AccountForEveryChangeOfAGamesState) {
    auto w = fresh_world();
    BrumvikSeedRandom(w.get(), 7);
    Tick t;
    int32_t px = kPx, py = kPy, cooldown = 0;
    int kills = 0, rams = 0, escapes = 0, fired = 0;
    for (int tick = 0; tick < 6000; ++tick) {
        // A new enemy is ordered every ninth tick, with its type, pattern and place derived from
        // i. For tick 9, i is 1 and the position is (93, 39). The different moduli keep the
        // combinations changing.
        if (tick % 9 == 0) {
            const int32_t i = tick / 9;
            BrumvikOrderSpawnEnemy(w.get(), t.enemies, BRUMVIK_MAX_ENEMIES, i % 9, i % 17,
                                   40 + (53 * i) % 720, 10 + (29 * i) % 400, i % 8);
        }
        // Fire is held throughout. The ship sweeps 40 ticks left and 40 right, 150 up and 150
        // down, and the weapon changes every 200 ticks.
        const int32_t keys = BRUMVIK_KEY_FIRE |
                             (tick % 80 < 40 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT) |
                             (tick % 300 < 150 ? BRUMVIK_KEY_UP : BRUMVIK_KEY_DOWN);
        BrumvikMovePlayerAndShoot(w.get(), keys, &px, &py, 4, &cooldown, tick / 200 % 3);
        // This copy must follow the spawn order and precede the tick. Taken earlier, it would miss
        // an enemy that spawns and goes in the same pass.
        Enemy before[BRUMVIK_MAX_ENEMIES];
        std::memcpy(before, t.enemies, sizeof before);
        const int32_t score = t.score, lives = t.lives;
        const BrumvikTickEvents e = t.run(*w, BRUMVIK_MAX_ENEMIES, px, py);

        bool went[BRUMVIK_MAX_ENEMIES] = {};
        int destroyed = 0;
        for (int i = 0; i < e.gone_count; ++i) {
            const BrumvikEnemyGone &g = e.gone[i];
            // No slot may be reported twice in one tick. The same array is compared with the enemy
            // records further down.
            ASSERT_FALSE(went[g.slot]) << "tick " << tick << ": slot " << g.slot << " twice";
            went[g.slot] = true;
            destroyed += g.cause == BRUMVIK_GONE_DESTROYED;
            kills += g.cause == BRUMVIK_GONE_DESTROYED;
            rams += g.cause == BRUMVIK_GONE_RAMMED;
            escapes += g.cause == BRUMVIK_GONE_ESCAPED;
            ASSERT_EQ(g.bullet >= 0, g.cause == BRUMVIK_GONE_DESTROYED);
            if (g.cause == BRUMVIK_GONE_DESTROYED) ASSERT_EQ(before[g.slot].active, 1);
            // The record of an escaped enemy keeps its last position after it is deactivated, so
            // the event can be checked against it.
            if (g.cause == BRUMVIK_GONE_ESCAPED) {
                ASSERT_TRUE(t.enemies[g.slot].x == g.x && t.enemies[g.slot].y == g.y);
            }
        }
        // Works in both directions: a slot that emptied without an event fails, and so does an
        // event for a slot that did not empty.
        for (int s = 0; s < BRUMVIK_MAX_ENEMIES; ++s) {
            ASSERT_EQ(went[s], before[s].active != 0 && t.enemies[s].active == 0)
                << "tick " << tick << " slot " << s;
        }
        ASSERT_EQ(t.score - score, 100 * destroyed) << "tick " << tick;
        // A tick costs at most one life, however many things touch the ship.
        ASSERT_EQ(lives - t.lives, e.ship_hit != BRUMVIK_SHIP_UNHURT ? 1 : 0) << "tick " << tick;
        if (e.ship_hit == BRUMVIK_SHIP_HIT_BY_ENEMY) {
            ASSERT_TRUE(went[e.ship_hit_by]);
        }
        fired += e.enemy_bullets_fired;
        // Refilled only after the checks above, since the next tick takes its own starting value.
        // This lets the game run through all 6000 ticks.
        if (t.lives < 1) t.lives = 3;
    }
    // The game above must have exercised every kind of event.
    EXPECT_GT(kills, 20);
    EXPECT_GT(rams, 0);
    EXPECT_GT(escapes, 20);
    EXPECT_GT(fired, 100);
}

}  // namespace
