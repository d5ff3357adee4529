// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "run.h"

#include <chrono>

#include "brumvik/game/bot.h"

namespace brumvik::sim {

const char *describe(Outcome outcome) {
    switch (outcome) {
        case Outcome::GameOver: return "game over";
        case Outcome::Cleared: return "script cleared";
        case Outcome::TickLimit: return "tick limit";
        case Outcome::Interrupted: return "interrupted";
    }
    return "?";
}

RunResult run_game(const RunSetup &setup) {
    auto start = std::chrono::steady_clock::now();
    game::Game game(*setup.script, setup.config);
    game::Bot bot;
    if (setup.on_frame) setup.on_frame(game, 0);
    RunResult result;
    result.start_difficulty = setup.config.start_difficulty;
    std::string interrupted;
    while (!game.over()) {
        if (setup.interruption && !(interrupted = setup.interruption()).empty()) break;
        int64_t tick = game.view().tick;
        if (tick >= setup.tick_limit) {
            result.outcome = Outcome::TickLimit;
            break;
        }
        uint32_t input = 0;
        if (setup.replay != nullptr) {
            if (static_cast<size_t>(tick) >= setup.replay->inputs.size()) {
                result.outcome = Outcome::TickLimit;
                interrupted = setup.replay->interrupted;  // ends as the recorded run did
                break;
            }
            input = setup.replay->inputs[static_cast<size_t>(tick)];
            game::play_frame(game, *setup.replay, static_cast<size_t>(tick));
        } else {
            input = bot.decide(game.view());
            game.step(input);
        }
        if (setup.on_frame) setup.on_frame(game, input);
    }
    if (game.over()) result.outcome = game.view().lives <= 0 ? Outcome::GameOver : Outcome::Cleared;
    if (!interrupted.empty()) result.outcome = Outcome::Interrupted;
    result.counts = game.counts();
    result.final_view = game.view();
    result.recording = game::Recording::of(game);
    result.recording.interrupted = interrupted;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace brumvik::sim
