#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

#include "run.h"

namespace brumvik::sim {

using nlohmann::json;

namespace {

struct Spread {
  double mean = 0, sd = 0, min = 0, median = 0, max = 0;
};

Spread spread_of(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  double n = static_cast<double>(values.size());
  for (double v : values) s.mean += v / n;
  for (double v : values) s.sd += (v - s.mean) * (v - s.mean);
  s.sd = values.size() > 1 ? std::sqrt(s.sd / (n - 1)) : 0.0;
  s.min = values.front();
  s.max = values.back();
  size_t mid = values.size() / 2;
  s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  return s;
}

json to_json(const Spread &s) {
  return {{"mean", s.mean}, {"sd", s.sd}, {"min", s.min}, {"median", s.median}, {"max", s.max}};
}

std::map<int32_t, std::vector<const BatchGame *>> by_difficulty(const std::vector<BatchGame> &games) {
  std::map<int32_t, std::vector<const BatchGame *>> groups;
  for (const BatchGame &g : games) groups[g.difficulty].push_back(&g);
  return groups;
}

std::vector<double> seconds_of(const std::vector<const BatchGame *> &games) {
  std::vector<double> v;
  for (const BatchGame *g : games) v.push_back(static_cast<double>(g->ticks) / kFramesPerSecond);
  return v;
}

std::vector<double> scores_of(const std::vector<const BatchGame *> &games) {
  std::vector<double> v;
  for (const BatchGame *g : games) v.push_back(g->score);
  return v;
}

}  // namespace

std::vector<BatchGame> run_batch(const game::Script &script, uint64_t first_seed, int64_t games,
                                 const std::vector<int32_t> &difficulties, int jobs,
                                 int64_t tick_limit, const std::function<void(int64_t)> &progress) {
  std::vector<BatchGame> results;
  for (int32_t d : difficulties)
    for (int64_t i = 0; i < games; ++i)
      results.push_back(BatchGame{first_seed + static_cast<uint64_t>(i), d, 0, 0, ""});
  std::atomic<size_t> next{0};
  std::atomic<int64_t> done{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < results.size();) {
      BatchGame &g = results[i];
      RunSetup setup;
      setup.script = &script;
      setup.config = game::GameConfig{g.seed, g.difficulty};
      setup.tick_limit = tick_limit;
      RunResult r = run_game(setup);
      g.ticks = r.final_view.tick;
      g.score = r.final_view.score;
      g.outcome = describe(r.outcome);
      if (progress) progress(++done);
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < std::max(1, jobs); ++j) threads.emplace_back(worker);
  for (std::thread &t : threads) t.join();
  return results;
}

nlohmann::json batch_json(const std::vector<BatchGame> &games) {
  json out = {{"by_difficulty", json::array()}, {"games", json::array()}};
  for (const auto &[difficulty, group] : by_difficulty(games))
    out["by_difficulty"].push_back({{"difficulty", difficulty},
                                    {"games", group.size()},
                                    {"score", to_json(spread_of(scores_of(group)))},
                                    {"survival_seconds", to_json(spread_of(seconds_of(group)))}});
  for (const BatchGame &g : games)
    out["games"].push_back({{"seed", g.seed}, {"difficulty", g.difficulty}, {"ticks", g.ticks},
                            {"score", g.score}, {"outcome", g.outcome}});
  return out;
}

std::string batch_text(const std::vector<BatchGame> &games) {
  std::ostringstream out;
  out << "difficulty  games   score: mean      (sd)      min      max   survival s: mean     (sd)"
         "   median      min      max\n";
  for (const auto &[difficulty, group] : by_difficulty(games)) {
    Spread score = spread_of(scores_of(group)), time = spread_of(seconds_of(group));
    char row[200];
    std::snprintf(row, sizeof row,
                  "%10d  %5zu  %13.0f  %8.0f %8.0f %8.0f  %17.1f %8.1f %8.1f %8.1f %8.1f\n",
                  difficulty, group.size(), score.mean, score.sd, score.min, score.max, time.mean,
                  time.sd, time.median, time.min, time.max);
    out << row;
  }
  return out.str();
}

}  // namespace brumvik::sim
