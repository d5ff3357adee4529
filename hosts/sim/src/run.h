// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// One game of the simulator, and what it reports.
#ifndef BRUMVIK_SIM_RUN_H
#define BRUMVIK_SIM_RUN_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"
#include "brumvik/game/script.h"

namespace brumvik::sim {

inline constexpr int64_t kFramesPerSecond = 60;
// A run without --ticks stops here at the latest (about four and a half hours).
inline constexpr int64_t kDefaultTickLimit = 1'000'000;

// A replay stops where its recording does, which is where the recorded run
// stopped: at its tick limit, unless the game ended first.
enum class Outcome { GameOver, Cleared, TickLimit, Interrupted };
const char *describe(Outcome outcome);

struct RunSetup {
    const game::Script *script = nullptr;
    game::GameConfig config;
    int64_t tick_limit = kDefaultTickLimit;
    const game::Recording *replay = nullptr;  // play these inputs instead of the bot
    // Called with the view after every frame (and once before the first).
    std::function<void(const game::Game &, uint32_t input)> on_frame;
    // Asked before every frame: a reason (e.g. "SIGINT") stops the run there.
    std::function<std::string()> interruption;
};

struct RunResult {
    game::Counts counts;
    game::View final_view;
    Outcome outcome = Outcome::GameOver;
    int32_t start_difficulty = 0;
    double seconds = 0;         // wall-clock time of the run
    game::Recording recording;  // its `interrupted` says why an interrupted run stopped
};

RunResult run_game(const RunSetup &setup);

}  // namespace brumvik::sim

#endif
