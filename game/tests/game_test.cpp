// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"
#include "script_of.h"

namespace brumvik::game {
namespace {

int active_count(const View &v) {
    return static_cast<int>(std::count_if(v.enemies.begin(), v.enemies.end(),
                                          [](const Enemy &e) { return e.active != 0; }));
}

// Still targets far from the player: pattern 0 keeps its zero velocity and never fires.
constexpr const char *kStill = "move=0 ai=0 shot=0";

TEST(GameScript, SpawnsFollowersOnTheirTicksWhileTheScriptGoesOn) {
    Game game(script_of(std::string("spawn ") + kStill +
                        " x=100 y=50 count=3 every=5 dx=50 dy=10\n"
                        "wait 7\n"
                        "difficulty +2\n"
                        "spawn " +
                        kStill + " x=600 y=60\n"),
              GameConfig{1, 1});
    EXPECT_EQ(active_count(game.view()), 1) << "the script runs before the first frame";
    std::vector<int> counts;
    for (int i = 0; i < 10; ++i) {
        game.step(0);
        counts.push_back(active_count(game.view()));
    }
    //  tick:                    1  2  3  4  5  6  7  8  9 10
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 2, 2, 3, 3, 3, 4}));
    const View &v = game.view();
    EXPECT_EQ(v.difficulty, 3);
    EXPECT_EQ(v.enemies[1].x, 150);
    EXPECT_EQ(v.enemies[1].y, 60);
    EXPECT_EQ(v.enemies[2].x, 600) << "the command after the wait comes before the last follower";
    EXPECT_EQ(v.enemies[3].x, 200);
    EXPECT_EQ(v.enemies[3].y, 70);
}

TEST(GameScript, WavesRepeatsAndDifficultyChanges) {
    Game game(script_of("difficulty 5\n"
                        "repeat 3\n"
                        "  wave Round\n"
                        "  difficulty -1\n"
                        "  wait 2\n"
                        "end\n"
                        "wave Last\n"
                        "wait 100\n"),
              GameConfig{1, 0});
    EXPECT_EQ(game.view().wave, 1);
    EXPECT_EQ(game.view().difficulty, 4);
    for (int i = 0; i < 6; ++i) game.step(0);
    EXPECT_EQ(game.view().wave, 4);
    EXPECT_EQ(game.view().wave_name, "Last");
    EXPECT_EQ(game.view().difficulty, 2);
    EXPECT_EQ(game.counts().waves, 4);
}

TEST(GameScript, ARaiseWithAMaximumStopsThereAndLeavesAHigherDifficultyAlone) {
    const char *text = "repeat 5\n  difficulty +1 max=13\n  wait 1\nend\nwait 100\n";
    const struct { int32_t start, end; } cases[] = {{10, 13}, {0, 5}, {13, 13}, {20, 20}};
    for (const auto &c : cases) {
        Game game(script_of(text), GameConfig{1, c.start});
        for (int i = 0; i < 10; ++i) game.step(0);
        EXPECT_EQ(game.view().difficulty, c.end) << "from " << c.start;
    }
}

// Where and when each enemy of a game's first 200 frames appeared.
std::vector<std::array<int64_t, 3>> spawns(const Script &script, uint64_t seed) {
    Game game(script, GameConfig{seed, 0});
    std::vector<std::array<int64_t, 3>> out;
    for (int f = 0; f <= 200; ++f) {
        for (const Event &e : game.events())
            if (e.kind == Event::Kind::Spawned) out.push_back({game.view().tick, e.x, e.y});
        if (!game.step(0)) break;
    }
    return out;
}

TEST(GameScript, VariationsMoveTheFormationShuffleItsPlacesAndVaryItsTiming) {
    const std::string formation =
        std::string("spawn ") + kStill + " x=100 y=50 count=5 every=20 dx=100";
    const Script plain = script_of(formation + "\nwait 1000\n");
    const Script varied = script_of(formation + " jx=30 jy=10 jt=6 shuffle=1\nwait 1000\n");
    EXPECT_EQ(spawns(plain, 1), spawns(plain, 2)) << "no variation asked, none made";
    std::set<std::vector<std::array<int64_t, 3>>> seen;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const auto s = spawns(varied, seed);
        ASSERT_EQ(s.size(), 5u);
        EXPECT_EQ(s, spawns(varied, seed)) << "the same seed varies the same way";
        seen.insert(s);
        // One offset for the whole formation; its places, in some order.
        std::vector<int64_t> places;
        for (size_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(s[k][2], s[0][2]) << "one y offset";
            EXPECT_LE(std::abs(s[k][2] - 50), 10);
            places.push_back(s[k][1]);
            if (k == 0) EXPECT_EQ(s[k][0], 0) << "the first comes at once";
            if (k > 0) EXPECT_LE(std::abs(s[k][0] - 20 * static_cast<int64_t>(k)), 6) << k;
        }
        std::sort(places.begin(), places.end());
        const int64_t shift = places[0] - 100;
        EXPECT_LE(std::abs(shift), 30);
        for (size_t k = 0; k < places.size(); ++k)
            EXPECT_EQ(places[k], 100 + shift + 100 * static_cast<int64_t>(k));
    }
    EXPECT_GE(seen.size(), 7u) << "eight seeds, nearly as many games";
}

