// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The library's promises where the game's rules are silent: NULL pointers,
// n_enemies above 24 and int32 overflow from host values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "saturate.h"
#include "test_world.h"

namespace {

using namespace testing_support;

// ---- NULL pointers ---------------------------------------------------------

std::vector<unsigned char> bytes_of(const BrumvikWorld *w) {
    std::vector<unsigned char> out(sizeof(BrumvikWorld));
    std::memcpy(out.data(), w, out.size());
    return out;
}

// A world with something in every part of its state.
std::unique_ptr<World> busy_world() {
    auto w = fresh_world();
    put_player_bullet(*w, 0, 1, 300, 300, 1.0);
    put_enemy_bullet(*w, 0, 200.0, 200.0, 1.0, 1.0);
    w->move_timers[0] = 5;
    w->p_invincible = 7;
    brumvik::seed_random(w->random, 1);
    return w;
}

TEST(NullArguments, PlayerCallChangesNothing) {
    auto w = busy_world();
    const auto before = bytes_of(w.get());
    int32_t px = 900, py = 900, cooldown = 0;
    BrumvikMovePlayerAndShoot(w.get(), BRUMVIK_KEY_FIRE, nullptr, &py, 5, &cooldown, 0);
    BrumvikMovePlayerAndShoot(w.get(), BRUMVIK_KEY_FIRE, &px, nullptr, 5, &cooldown, 0);
    BrumvikMovePlayerAndShoot(w.get(), BRUMVIK_KEY_FIRE, &px, &py, 5, nullptr, 0);
    BrumvikMovePlayerAndShoot(nullptr, BRUMVIK_KEY_FIRE, &px, &py, 5, &cooldown, 0);
    EXPECT_EQ(px, 900);
    EXPECT_EQ(py, 900);
    EXPECT_EQ(cooldown, 0);
    EXPECT_EQ(bytes_of(w.get()), before);
}

TEST(NullArguments, TickChangesNothing) {
    auto w = busy_world();
    const auto before = bytes_of(w.get());
    Enemy enemies[1] = {enemy_at(300, 300, 3, 0, 1)};
    enemies[0].shot_timer = 1;
    const Enemy enemy_before = enemies[0];
    int32_t score = 10, lives = 3;
    BrumvikUpdateGameObjects(w.get(), nullptr, 1, 0, 300, 300, &score, &lives, 0);
    BrumvikUpdateGameObjects(w.get(), enemies, 1, 0, 300, 300, nullptr, &lives, 0);
    BrumvikUpdateGameObjects(w.get(), enemies, 1, 0, 300, 300, &score, nullptr, 0);
    BrumvikUpdateGameObjects(nullptr, enemies, 1, 0, 300, 300, &score, &lives, 0);
    EXPECT_EQ(bytes_of(w.get()), before);
    EXPECT_TRUE(same_enemy(enemies[0], enemy_before));
    EXPECT_EQ(score, 10);
    EXPECT_EQ(lives, 3);
}

TEST(NullArguments, SessionCallsChangeNothing) {
    auto w = busy_world();
    const auto before = bytes_of(w.get());
    Enemy enemies[1] = {};
    BrumvikOrderSpawnEnemy(w.get(), nullptr, 1, 0, 1, 5, 5, 0);
    BrumvikOrderSpawnEnemy(nullptr, enemies, 1, 0, 1, 5, 5, 0);
    BrumvikInitGameSession(nullptr);
    BrumvikSeedRandom(nullptr, 3);
    BrumvikDestroyWorld(nullptr);
    EXPECT_EQ(bytes_of(w.get()), before);
    EXPECT_EQ(enemies[0].active, 0);
    EXPECT_EQ(BrumvikInitWorld(nullptr, 1 << 20), nullptr);
}

TEST(NullArguments, RenderWithAnyNullWritesNoArray) {
    auto w = busy_world();
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    for (int missing = -1; missing < 7; ++missing) {
        SCOPED_TRACE(missing);
        int32_t invincible = kUntouched;
        std::array<std::array<int32_t, BRUMVIK_MAX_BULLETS>, 6> arrays;
        for (auto &a : arrays) a.fill(kUntouched);
        int32_t *p[7] = {&invincible};
        for (int i = 0; i < 6; ++i) p[i + 1] = arrays[i].data();
        if (missing >= 0) p[missing] = nullptr;
        BrumvikGetRenderData(missing < 0 ? nullptr : w.get(), p[0], p[1], p[2], p[3], p[4], p[5],
                             p[6]);
        EXPECT_EQ(invincible, kUntouched);
        for (const auto &a : arrays) {
            for (int32_t v : a) ASSERT_EQ(v, kUntouched);
        }
    }
}

TEST(NullArguments, ClassicEntryPointsChangeNothing) {
    InitGameSession();
    SeedRandom(4);
    int32_t px = 100, py = 100, cooldown = 0, score = 0, lives = 3;
    MovePlayerAndShoot(BRUMVIK_KEY_FIRE, &px, &py, 5, &cooldown, 0);  // three bullets in flight
    const auto before = bytes_of(&brumvik::classic_world);
    Enemy enemies[1] = {};
    OrderSpawnEnemy(nullptr, 1, 0, 1, 0, 0, 0);
    MovePlayerAndShoot(BRUMVIK_KEY_FIRE, nullptr, &py, 5, &cooldown, 0);
    MovePlayerAndShoot(BRUMVIK_KEY_FIRE, &px, nullptr, 5, &cooldown, 0);
    MovePlayerAndShoot(BRUMVIK_KEY_FIRE, &px, &py, 5, nullptr, 0);
    UpdateGameObjects(nullptr, 1, 0, px, py, &score, &lives, 0);
    UpdateGameObjects(enemies, 1, 0, px, py, nullptr, &lives, 0);
    UpdateGameObjects(enemies, 1, 0, px, py, &score, nullptr, 0);
    int32_t invincible = -1;
    GetRenderData(&invincible, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(invincible, -1);
    EXPECT_EQ(bytes_of(&brumvik::classic_world), before);
    EXPECT_EQ(cooldown, 12);
    InitGameSession();
}

// ---- More than 24 enemy slots ----------------------------------------------

// Records after the first 24 that would be destroyed, moved, counted or hurt
// the player if the library looked at them.
void plant_sentinels(Enemy *records, int from, int to) {
    for (int i = from; i < to; ++i) {
        records[i] = Enemy{1, 300, 300, 3, 1000, 1000, 1, 3, 0};
    }
}

TEST(TooManyEnemies, OnlyTheFirst24SlotsAreUsed) {
    constexpr int kRecords = 40;
    Enemy records[kRecords];
    for (int i = 0; i < 24; ++i) records[i] = enemy_at(600, 20 * i, 0);  // all taken, still
    plant_sentinels(records, 24, kRecords);
    std::vector<Enemy> sentinel_copy(records + 24, records + kRecords);

    auto w = fresh_world();
    brumvik::seed_random(w->random, 8);
    put_player_bullet(*w, 0, 1, 310, 315);  // would hit, and threaten, a sentinel
    const brumvik::Random random_before = w->random;
    int32_t score = 0, lives = 3;
    BrumvikOrderSpawnEnemy(w.get(), records, 1000, 0, 1, 5, 5, 0);
    for (int tick = 0; tick < 3; ++tick) {
        BrumvikUpdateGameObjects(w.get(), records, 1000, 0, 300, 300, &score, &lives, 0);
    }
    for (int i = 24; i < kRecords; ++i) EXPECT_TRUE(same_enemy(records[i], sentinel_copy[i - 24]));
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(w->p_invincible, 0);  // the next word after the 24 tick counters
    EXPECT_EQ(count_enemy_bullets(*w), 0);
    EXPECT_EQ(std::memcmp(random_before.s, w->random.s, sizeof random_before.s), 0);
    for (int32_t t : w->move_timers) EXPECT_EQ(t, 3);
}

#if defined(__linux__)
// The 25th record would lie on a page that cannot be touched.
TEST(TooManyEnemies, NothingPastThe24thRecordIsRead) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto *base = static_cast<unsigned char *>(map);
    ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
    Enemy *records = reinterpret_cast<Enemy *>(base + page - 24 * sizeof(Enemy));

    for (int i = 0; i < 24; ++i) records[i] = Enemy{};
    auto w = fresh_world();
    brumvik::seed_random(w->random, 8);
    for (int i = 0; i < 24; ++i) {
        BrumvikOrderSpawnEnemy(w.get(), records, INT32_MAX, /*ai_type=*/i % 8, 3, 20 * i, 200, 0);
    }
    BrumvikOrderSpawnEnemy(w.get(), records, INT32_MAX, 1, 3, 5, 5, 0);     // full: scans all 24
    for (int i = 0; i < 24; ++i) put_player_bullet(*w, i, 1, 20 * i, 240);  // threats for all
    int32_t score = 0, lives = 3;
    for (int tick = 0; tick < 30; ++tick) {
        BrumvikUpdateGameObjects(w.get(), records, INT32_MAX, 0, 380, 500, &score, &lives, 0);
    }
    EXPECT_GE(w->move_timers[23], 1);
    munmap(map, 2 * page);
}
#endif

// ---- int32 overflow from host values saturates ------------------------------

TEST(Saturation, Int32SumsAndDifferencesStopAtTheLimits) {
    struct Case {
        int32_t a, b, sum, difference;
    };
    const Case cases[] = {
        {5, -7, -2, 12},
        {INT32_MAX, 1, INT32_MAX, INT32_MAX - 1},
        {INT32_MIN, -1, INT32_MIN, INT32_MIN + 1},
        {INT32_MAX, INT32_MAX, INT32_MAX, 0},
        {INT32_MIN, INT32_MIN, INT32_MIN, 0},
        {INT32_MIN, 1, INT32_MIN + 1, INT32_MIN},
        {0, INT32_MIN, INT32_MIN, INT32_MAX},
        {-1, INT32_MIN, INT32_MIN, INT32_MAX},
        {INT32_MAX, -1, INT32_MAX - 1, INT32_MAX},
        {-2, INT32_MAX, INT32_MAX - 2, INT32_MIN},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(brumvik::sat_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(brumvik::sat_sub(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

TEST(Saturation, DoubleToInt32TruncatesAndStopsAtTheLimits) {
    struct Case {
        double v;
        int32_t want;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.9, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e300, INT32_MAX},
        {INFINITY, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-INFINITY, INT32_MIN},
        {NAN, 0},
        {-NAN, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(brumvik::trunc_to_int32(c.v), c.want) << c.v;
        EXPECT_EQ(brumvik::trunc_to_int32_slowly(c.v), c.want) << c.v;
    }
}

TEST(Saturation, Int32ToDoubleGivesTheConversionsBits) {
    auto same_bits = [](int32_t v) {
        const double got = brumvik::exact_double(v), want = static_cast<double>(v);
        return std::memcmp(&got, &want, sizeof got) == 0;  // +0, never -0
    };
    for (int32_t v : {INT32_MIN, INT32_MIN + 1, -65536, -1, 0, 1, 65535, INT32_MAX - 1, INT32_MAX}) {
        EXPECT_TRUE(same_bits(v)) << v;
    }
    for (int64_t v = INT32_MIN; v <= INT32_MAX; v += 65521) {  // a prime stride across the range
        ASSERT_TRUE(same_bits(static_cast<int32_t>(v))) << v;
    }
}

TEST(Saturation, PlayerMovement) {
    struct Case {
        int32_t keys, px, py, speed, want_x, want_y;
    };
    const Case cases[] = {
        {BRUMVIK_KEY_RIGHT, 100, 100, INT32_MAX, 760, 100},
        {BRUMVIK_KEY_LEFT, 100, 100, INT32_MIN, 760, 100},
        {BRUMVIK_KEY_LEFT, 100, 100, INT32_MAX, 0, 100},
        {BRUMVIK_KEY_UP, 100, 100, INT32_MIN, 100, 570},
        {BRUMVIK_KEY_DOWN, 100, 570, INT32_MAX, 100, 570},
        {BRUMVIK_KEY_DOWN, 100, 100, INT32_MIN, 100, 0},
        {BRUMVIK_KEY_RIGHT, INT32_MAX, 0, 10, 760, 0},
        {BRUMVIK_KEY_LEFT, INT32_MIN, INT32_MIN, 10, 0, 0},
        {BRUMVIK_KEY_LEFT | BRUMVIK_KEY_RIGHT, INT32_MIN + 5, 0, 10, 0, 0},
        {BRUMVIK_KEY_UP | BRUMVIK_KEY_DOWN, 0, INT32_MAX - 5, 10, 0, 570},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " px " << c.px << " py " << c.py
                                        << " speed " << c.speed);
        auto w = fresh_world();
        int32_t px = c.px, py = c.py, cooldown = 0;
        BrumvikMovePlayerAndShoot(w.get(), c.keys, &px, &py, c.speed, &cooldown, 0);
        EXPECT_EQ(px, c.want_x);
        EXPECT_EQ(py, c.want_y);
    }
}

TEST(Saturation, ContactNearTheLimits) {
    struct Case {
        int32_t px, py, ex, ey;
        bool touches;
    };
    const Case cases[] = {
        {INT32_MAX - 10, 300, INT32_MAX - 5, 300, true},
        {INT32_MAX, 300, INT32_MAX, 300, true},
        {INT32_MIN + 10, 300, INT32_MIN, 300, true},
        {300, INT32_MAX - 3, 300, INT32_MAX, true},
        {300, INT32_MIN, 300, INT32_MIN + 19, true},
        {300, INT32_MIN, 300, INT32_MIN + 20, false},
        {INT32_MAX, 300, 800, 300, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.px << "," << c.py);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(c.ex, c.ey)};
        put_player_bullet(*w, 0, 1, 400, 300);
        put_enemy_bullet(*w, 0, 400.0, 300.0);
        int32_t score = 0, lives = 3;
        BrumvikUpdateGameObjects(w.get(), enemies, 1, 0, c.px, c.py, &score, &lives, 0);
        EXPECT_EQ(lives, c.touches ? 2 : 3);
        EXPECT_EQ(score, 0);
    }
}

TEST(Saturation, ScoreAndLivesStopAtTheLimits) {
    auto w = fresh_world();
    Enemy enemies[2] = {enemy_at(300, 200), enemy_at(500, 200)};
    put_player_bullet(*w, 0, 1, 310, 215);
    put_player_bullet(*w, 1, 1, 510, 215);
    put_enemy_bullet(*w, 0, 420.0, 510.0);
    int32_t score = INT32_MAX - 150, lives = INT32_MIN;
    BrumvikUpdateGameObjects(w.get(), enemies, 2, 0, 400, 500, &score, &lives, 0);
    EXPECT_EQ(score, INT32_MAX);
    EXPECT_EQ(lives, INT32_MIN);
    EXPECT_EQ(enemies[0].active, 0);
    EXPECT_EQ(enemies[1].active, 0);
}

TEST(Saturation, ReloadAndSpeedForExtremeDifficulty) {
    struct Case {
        int32_t difficulty, reload;
    };
    for (const Case c : {Case{INT32_MAX, 30}, Case{INT32_MIN, INT32_MAX}, Case{214748365, 30},
                         Case{-214748357, INT32_MAX}}) {
        SCOPED_TRACE(c.difficulty);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(300, 100, 13, 0, 1)};
        enemies[0].shot_timer = 1;
        int32_t score = 0, lives = 3;
        BrumvikUpdateGameObjects(w.get(), enemies, 1, c.difficulty, 300, 500, &score, &lives, 0);
        EXPECT_EQ(enemies[0].shot_timer, c.reload);
        const double s = c.difficulty * 0.5 + 8.0;
        EXPECT_NEAR(w->enemy_bullets[0].vy, s * 1.2, std::fabs(s) * 1e-3);
    }
}

TEST(Saturation, EnemyPositionsNearTheLimits) {
    auto w = fresh_world();
    Enemy enemies[3] = {enemy_at(INT32_MAX - 5, 100, 13, 0, /*file of three*/ 5),
                        enemy_at(100, INT32_MIN + 5, 13), enemy_at(INT32_MAX, INT32_MAX, 13)};
    enemies[0].vx = 100000;
    enemies[0].shot_timer = 1;
    enemies[1].vy = -100000;
    enemies[2].vx = INT32_MAX;
    enemies[2].vy = INT32_MAX;
    int32_t score = 0, lives = 3;
    BrumvikUpdateGameObjects(w.get(), enemies, 3, 0, 400, 500, &score, &lives, 0);
    EXPECT_EQ(enemies[0].x, INT32_MAX);
    EXPECT_EQ(enemies[1].y, INT32_MIN);
    EXPECT_EQ(enemies[2].x, INT32_MAX);
    EXPECT_EQ(enemies[2].y, INT32_MAX);
    for (const Enemy &e : enemies) EXPECT_EQ(e.active, 0);  // culled
    // The muzzle stops at the limit; the file behind it lies beyond, and the
    // render copy stops at the limit too.
    EXPECT_EQ(w->enemy_bullets[0].x, 2147483647.0);
    EXPECT_EQ(w->enemy_bullets[0].y, 120.0);
    EXPECT_GT(w->enemy_bullets[2].x, 2147483647.0 + 70);
    const Render r = render_of(w.get());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.eb_x[k], INT32_MAX);
}

TEST(Saturation, PatternsAimAcrossTheWholeRange) {
    struct Case {
        int32_t pattern, t, x, px, want_vx;
    };
    const Case cases[] = {
        {12, 30, -100, INT32_MAX, 600},  // px - x beyond INT32_MAX
        {12, 30, 100, INT32_MIN, -600}, {15, 50, -50, INT32_MAX, 400},
        {15, 50, 50, INT32_MIN, -400},  {2, 5, INT32_MIN, INT32_MAX, 350},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pattern " << c.pattern << " x " << c.x << " px " << c.px);
        auto w = fresh_world();
        Enemy enemies[1] = {enemy_at(c.x, 200, c.pattern)};
        w->move_timers[0] = c.t - 1;
        int32_t score = 0, lives = 3;
        BrumvikUpdateGameObjects(w.get(), enemies, 1, 0, c.px, 200, &score, &lives, 0);
        EXPECT_EQ(enemies[0].vx, c.want_vx);
    }
}

TEST(Saturation, TimersStopAtTheLimits) {
    auto w = fresh_world();
    Enemy enemies[1] = {enemy_at(300, 100, 16, 0, 1)};
    enemies[0].shot_timer = INT32_MIN;
    w->move_timers[0] = INT32_MAX;
    int32_t score = 0, lives = 3;
    BrumvikUpdateGameObjects(w.get(), enemies, 1, 0, 400, 500, &score, &lives, 0);
    EXPECT_EQ(w->move_timers[0], INT32_MAX);
    EXPECT_EQ(enemies[0].vy, 30);  // INT32_MAX % 60 is 7: drifting down
    EXPECT_EQ(enemies[0].shot_timer, 80);
    EXPECT_EQ(count_enemy_bullets(*w), 1);
}

TEST(Saturation, EvasionWithAPlayerAtTheLimits) {
    for (int32_t ai : {5, 7}) {
        for (int32_t py : {INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << "ai " << ai << " py " << py);
            auto w = fresh_world();
            brumvik::seed_random(w->random, 1);
            Enemy enemies[1] = {enemy_at(400, 200, 0, ai)};
            w->move_timers[0] = 249;  // profile 7 aims above the player
            put_player_bullet(*w, 0, 1, 400, 250);
            int32_t score = 0, lives = 3;
            BrumvikUpdateGameObjects(w.get(), enemies, 1, 0, INT32_MIN, py, &score, &lives, 0);
            // Every rating sinks far below the floor: only the blend of rest remains.
            EXPECT_EQ(enemies[0].vx, 0);
            EXPECT_EQ(enemies[0].vy, 0);
        }
    }
}

}  // namespace
