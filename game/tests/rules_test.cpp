// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The current rules beside the first: fair deaths (cleared bullets, a return
// to the start, a longer shield), the bomb, chains and extends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"
#include "script_of.h"

namespace brumvik::game {
namespace {

GameConfig under(int32_t rules, uint64_t seed = 1) {
    GameConfig config{seed, 0};
    config.rules = rules;
    return config;
}

bool has(const Game &game, Event::Kind kind) {
    for (const Event &e : game.events())
        if (e.kind == kind) return true;
    return false;
}

int enemy_bullets_within(const View &v, int32_t x, int32_t y, double radius) {
    int n = 0;
    for (size_t i = 0; i < v.eb_active.size(); ++i)
        n += v.eb_active[i] != 0 && std::hypot(v.eb_x[i] - x, v.eb_y[i] - y) < radius - 1;
    return n;
}

// A ship that never moves nor fires, on the default campaign: the frames at
// which it loses each life.
std::vector<int64_t> still_ship_hits(int32_t rules, uint64_t seed) {
    Game game(default_campaign(), under(rules, seed));
    std::vector<int64_t> hits;
    while (game.step(0) && game.view().tick < 60 * 60 * 10) {
        const View &v = game.view();
        for (const Event &e : game.events()) {
            if (e.kind != Event::Kind::PlayerHit) continue;
            hits.push_back(v.tick);
            if (rules == kFirstRules || v.lives <= 0) continue;
            // Back at the start, away and shielded, nothing left near where it was hit.
            EXPECT_EQ(enemy_bullets_within(v, e.x + 20, e.y + 10, kDeathClearRadius - 25), 0);
            EXPECT_TRUE(v.px == kStartX && v.py == kStartY);
            EXPECT_EQ(v.respawn, kRespawnFrames);
            EXPECT_EQ(v.invincible, kRespawnFrames + kShieldFrames);
            EXPECT_EQ(v.bombs, kBombsPerLife);
        }
        if (has(game, Event::Kind::Respawned)) {
            EXPECT_EQ(v.respawn, 0);
            EXPECT_EQ(enemy_bullets_within(v, kStartX, kStartY, kRespawnClearRadius - 20), 0);
        }
    }
    return hits;
}

TEST(FairDeaths, AStillShipLosesItsLivesFarApartUnderTheCurrentRules) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        const std::vector<int64_t> first = still_ship_hits(kFirstRules, seed);
        const std::vector<int64_t> now = still_ship_hits(kCurrentRules, seed);
        ASSERT_GE(first.size(), 3u);
        ASSERT_GE(now.size(), 3u);
        for (size_t i = 1; i < now.size(); ++i)
            EXPECT_GE(now[i] - now[i - 1], kRespawnFrames + kShieldFrames) << "seed " << seed;
        EXPECT_GT(now[2], first[2]);
        std::printf("seed %llu: a still ship's three lives last %.1f s (first rules %.1f s)\n",
                    static_cast<unsigned long long>(seed), static_cast<double>(now[2]) / 60,
                    static_cast<double>(first[2]) / 60);
    }
}

// A turret above the ship that fires rings of eight.
constexpr const char *kTurret = "spawn move=13 ai=0 shot=0 x=380 y=200\nwait 100000\n";

TEST(Bomb, ClearsEveryEnemyBulletOncePerLifeOnThePressAlone) {
    Game game(script_of(kTurret), under(kCurrentRules));
    while (game.view().eb_active == View{}.eb_active) game.step(0);
    ASSERT_EQ(game.view().bombs, 1);
    game.step(kInputBomb);
    ASSERT_TRUE(has(game, Event::Kind::Bomb));
    EXPECT_GT(game.events().front().slot, 0) << "bullets cleared";
    EXPECT_EQ(game.view().bombs, 0);
    EXPECT_GE(game.view().invincible, kBombShieldFrames - 1);
    // Held, then pressed again and again: no second bomb in this life.
    int f = 0;
    for (; game.view().lives == kStartLives && f < 20000; ++f) {
        game.step(f < 100 ? kInputBomb : (f % 2) * kInputBomb);
        ASSERT_FALSE(has(game, Event::Kind::Bomb)) << "frame " << f;
    }
    ASSERT_EQ(game.view().lives, kStartLives - 1) << "the turret's rings reach the ship";
    EXPECT_EQ(game.view().bombs, 1) << "a new life, a new bomb";
    while (game.view().respawn > 0) game.step(kInputBomb * (game.view().tick % 2));
    game.step(0);
    game.step(kInputBomb);
    EXPECT_TRUE(has(game, Event::Kind::Bomb));
    // Under the first rules the bit does nothing.
    Game first(script_of(kTurret), under(kFirstRules));
    for (int f = 0; f < 60; ++f) first.step(f % 2 ? kInputBomb : 0);
    EXPECT_EQ(first.view().bombs, 0);
    for (const Event &e : first.events()) EXPECT_NE(e.kind, Event::Kind::Bomb);
}

