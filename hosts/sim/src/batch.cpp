// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "run.h"

namespace brumvik::sim {

using nlohmann::json;

namespace {

struct Spread {
    double mean = 0, sd = 0, min = 0, median = 0, max = 0;
};

// Sums in ascending order of value, as a sorted list of the values would.
Spread spread_of(const std::map<double, int64_t> &counts, int64_t total) {
    Spread s;
    if (total == 0) return s;
    double n = static_cast<double>(total);
    for (const auto &[v, c] : counts)
        for (int64_t i = 0; i < c; ++i) s.mean += v / n;
    for (const auto &[v, c] : counts)
        for (int64_t i = 0; i < c; ++i) s.sd += (v - s.mean) * (v - s.mean);
    s.sd = total > 1 ? std::sqrt(s.sd / (n - 1)) : 0.0;
    s.min = counts.begin()->first;
    s.max = counts.rbegin()->first;
    // The values at sorted positions (total - 1) / 2 and total / 2.
    auto at = [&](int64_t position) {
        for (const auto &[v, c] : counts) {
            if (position < c) return v;
            position -= c;
        }
        return s.max;
    };
    s.median = (at((total - 1) / 2) + at(total / 2)) / 2;
    return s;
}

json to_json(const Spread &s) {
    return {{"mean", s.mean}, {"sd", s.sd}, {"min", s.min}, {"median", s.median}, {"max", s.max}};
}

BatchGame play(const game::Script &script, uint64_t seed, int32_t difficulty, int64_t tick_limit) {
    RunSetup setup;
    setup.script = &script;
    setup.config = game::GameConfig{seed, difficulty};
    setup.config.keep_inputs = false;  // only the outcome is reported
    setup.tick_limit = tick_limit;
    RunResult r = run_game(setup);
    return BatchGame{seed, difficulty, r.final_view.tick, r.final_view.score, describe(r.outcome)};
}

}  // namespace

void DifficultyTally::add(const BatchGame &game) {
    ++games;
    ++scores[game.score];
    ++seconds[static_cast<double>(game.ticks) / kFramesPerSecond];
}

std::vector<DifficultyTally> run_batch(const game::Script &script, uint64_t first_seed,
                                       int64_t games, const std::vector<int32_t> &difficulties,
                                       int64_t jobs, int64_t tick_limit,
                                       const std::function<bool(const BatchGame &)> &on_game) {
    std::vector<DifficultyTally> tallies;
    for (int32_t d : difficulties) tallies.push_back(DifficultyTally{d, 0, {}, {}});
    const uint64_t total = static_cast<uint64_t>(games) * difficulties.size();

    std::atomic<uint64_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex order_mutex;
    std::map<uint64_t, BatchGame> finished;  // played, waiting for earlier games
    uint64_t reported = 0;

    auto worker = [&] {
        for (uint64_t i; !stop && (i = next.fetch_add(1)) < total;) {
            size_t d = static_cast<size_t>(i / static_cast<uint64_t>(games));
            uint64_t seed = first_seed + i % static_cast<uint64_t>(games);
            BatchGame g = play(script, seed, difficulties[d], tick_limit);
            std::lock_guard<std::mutex> lock(order_mutex);
            finished.emplace(i, std::move(g));
            for (auto it = finished.begin(); it != finished.end() && it->first == reported;
                 it = finished.erase(it), ++reported) {
                tallies[static_cast<size_t>(reported / static_cast<uint64_t>(games))].add(
                    it->second);
                if (!stop && on_game && !on_game(it->second)) stop = true;
            }
        }
    };

    uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    uint64_t wanted = std::min(
        {static_cast<uint64_t>(std::max<int64_t>(1, jobs)), total, kThreadsPerCore * cores});
    std::vector<std::thread> threads;
    try {
        while (threads.size() < wanted) threads.emplace_back(worker);
    } catch (const std::system_error &) {
        // The system gives no more threads: those running share the games.
    }
    if (threads.empty()) worker();
    for (std::thread &t : threads) t.join();
    return tallies;
}

json game_json(const BatchGame &g) {
    return {{"seed", g.seed},
            {"difficulty", g.difficulty},
            {"ticks", g.ticks},
            {"score", g.score},
            {"outcome", g.outcome}};
}

json tally_json(const DifficultyTally &t) {
    return {{"difficulty", t.difficulty},
            {"games", t.games},
            {"score", to_json(spread_of(t.scores, t.games))},
            {"survival_seconds", to_json(spread_of(t.seconds, t.games))}};
}

std::string tallies_text(const std::vector<DifficultyTally> &tallies) {
    std::ostringstream out;
    out << "difficulty  games   score: mean      (sd)      min      max   survival s: mean     (sd)"
           "   median      min      max\n";
    for (const DifficultyTally &t : tallies) {
        Spread score = spread_of(t.scores, t.games), time = spread_of(t.seconds, t.games);
        char row[200];
        std::snprintf(row, sizeof row,
                      "%10d  %5lld  %13.0f  %8.0f %8.0f %8.0f  %17.1f %8.1f %8.1f %8.1f %8.1f\n",
                      t.difficulty, static_cast<long long>(t.games), score.mean, score.sd,
                      score.min, score.max, time.mean, time.sd, time.median, time.min, time.max);
        out << row;
    }
    return out.str();
}

}  // namespace brumvik::sim
