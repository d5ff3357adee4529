// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Time per call of the world tick and its parts, for the library and for the
// plain reference path it must agree with. Each scenario runs on both; the ratio of
// the two "Worst" lines is the speed-up of the costliest tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "enemy_bullets.h"
#include "evasion.h"
#include "frame.h"
#include "player_bullets.h"
#include "reference.h"
#include "scenes.h"
#include "state.h"

namespace {

using scenes::LibraryGame;
using scenes::LibraryGameWithEvents;
using scenes::ReferenceGame;

constexpr uint64_t kSeed = 20240611;

// With repetitions, the fastest one is reported beside the mean and median:
// on a shared machine others' work only ever adds time.
double fastest(const std::vector<double> &times) {
    return *std::min_element(times.begin(), times.end());
}

void count_calls(benchmark::State &state) {
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

[[noreturn]] void scene_broken(const char *what) {
    std::fprintf(stderr, "scene is not what it claims: %s\n", what);
    std::abort();
}

// Nothing in play: no bullets, 24 free enemy slots.
template <class Game> void Idle(benchmark::State &state) {
    Game g;
    g.seed(kSeed);
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    int32_t score = 0, lives = 3;
    for (auto _ : state) {
        g.tick(enemies, BRUMVIK_MAX_ENEMIES, 3, 380, 540, &score, &lives, 0);
        benchmark::ClobberMemory();
    }
    count_calls(state);
}

// One host frame of typical play: the player's call and the world's tick
// (plus a spawn every fourth frame). The same 1200 frames repeat, so that
// every run averages over the same stretch of play.
constexpr int64_t kTypicalCycle = 1200;

template <class Game> class TypicalPlay {
public:
    explicit TypicalPlay(Game &g) : g_(g), saved_(g.size()) {
        scene_.build(g, kSeed);
        g.save(saved_.data());
        start_ = scene_;
    }
    scenes::TypicalScene<Game> &scene() { return scene_; }
    void step() {
        if (frames_++ % kTypicalCycle == 0) {
            g_.restore(saved_.data());
            scene_ = start_;
        }
        scene_.step(g_);
    }

private:
    Game &g_;
    std::vector<unsigned char> saved_;
    scenes::TypicalScene<Game> scene_, start_;
    int64_t frames_ = 0;
};

template <class Game> void Typical(benchmark::State &state) {
    Game g;
    TypicalPlay<Game> play(g);
    for (auto _ : state) {
        play.step();
        benchmark::ClobberMemory();
    }
    count_calls(state);
}

// The world's tick alone, within the same typical frames: the host's other
// calls run around it untimed. Each tick is timed by the steady clock, whose
// own cost (ClockCost) is part of every reading.
template <class Game> struct TimedTicks : Game {
    double seconds = 0;
    void tick(Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py, int32_t *score,
              int32_t *lives, int32_t shot_type) {
        const auto start = std::chrono::steady_clock::now();
        Game::tick(e, n, difficulty, px, py, score, lives, shot_type);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

template <class Game> void TypicalTick(benchmark::State &state) {
    TimedTicks<Game> g;
    TypicalPlay<TimedTicks<Game>> play(g);
    for (auto _ : state) {
        g.seconds = 0;
        play.step();
        state.SetIterationTime(g.seconds);
    }
    count_calls(state);
}

// Two readings of the steady clock with nothing between them.
void ClockCost(benchmark::State &state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// What a typical frame holds, averaged over one cycle (for the README).
void TypicalContents(benchmark::State &state) {
    LibraryGame g;
    TypicalPlay<LibraryGame> play(g);
    double enemies = 0, pb = 0, eb = 0, evading = 0;
    scenes::Picture picture;
    for (auto _ : state) {
        for (int64_t f = 0; f < kTypicalCycle; ++f) {
            play.step();
            picture.take(g);
            enemies += play.scene().enemies_present();
            pb += picture.player_bullets();
            eb += picture.enemy_bullets();
            for (const Enemy &e : play.scene().enemies) {
                evading += e.active != 0 && e.ai_type != 0 && brumvik::senses_threat(*g.world(), e);
            }
        }
    }
    const double n = static_cast<double>(state.iterations() * kTypicalCycle);
    state.counters["enemies"] = enemies / n;
    state.counters["player_bullets"] = pb / n;
    state.counters["enemy_bullets"] = eb / n;
    state.counters["evading_after"] = evading / n;
}

// Checks the library's copy of the worst scene: every enemy threatened once
// the bullets have flown, and every bullet slot of both sides in play.
void check_worst_scene(scenes::WorstScene<LibraryGame> scene, const void *saved) {
    BrumvikWorld world;
    std::memcpy(&world, saved, sizeof world);
    brumvik::fly_player_bullets(world, scene.kShotType);
    brumvik::reference::hit_enemies(world, scene.enemies, scene.kEnemies, scene.score);
    for (int32_t kind : world.player_bullets.kind) {
        if (kind <= 0) scene_broken("a player-bullet slot is free");
    }
    for (int32_t active : world.enemy_bullets.active) {
        if (active != 1) scene_broken("an enemy-bullet slot is free");
    }
    for (const Enemy &e : scene.enemies) {
        if (e.active != 1 || e.ai_type != 3) scene_broken("an enemy is gone");
        if (!brumvik::senses_threat(world, e)) scene_broken("an enemy is not threatened");
    }
}

// The costliest tick, copied back from the saved scene before each call; the
// copy alone is timed by WorstSceneCopy.
template <class Game> void Worst(benchmark::State &state) {
    Game g;
    scenes::WorstReplay<Game> replay(g, kSeed);
    if constexpr (std::is_same_v<Game, LibraryGame>) {
        check_worst_scene(replay.scene, replay.saved());
    }
    for (auto _ : state) {
        replay.put_back();
        replay.scene.tick(g);
        benchmark::ClobberMemory();
    }
    count_calls(state);
}

template <class Game> void WorstSceneCopy(benchmark::State &state) {
    Game g;
    scenes::WorstReplay<Game> replay(g, kSeed);
    for (auto _ : state) {
        replay.put_back();
        benchmark::ClobberMemory();
    }
    count_calls(state);
}

// One evasion step of profile 3 alone: the first enemy of the worst scene,
// after the bullets' flight, rating its 24 candidates.
template <class Game> void EvasionStep(benchmark::State &state) {
    Game g;
    scenes::WorstScene<Game> scene;
    scene.build(g, kSeed);
    auto &&world = g.world();
    Enemy *enemies = scene.enemies;
    const int32_t n = scene.kEnemies, px = scene.kPx, py = scene.kPy;
    if constexpr (std::is_same_v<Game, LibraryGame>) {
        brumvik::fly_player_bullets(*world, scene.kShotType);
        for (auto _ : state) {
            brumvik::evade(*world, enemies, n, 0, 21, px, py);
            benchmark::ClobberMemory();
        }
    } else {
        brumvik::reference::fly_player_bullets(*world, scene.kShotType);
        for (auto _ : state) {
            brumvik::reference::evade(*world, enemies, n, 0, 21, px, py);
            benchmark::ClobberMemory();
        }
    }
    count_calls(state);
}

// A full spread volley into the lowest free slots; the array is emptied
// again after every 42 volleys, so the scan length is that of an array
// filling from empty.
void Volley(benchmark::State &state) {
    LibraryGame g;
    constexpr int32_t kVolleysToFill = 42;
    int32_t placed = 0;
    for (auto _ : state) {
        if (placed++ == kVolleysToFill) {
            g.init();
            placed = 1;
        }
        int32_t px = 380, py = 540, cooldown = 0;
        g.move(BRUMVIK_KEY_FIRE, &px, &py, 4, &cooldown, BRUMVIK_WEAPON_SPREAD);
        benchmark::ClobberMemory();
    }
    count_calls(state);
}

// The copy-out of the worst scene: 128 bullets of each side.
void RenderData(benchmark::State &state) {
    LibraryGame g;
    scenes::WorstScene<LibraryGame> scene;
    scene.build(g, kSeed);
    scenes::Picture picture;
    for (auto _ : state) {
        picture.take(g);
        benchmark::DoNotOptimize(picture);
        benchmark::ClobberMemory();
    }
    count_calls(state);
}

BENCHMARK_TEMPLATE(Idle, LibraryGame)->Name("Idle/library")->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(Idle, ReferenceGame)->Name("Idle/reference")->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(Typical, LibraryGame)
    ->Name("Typical/library")
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(Typical, ReferenceGame)
    ->Name("Typical/reference")
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(TypicalTick, LibraryGame)
    ->Name("TypicalTick/library")
    ->UseManualTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(TypicalTick, LibraryGameWithEvents)
    ->Name("TypicalTick/library+events")
    ->UseManualTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(TypicalTick, ReferenceGame)
    ->Name("TypicalTick/reference")
    ->UseManualTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK(ClockCost)->UseManualTime()->ComputeStatistics("min", fastest);
BENCHMARK(TypicalContents)->Iterations(1);
BENCHMARK_TEMPLATE(Worst, LibraryGame)->Name("Worst/library")->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(Worst, ReferenceGame)
    ->Name("Worst/reference")
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(WorstSceneCopy, LibraryGame)
    ->Name("WorstSceneCopy/library")
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(EvasionStep, LibraryGame)
    ->Name("EvasionStep/library")
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(EvasionStep, ReferenceGame)
    ->Name("EvasionStep/reference")
    ->ComputeStatistics("min", fastest);
BENCHMARK(Volley)->ComputeStatistics("min", fastest);
BENCHMARK(RenderData)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