// Still targets, one after another in the ship's column, shot as they come.
constexpr const char *kColumn = "spawn move=0 ai=0 shot=0 x=372 y=300 count=400 every=9\nwait 1\n";

TEST(Chains, RaiseWhatAKillIsWorthAndExtendsWinLives) {
    Game game(script_of(kColumn), under(kCurrentRules));
    int64_t kills = 0, expected_score = 0;
    int32_t extends = 0;
    while (kills < 300 && game.view().tick < 20000) {
        game.step(kInputFire | kInputWeaponTwin);
        for (const Event &e : game.events()) {
            if (e.kind == Event::Kind::Destroyed) {
                ++kills;
                const int64_t multiplier =
                    std::min<int64_t>(1 + kills / kKillsPerMultiplier, kMostMultiplier);
                expected_score += kKillScore * multiplier;
            }
            if (e.kind == Event::Kind::Extend) ++extends;
            ASSERT_NE(e.kind, Event::Kind::ChainBroken) << "kills come every few frames";
        }
        ASSERT_EQ(game.view().score, expected_score) << "kill " << kills;
    }
    ASSERT_EQ(kills, 300);
    EXPECT_EQ(game.view().multiplier, kMostMultiplier);
    // 20000, 60000, 120000, then every 100000.
    const int64_t score = game.view().score;
    const int32_t won = (score >= 20000) + (score >= 60000) + (score >= 120000) +
                        static_cast<int32_t>(score >= 120000 ? (score - 120000) / 100000 : 0);
    EXPECT_EQ(extends, won);
    EXPECT_EQ(game.view().lives, kStartLives + won);

    // Idle for longer than a chain lasts: it breaks, and the next kill is worth 100.
    for (int f = 0; f < kChainFrames + 1; ++f) game.step(0);
    EXPECT_EQ(game.view().multiplier, 1);
    EXPECT_EQ(game.view().chain, 0);
}

TEST(Chains, TheFirstRulesScoreEveryKillAtAHundred) {
    Game game(script_of(kColumn), under(kFirstRules));
    for (int f = 0; f < 3000; ++f) game.step(kInputFire | kInputWeaponTwin);
    EXPECT_GT(game.counts().total_destroyed(), 100);
    EXPECT_EQ(game.view().score, 100 * game.counts().total_destroyed());
    EXPECT_EQ(game.view().lives, kStartLives);
}

TEST(Rewinds, StepsBackInARowAreOneRewindAndACopyKeepsThem) {
    Game game(default_campaign(), GameConfig{5, 0});
    std::vector<GameSnapshot> frames(200);
    for (GameSnapshot &s : frames) {
        game.save(&s);
        game.step(kInputFire);
    }
    for (int back = 1; back <= 30; ++back) ASSERT_TRUE(game.rewind(frames[200 - back]));
    for (int f = 0; f < 10; ++f) game.step(0);
    ASSERT_TRUE(game.rewind(frames[150]));
    EXPECT_EQ(game.rewinds(), (std::vector<int64_t>{200, 180}));
    EXPECT_EQ(Game(game).rewinds(), game.rewinds());
    game.restore(frames[10]);  // a replay's seek is no rewind
    EXPECT_EQ(game.rewinds().size(), 2u);
    game.restart(GameConfig{5, 0});
    EXPECT_TRUE(game.rewinds().empty());
}

}  // namespace
}  // namespace brumvik::game
