// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Runs a fixed number of ticks of one scenario, for counting instructions
// under callgrind: only measured_tick is collected (--toggle-collect), so the
// count covers UpdateGameObjects and nothing of the host around it.
//
//   tick_count idle|typical|worst library|events|reference TICKS
//
// "events" is the library with BrumvikGetTickEvents after every tick.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenes.h"

namespace {

constexpr uint64_t kSeed = 20240611;

template <class Game>
__attribute__((noinline)) void measured_tick(Game &g, Enemy *enemies, int32_t n, int32_t difficulty,
                                             int32_t px, int32_t py, int32_t *score, int32_t *lives,
                                             int32_t shot_type) {
    g.tick(enemies, n, difficulty, px, py, score, lives, shot_type);
}

// The typical scene's host frame, with the tick routed through measured_tick.
template <class Game> struct CountedGame : Game {
    bool counting = false;
    void tick(Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py, int32_t *score,
              int32_t *lives, int32_t shot_type) {
        if (counting) {
            measured_tick<Game>(*this, e, n, difficulty, px, py, score, lives, shot_type);
        } else {
            Game::tick(e, n, difficulty, px, py, score, lives, shot_type);
        }
    }
};

template <class Game> int run(const char *scenario, long ticks) {
    if (std::strcmp(scenario, "idle") == 0) {
        Game g;
        g.seed(kSeed);
        Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
        int32_t score = 0, lives = 3;
        for (long i = 0; i < ticks; ++i) {
            measured_tick(g, enemies, BRUMVIK_MAX_ENEMIES, 3, 380, 540, &score, &lives, 0);
        }
        return 0;
    }
    if (std::strcmp(scenario, "typical") == 0) {
        CountedGame<Game> g;
        scenes::TypicalScene<CountedGame<Game>> scene;
        scene.build(g, kSeed);  // the warm-up frames are not counted
        g.counting = true;
        for (long i = 0; i < ticks; ++i) scene.step(g);
        return 0;
    }
    if (std::strcmp(scenario, "worst") == 0) {
        Game g;
        scenes::WorstReplay<Game> replay(g, kSeed);
        auto &scene = replay.scene;
        for (long i = 0; i < ticks; ++i) {
            replay.put_back();
            measured_tick(g, scene.enemies, scene.kEnemies, scene.kDifficulty, scene.kPx, scene.kPy,
                          &scene.score, &scene.lives, scene.kShotType);
        }
        return 0;
    }
    std::fprintf(stderr, "unknown scenario %s\n", scenario);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s idle|typical|worst library|events|reference TICKS\n",
                     argv[0]);
        return 2;
    }
    const long ticks = std::atol(argv[3]);
    if (std::strcmp(argv[2], "library") == 0) return run<scenes::LibraryGame>(argv[1], ticks);
    if (std::strcmp(argv[2], "events") == 0) {
        return run<scenes::LibraryGameWithEvents>(argv[1], ticks);
    }
    if (std::strcmp(argv[2], "reference") == 0) return run<scenes::ReferenceGame>(argv[1], ticks);
    std::fprintf(stderr, "unknown implementation %s\n", argv[2]);
    return 2;
}
