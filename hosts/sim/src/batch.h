// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Many seeded games at once, summarised by difficulty as they finish.
#ifndef BRUMVIK_SIM_BATCH_H
#define BRUMVIK_SIM_BATCH_H

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "brumvik/game/script.h"

namespace brumvik::sim {

struct BatchGame {
    uint64_t seed;
    int32_t difficulty;
    int64_t ticks = 0;
    int32_t score = 0;
    std::string outcome;
};

// The games of one difficulty, kept as counts of each value so that a batch
// of any length needs memory only for the distinct scores and game lengths.
struct DifficultyTally {
    int32_t difficulty = 0;
    int64_t games = 0;
    std::map<double, int64_t> scores, seconds;
    void add(const BatchGame &game);
};

// At most this many threads per hardware thread, whatever --jobs asks for.
inline constexpr unsigned kThreadsPerCore = 4;

// Plays games with seeds first_seed .. first_seed + games - 1 at every
// difficulty on up to `jobs` threads (no more than there are games, nor
// kThreadsPerCore per hardware thread). Each game is the one a single run
// with that seed and difficulty plays. on_game sees every game in order,
// difficulty by difficulty and seed by seed, one call at a time; returning
// false stops the batch. Returns one tally per difficulty, in their order.
std::vector<DifficultyTally> run_batch(const game::Script &script, uint64_t first_seed,
                                       int64_t games, const std::vector<int32_t> &difficulties,
                                       int64_t jobs, int64_t tick_limit,
                                       const std::function<bool(const BatchGame &)> &on_game);

nlohmann::json game_json(const BatchGame &game);
nlohmann::json tally_json(const DifficultyTally &tally);
std::string tallies_text(const std::vector<DifficultyTally> &tallies);

}  // namespace brumvik::sim

#endif
