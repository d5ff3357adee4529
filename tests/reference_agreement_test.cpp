// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The library's fast tick against its plain loop-by-loop reference path, on
// worlds of the same type: seeded games with every behaviour in play must
// agree exactly in everything a host can observe, after every call, and in
// what each tick reports it did.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "evasion.h"
#include "reference.h"
#include "scenes.h"
#include "state.h"

namespace {

using scenes::LibraryGame;
using scenes::Picture;
using scenes::ReferenceGame;

template <class A, class B> bool same_events(A &a, B &b) {
    BrumvikTickEvents ea, eb;
    BrumvikGetTickEvents(a.world(), &ea);
    BrumvikGetTickEvents(b.world(), &eb);
    return std::memcmp(&ea, &eb, sizeof ea) == 0;
}

// Both games side by side, fed identical calls.
struct Pair {
    LibraryGame lib;
    ReferenceGame base;
    Enemy lib_enemies[BRUMVIK_MAX_ENEMIES] = {};
    Enemy base_enemies[BRUMVIK_MAX_ENEMIES] = {};
    int32_t lib_score = 0, base_score = 0, lib_lives = 3, base_lives = 3;

    void seed(uint64_t s) {
        lib.seed(s);
        base.seed(s);
    }
    void init() {
        lib.init();
        base.init();
    }
    void spawn(int32_t n, int32_t ai, int32_t pattern, int32_t x, int32_t y, int32_t shot) {
        lib.spawn(lib_enemies, n, ai, pattern, x, y, shot);
        base.spawn(base_enemies, n, ai, pattern, x, y, shot);
    }
    void move(int32_t keys, int32_t &px, int32_t &py, int32_t speed, int32_t &cooldown,
              int32_t shot_type) {
        int32_t bx = px, by = py, bc = cooldown;
        lib.move(keys, &px, &py, speed, &cooldown, shot_type);
        base.move(keys, &bx, &by, speed, &bc, shot_type);
        ASSERT_EQ(px, bx);
        ASSERT_EQ(py, by);
        ASSERT_EQ(cooldown, bc);
    }
    void tick(int32_t n, int32_t difficulty, int32_t px, int32_t py, int32_t shot_type) {
        lib.tick(lib_enemies, n, difficulty, px, py, &lib_score, &lib_lives, shot_type);
        base.tick(base_enemies, n, difficulty, px, py, &base_score, &base_lives, shot_type);
    }