TEST(GameScript, AMixPlaysEachWaveOnceInAnOrderDrawnAnewEachTime) {
    const Script script = script_of(
        "repeat 12\n  mix\n    wait 1\n    wave A\n    wait 3\n    wave B\n    wait 3\n"  // lines
                                                                                          // before
                                                                                          // the
                                                                                          // first
                                                                                          // wave
                                                                                          // run
                                                                                          // first
        "    wave C\n    wait 2\n    wave D\n    wait 3\n  end\n  wave End\n  wait 1\nend\nwait "
        "100\n");
    Game game(script, GameConfig{7, 0});
    std::string names;
    for (int f = 0; f < 200; ++f) {
        for (const Event &e : game.events())
            if (e.kind == Event::Kind::WaveStarted) names += game.view().wave_name.substr(0, 1);
        game.step(0);
    }
    std::set<std::string> orders;
    for (size_t at = 0; at + 5 <= names.size(); at += 5) {
        std::string round = names.substr(at, 5);
        EXPECT_EQ(round.back(), 'E') << names;
        round.pop_back();
        orders.insert(round);
        std::sort(round.begin(), round.end());
        EXPECT_EQ(round, "ABCD") << names;
    }
    EXPECT_EQ(names.size(), 12u * 5u) << names;
    EXPECT_GE(orders.size(), 5u) << names;
}

TEST(GameScript, TheWaveNumberStopsAtTheLargestInt32) {
    // Reaching it by play takes about 2^31 waves; a snapshot starts there.
    Game game(script_of("wait 1\nwave Next\nwave After\nwait 100\n"), GameConfig{1, 0});
    GameSnapshot snapshot;
    game.save(&snapshot);
    snapshot.wave = std::numeric_limits<int32_t>::max() - 1;
    ASSERT_TRUE(game.restore(snapshot));
    game.step(0);
    EXPECT_EQ(game.view().wave, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(game.view().wave_name, "After");
}

TEST(GameScript, SpawnsOntoAFullArrayPlaceNothingAndAreCounted) {
    Game game(script_of(std::string("spawn ") + kStill + " x=10 y=10 count=30 dx=20\nwait 50\n"),
              GameConfig{1, 0});
    EXPECT_EQ(active_count(game.view()), kEnemySlots);
    EXPECT_EQ(game.counts().spawned[0], kEnemySlots);
    EXPECT_EQ(game.counts().spawns_refused, 30 - kEnemySlots);
}

TEST(GameScript, RefusedSpawnsCostNoMemory) {
    // Refusals in a row share one event, however many there are.
    Game crowd(script_of(std::string("repeat 500\n  spawn ") + kStill +
                         " x=10 y=10 count=1000\nend\nwait 50\n"),
               GameConfig{1, 0});
    EXPECT_EQ(crowd.counts().spawns_refused, 500 * 1000 - kEnemySlots);
    EXPECT_EQ(std::count_if(crowd.events().begin(), crowd.events().end(),
                            [](const Event &e) { return e.kind == Event::Kind::SpawnRefused; }),
              1);
    // Followers due later wait in a bounded queue (100 000); those beyond are refused.
    Game late(script_of(std::string("repeat 200\n  spawn ") + kStill +
                        " x=10 y=10 count=1000 every=1000000\nend\nwait 50\n"),
              GameConfig{1, 0});
    EXPECT_EQ(late.counts().spawns_refused, (200 - kEnemySlots) + (200 * 999 - 100000));
}

TEST(GameScript, WaitClearHoldsUntilTheFieldIsEmptyOrTheLimitPasses) {
    Game game(script_of(std::string("spawn ") + kStill +
                        " x=10 y=10\n"
                        "wait clear 4\n"
                        "wave After\n"),
              GameConfig{1, 0});
    for (int i = 0; i < 3; ++i) game.step(0);
    EXPECT_EQ(game.view().wave, 0);
    game.step(0);
    EXPECT_EQ(game.view().wave, 1);
}

TEST(Game, EndsWhenTheScriptIsDoneAndTheFieldEmpty) {
    Game game(script_of("wave Only\nwait 3\n"), GameConfig{1, 0});
    int frames = 0;
    while (game.step(0)) ++frames;
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(game.view().over);
    EXPECT_EQ(game.view().lives, kStartLives);
    EXPECT_FALSE(game.step(0)) << "an ended game plays no more frames";
    EXPECT_EQ(game.view().tick, 3);
}

// A host given the bullets before the last frame only where a game ends: the
// frames that go on leave them alone; the frame that ends it (lost lives, or
// the script done and the field empty) leaves the bullets from before it.
TEST(Game, TheFrameThatEndsTheGameLeavesTheBulletsFromBeforeIt) {
    struct Case {
        const char *name;
        Game game;
    };
    Case cases[] = {{"lives", Game(default_campaign(), GameConfig{5, 12})},
                    {"script", Game(script_of("wave Only\nwait 3\n"), GameConfig{1, 0})}};
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnemyBullets untouched;
        untouched.x.fill(-7);
        EnemyBullets before_end = untouched, before;
        int in_flight_at_end = 0;
        while (!c.game.over() && c.game.view().tick < 200000) {
            before.take(c.game.view());
            c.game.step(0, &before_end);
            if (!c.game.over()) ASSERT_EQ(before_end.x, untouched.x) << c.game.view().tick;
        }
        ASSERT_TRUE(c.game.over());
        EXPECT_EQ(before_end.active, before.active);
        EXPECT_EQ(before_end.x, before.x);
        EXPECT_EQ(before_end.y, before.y);
        for (int32_t a : before.active) in_flight_at_end += a != 0;
        if (std::string(c.name) == "lives") EXPECT_GT(in_flight_at_end, 0);
    }
}

