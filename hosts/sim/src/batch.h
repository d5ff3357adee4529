// Many seeded games at once, summarised by difficulty.
#ifndef BRUMVIK_SIM_BATCH_H
#define BRUMVIK_SIM_BATCH_H

#include <cstdint>
#include <functional>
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

// Plays games with seeds first_seed .. first_seed + games - 1 at every
// difficulty, on jobs threads. Each game is the one a single run with that
// seed and difficulty plays. progress is called from the worker threads.
std::vector<BatchGame> run_batch(const game::Script &script, uint64_t first_seed, int64_t games,
                                 const std::vector<int32_t> &difficulties, int jobs,
                                 int64_t tick_limit, const std::function<void(int64_t done)> &progress);

nlohmann::json batch_json(const std::vector<BatchGame> &games);
std::string batch_text(const std::vector<BatchGame> &games);

}  // namespace brumvik::sim

#endif