    // Everything observable: the render copy, the enemy records, score, lives.
    ::testing::AssertionResult agree() const {
        Picture a, b;
        a.take(lib);
        b.take(base);
        if (std::memcmp(&a, &b, sizeof a) != 0)
            return ::testing::AssertionFailure() << "render copy";
        if (std::memcmp(lib_enemies, base_enemies, sizeof lib_enemies) != 0) {
            for (int32_t j = 0; j < BRUMVIK_MAX_ENEMIES; ++j) {
                const Enemy &l = lib_enemies[j], &r = base_enemies[j];
                if (std::memcmp(&l, &r, sizeof l) != 0) {
                    return ::testing::AssertionFailure()
                           << "enemy " << j << ": library (" << l.x << ", " << l.y << ") v ("
                           << l.vx << ", " << l.vy << "), reference (" << r.x << ", " << r.y
                           << ") v (" << r.vx << ", " << r.vy << ")";
                }
            }
        }
        if (lib_score != base_score) return ::testing::AssertionFailure() << "score";
        if (lib_lives != base_lives) return ::testing::AssertionFailure() << "lives";
        if (!same_events(lib, base)) return ::testing::AssertionFailure() << "events";
        return ::testing::AssertionSuccess();
    }
};

// A small host-side generator, so the script needs no draws of the library's.
struct HostDice {
    uint64_t state;
    int32_t next(int32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int32_t>((state >> 33) % static_cast<uint64_t>(bound));
    }
};

// A long seeded game through every behaviour: all movement patterns and
// evasion profiles and shot patterns (with out-of-range numbers too), all
// weapons, every difficulty, enemies that only the host marks (active 2),
// contact and culling, hits on both sides, and restarts.
void play_everything(uint64_t seed, int32_t frames) {
    Pair g;
    g.seed(seed);
    g.init();
    HostDice dice{seed};
    int32_t px = 380, py = 500, cooldown = 0, shot_type = 0, difficulty = 0;
    int32_t evading_turns = 0;
    for (int32_t f = 0; f < frames; ++f) {
        if (f % 1500 == 1499) g.init();
        if (f % 60 == 0) shot_type = dice.next(4) - (f % 600 == 0 ? 1 : 0);  // -1..3 now and then
        if (f % 200 == 0) difficulty = dice.next(12);
        const int32_t n = f % 700 < 650 ? BRUMVIK_MAX_ENEMIES : dice.next(24);
        if (f % 3 == 0) {
            const int32_t ai = dice.next(10) - 1;       // -1..8
            const int32_t pattern = dice.next(19) - 1;  // -1..17
            const int32_t shot = dice.next(10) - 1;     // -1..8
            const int32_t x = dice.next(3) == 0 ? px + dice.next(60) - 30 : dice.next(800);
            const int32_t y = dice.next(4) == 0 ? py - 150 + dice.next(60) : dice.next(300) - 20;
            g.spawn(n, ai, pattern, x, y, shot);
        }
        if (f % 97 == 0) {
            const int32_t j = dice.next(BRUMVIK_MAX_ENEMIES);
            if (g.lib_enemies[j].active != 0)
                g.lib_enemies[j].active = g.base_enemies[j].active = 2;
        }
        const int32_t keys = dice.next(32);
        ASSERT_NO_FATAL_FAILURE(g.move(keys | (f % 5 == 0 ? 0 : BRUMVIK_KEY_FIRE), px, py,
                                       1 + dice.next(8), cooldown, shot_type));
        for (int32_t j = 0; j < n; ++j) {
            const Enemy &e = g.lib_enemies[j];
            evading_turns +=
                e.active != 0 && e.ai_type != 0 && brumvik::senses_threat(*g.lib.world(), e);
        }
        g.tick(n, difficulty, px, py, shot_type);
        ASSERT_TRUE(g.agree()) << "seed " << seed << ", frame " << f;
    }
    // The script really reached the costly and the rare paths.
    EXPECT_GT(g.lib_score, 0);
    EXPECT_LT(g.lib_lives, 3);
    EXPECT_GT(evading_turns, frames / 2);
}

TEST(ReferenceAgreement, SeededGamesWithEveryBehaviourAgreeAfterEveryCall) {
    for (uint64_t seed : {1ull, 20240611ull, 0xDEADBEEFull}) {
        ASSERT_NO_FATAL_FAILURE(play_everything(seed, 6000));
    }
}

// The benchmarks' two scenes: the costliest tick (24 threatened profile-3
// enemies in a crowd, both arrays full) and typical play, run on from their
// start for a while.
template <template <class> class Scene> void play_scene(int32_t frames) {
    LibraryGame lib;
    ReferenceGame base;
    Scene<LibraryGame> a;
    Scene<ReferenceGame> b;
    a.build(lib, 7);
    b.build(base, 7);
    for (int32_t f = 0; f < frames; ++f) {
        if constexpr (std::is_same_v<Scene<LibraryGame>, scenes::WorstScene<LibraryGame>>) {
            a.tick(lib);
            b.tick(base);
        } else {
            a.step(lib);
            b.step(base);
        }
        Picture pa, pb;
        pa.take(lib);
        pb.take(base);
        ASSERT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "frame " << f;
        ASSERT_EQ(std::memcmp(a.enemies, b.enemies, sizeof a.enemies), 0) << "frame " << f;
        ASSERT_EQ(a.score, b.score);
        ASSERT_EQ(a.lives, b.lives);
        ASSERT_TRUE(same_events(lib, base)) << "frame " << f;
    }
}

TEST(ReferenceAgreement, BenchmarkScenesAgree) {
    ASSERT_NO_FATAL_FAILURE(play_scene<scenes::WorstScene>(300));
    ASSERT_NO_FATAL_FAILURE(play_scene<scenes::TypicalScene>(3000));
}

// The distance tests compare squared distances with the smallest double whose
// root reaches 35 or 50; around that point each must say what the root says.
TEST(ReferenceAgreement, SquaredThresholdsDecideAsTheRootDoes) {
    const struct {
        double radius, below;
    } cases[] = {{35.0, brumvik::kCloseBulletSquaredBelow}, {50.0, brumvik::kCrowdSquaredBelow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        double smallest = c.radius * c.radius;
        while (std::sqrt(std::nextafter(smallest, 0.0)) >= c.radius) {
            smallest = std::nextafter(smallest, 0.0);
        }
        EXPECT_EQ(c.below, smallest);
        double q = c.below;
        for (int32_t i = 0; i < 64; ++i) q = std::nextafter(q, 0.0);
        for (int32_t i = 0; i < 128; ++i, q = std::nextafter(q, 1e300)) {
            EXPECT_EQ(q < c.below, std::sqrt(q) < c.radius) << std::hexfloat << q;
        }
    }
}

// One evasion step on many small crowded scenes, bullets and other enemies
// scattered within a few dozen pixels of the enemy (where the 35 and 50 px
// tests and the choice of the nearest point are decided), also far out
// toward the int32 limits: the fast and the plain step move alike.
TEST(ReferenceAgreement, EvasionStepsAgreeOnCrowdedScenes) {
    auto lib = std::make_unique<BrumvikWorld>();
    auto base = std::make_unique<BrumvikWorld>();
    HostDice dice{99};
    const int32_t origins[][2] = {
        {400, 200}, {0, 0}, {2147480000, -2147480000}, {-2147483000, 2147483000}};
    for (int32_t scene = 0; scene < 4000; ++scene) {
        *lib = BrumvikWorld{};
        *base = BrumvikWorld{};
        brumvik::seed_random(lib->random, static_cast<uint64_t>(scene));
        brumvik::seed_random(base->random, static_cast<uint64_t>(scene));
        const int32_t *origin = origins[scene % 4];
        const int32_t spread = 10 + dice.next(70);
        const int32_t bullets = 1 + dice.next(scene % 3 == 0 ? 128 : 12);
        for (int32_t i = 0; i < bullets; ++i) {
            const int32_t slot = dice.next(BRUMVIK_MAX_BULLETS);
            const int32_t kind = dice.next(5) - 1;  // -1..3: some not in play
            const int32_t x = origin[0] + dice.next(2 * spread + 1) - spread;
            const int32_t y = origin[1] + 12 + dice.next(2 * spread + 1) - spread;
            lib->player_bullets[slot] = {kind, x, y, 0.0};
            base->player_bullets[slot] = {kind, x, y, 0.0};
        }
        Enemy a[BRUMVIK_MAX_ENEMIES] = {}, b[BRUMVIK_MAX_ENEMIES] = {};
        const int32_t n = 1 + dice.next(BRUMVIK_MAX_ENEMIES);
        for (int32_t j = 0; j < n; ++j) {
            a[j].active = dice.next(4);  // 0..3: free, hittable or only marked
            a[j].x = origin[0] + dice.next(2 * spread + 1) - spread;
            a[j].y = origin[1] + dice.next(2 * spread + 1) - spread;
            a[j].vx = dice.next(601) - 300;
            a[j].vy = dice.next(601) - 300;
            a[j].ai_type = dice.next(10) - 1;
            b[j] = a[j];
        }
        const int32_t slot = dice.next(n);
        const int32_t t = 1 + dice.next(600);
        const int32_t px = origin[0] + dice.next(401) - 200, py = origin[1] + dice.next(401);
        brumvik::evade(*lib, a, n, slot, t, px, py);
        brumvik::reference::evade(*base, b, n, slot, t, px, py);
        ASSERT_EQ(a[slot].vx, b[slot].vx) << "scene " << scene;
        ASSERT_EQ(a[slot].vy, b[slot].vy) << "scene " << scene;
        ASSERT_EQ(std::memcmp(lib->random.s, base->random.s, sizeof lib->random.s), 0);
    }
}

}  // namespace