TEST(GameInput, SlowHalvesTheSpeedAndWeaponBitsChooseTheWeapon) {
    Game game(script_of("wait 1000\n"), GameConfig{1, 0});
    game.step(kInputLeft);
    EXPECT_EQ(game.view().px, kStartX - kPlayerSpeed);
    game.step(kInputLeft | kInputSlow);
    EXPECT_EQ(game.view().px, kStartX - kPlayerSpeed - kSlowSpeed);

    game.step(kInputWeaponTwin);
    EXPECT_EQ(game.view().weapon, BRUMVIK_WEAPON_TWIN);
    game.step(kInputWeaponNext);
    EXPECT_EQ(game.view().weapon, BRUMVIK_WEAPON_SPREAD) << "next wraps from twin to spread";
    game.step(kInputWeaponNext);
    EXPECT_EQ(game.view().weapon, BRUMVIK_WEAPON_SPREAD) << "held, it does not cycle again";
    game.step(0);
    game.step(kInputWeaponNext);
    EXPECT_EQ(game.view().weapon, BRUMVIK_WEAPON_WEAVE);
    game.step(kInputWeaponSpread | kInputWeaponTwin);
    EXPECT_EQ(game.view().weapon, BRUMVIK_WEAPON_SPREAD) << "the lowest selection wins";
}

TEST(GameCounts, TellARamFromAKillFromAnEscape) {
    // One enemy on the ship, one straight above its gun, one already leaving the field.
    Game game(script_of(std::string("spawn ") + kStill +
                        " x=380 y=500\n"
                        "spawn " +
                        kStill +
                        " x=383 y=380\n"
                        "spawn move=5 ai=0 shot=0 x=-50 y=100\n"
                        "wait 1000\n"),
              GameConfig{1, 0});
    std::vector<Event::Kind> seen;
    for (int i = 0; i < 200; ++i) {
        game.step(i < 160 ? kInputFire : 0);
        for (const Event &e : game.events())
            if (e.kind == Event::Kind::Rammed || e.kind == Event::Kind::Destroyed ||
                e.kind == Event::Kind::Escaped)
                seen.push_back(e.kind);
    }
    const Counts &c = game.counts();
    EXPECT_EQ(c.rammed[0], 1);
    EXPECT_EQ(c.destroyed[0], 1);
    EXPECT_EQ(c.escaped[5], 1) << "pattern 5 sweeps out to the left before it fires";
    EXPECT_EQ(c.hits_taken, 1);
    EXPECT_EQ(game.view().score, 100);
    EXPECT_EQ(seen, (std::vector<Event::Kind>{Event::Kind::Rammed, Event::Kind::Destroyed,
                                              Event::Kind::Escaped}));
}

