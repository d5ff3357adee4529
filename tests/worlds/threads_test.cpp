// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "../support/scripted_game.h"

namespace {

constexpr int32_t kTicks = 3000;

Observed run_alone(BrumvikWorld *w, uint64_t seed) {
    either_seed(w, seed);
    either_init(w);
    HostState h = fresh_host();
    for (int32_t tick = 0; tick < kTicks; ++tick) play_tick(w, h, tick);
    return observe(w, h);
}

// Distinct worlds share nothing: many at once on several threads end exactly
// as each does alone.
TEST(Worlds, ParallelGamesEndAsWhenRunAlone) {
    constexpr int kGames = 16, kThreads = 4;
    std::vector<Observed> alone(kGames);
    for (int g = 0; g < kGames; ++g) {
        BrumvikWorld *w = BrumvikCreateWorld();
        alone[static_cast<size_t>(g)] = run_alone(w, 100 + static_cast<uint64_t>(g));
        BrumvikDestroyWorld(w);
    }

    std::vector<Observed> together(kGames);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &together] {
            // Half the worlds live in memory of the thread's own.
            alignas(64) static thread_local unsigned char memory[1 << 15];
            for (int g = t; g < kGames; g += kThreads) {
                BrumvikWorld *w =
                    g % 2 ? BrumvikInitWorld(memory, sizeof memory) : BrumvikCreateWorld();
                together[static_cast<size_t>(g)] = run_alone(w, 100 + static_cast<uint64_t>(g));
                if (g % 2 == 0) BrumvikDestroyWorld(w);
            }
        });
    }
    for (std::thread &t : threads) t.join();
    for (int g = 0; g < kGames; ++g) {
        EXPECT_TRUE(alone[static_cast<size_t>(g)] == together[static_cast<size_t>(g)])
            << "game " << g;
    }
}

// The classic entry points play the same game as a world given the same calls.
TEST(Worlds, ClassicEntryPointsMatchAWorld) {
    BrumvikWorld *w = BrumvikCreateWorld();
    const Observed by_world = run_alone(w, 31337);
    BrumvikDestroyWorld(w);
    EXPECT_TRUE(run_alone(nullptr, 31337) == by_world);
}

}  // namespace