// Plays the default campaign with the bot and checks the counts, frame by
// frame, against what the library itself leaves in the game's records (under
// the first rules, where the score and lives are the library's alone).
TEST(GameCounts, AgreeWithTheLibrarysObservableState) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        GameConfig config{seed, 2};
        config.rules = kFirstRules;
        Game game(default_campaign(), config);
        Bot bot;
        int64_t volley_frames = 0;
        int32_t cooldown_before = game.view().cooldown;
        while (game.view().tick < 12000 && game.step(bot.decide(game.view()))) {
            const View &v = game.view();
            const Counts &c = game.counts();
            ASSERT_EQ(int64_t{v.score}, 100 * c.total_destroyed())
                << "seed " << seed << " tick " << v.tick;
            ASSERT_EQ(int64_t{kStartLives} - v.lives, c.hits_taken);
            ASSERT_LE(c.total_rammed(), c.hits_taken);
            for (int p = 0; p < kMovePatterns; ++p) {
                int64_t on_field = 0;
                for (int i = 0; i < kEnemySlots; ++i)
                    on_field += v.enemies[static_cast<size_t>(i)].active != 0 &&
                                v.spawn_pattern[static_cast<size_t>(i)] == p;
                size_t q = static_cast<size_t>(p);
                ASSERT_EQ(c.spawned[q], c.destroyed[q] + c.rammed[q] + c.escaped[q] + on_field)
                    << "pattern " << p << " tick " << v.tick;
            }
            // Only a volley raises the cooldown; every other frame counts it down.
            if (v.cooldown > cooldown_before) ++volley_frames;
            cooldown_before = v.cooldown;
            ASSERT_EQ(c.total_volleys(), volley_frames) << "tick " << v.tick;
        }
        EXPECT_GT(game.counts().total_destroyed(), 0);
        EXPECT_GT(game.counts().total_spawned(), 20);
    }
}

void expect_same_state(const Game &a, const Game &b) {
    const View &x = a.view(), &y = b.view();
    EXPECT_EQ(x.tick, y.tick);
    EXPECT_EQ(x.score, y.score);
    EXPECT_EQ(x.lives, y.lives);
    EXPECT_EQ(x.px, y.px);
    EXPECT_EQ(x.py, y.py);
    EXPECT_EQ(x.wave, y.wave);
    EXPECT_EQ(x.wave_name, y.wave_name);
    EXPECT_EQ(x.difficulty, y.difficulty);
    EXPECT_EQ(x.invincible, y.invincible);
    for (size_t i = 0; i < x.enemies.size(); ++i) {
        EXPECT_EQ(x.enemies[i].active, y.enemies[i].active);
        EXPECT_EQ(x.enemies[i].x, y.enemies[i].x);
        EXPECT_EQ(x.enemies[i].vx, y.enemies[i].vx);
        EXPECT_EQ(x.enemies[i].vy, y.enemies[i].vy);
        EXPECT_EQ(x.enemies[i].shot_timer, y.enemies[i].shot_timer);
    }
    EXPECT_EQ(x.pb_kind, y.pb_kind);
    EXPECT_EQ(x.pb_x, y.pb_x);
    EXPECT_EQ(x.eb_x, y.eb_x);
    EXPECT_EQ(x.eb_y, y.eb_y);
    EXPECT_EQ(a.counts().total_destroyed(), b.counts().total_destroyed());
    EXPECT_EQ(a.counts().waves, b.counts().waves);
    EXPECT_EQ(a.state_hash(), b.state_hash());
}

TEST(Game, SameScriptSeedDifficultyAndInputsGiveTheSameGame) {
    Game first(default_campaign(), GameConfig{77, 1});
    Bot bot;
    while (first.view().tick < 3000 && first.step(bot.decide(first.view()))) {}
    Game second(default_campaign(), GameConfig{77, 1});
    for (uint32_t input : first.inputs()) second.step(input);
    expect_same_state(first, second);
}

// A copy and a restart are whole games: the random source, the script's
// followers and loops and the host's counters come along or start afresh.
TEST(Game, CopiesPlayOnAsTheOriginalAndRestartsAsNewGames) {
    Game played(default_campaign(), GameConfig{5, 2});
    Bot bot;
    while (played.view().tick < 2500 && played.step(bot.decide(played.view()))) {}
    Game copy(played);
    Game assigned(default_campaign(), GameConfig{99, 0});
    assigned.step(kInputFire);
    assigned = played;
    Bot bot_again = bot;
    for (int i = 0; i < 1500; ++i) {
        uint32_t input = bot.decide(played.view());
        played.step(input);
        copy.step(input);
        assigned.step(bot_again.decide(assigned.view()));
    }
    expect_same_state(played, copy);
    expect_same_state(played, assigned);
    EXPECT_EQ(played.inputs(), copy.inputs());

    GameConfig fresh_config{31, 1, false};
    Game fresh(default_campaign(), fresh_config);
    played.restart(fresh_config);
    Bot a, b;
    for (int i = 0; i < 2000; ++i) {
        fresh.step(a.decide(fresh.view()));
        played.step(b.decide(played.view()));
    }
    expect_same_state(fresh, played);
    EXPECT_TRUE(played.inputs().empty()) << "keep_inputs off keeps no inputs";
}

}  // namespace
}  // namespace brumvik::game
