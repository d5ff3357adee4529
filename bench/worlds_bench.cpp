// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Worlds: what saving and restoring one costs, and how ticks per second scale
// with one world per thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "crc32.h"
#include "scenes.h"

namespace {

using Game = scenes::LibraryGame;

// Saving, restoring and hashing the worst scene's world (both bullet arrays
// full), beside a plain copy of as many bytes as a save holds.
struct WorstWorld {
    Game game;
    scenes::WorstReplay<Game> replay{game, 1};
    std::vector<unsigned char> save = std::vector<unsigned char>(BrumvikGetSaveSize());
    WorstWorld() { BrumvikSaveWorld(game.world(), save.data(), save.size()); }
};

void BM_CopySaveBytes(benchmark::State &state) {
    WorstWorld w;
    std::vector<unsigned char> to(w.save.size());
    for (auto _ : state) {
        std::memcpy(to.data(), w.save.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * to.size()));
}
BENCHMARK(BM_CopySaveBytes);

void BM_SaveWorld(benchmark::State &state) {
    WorstWorld w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BrumvikSaveWorld(w.game.world(), w.save.data(), w.save.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.save.size()));
}
BENCHMARK(BM_SaveWorld);

void BM_LoadWorld(benchmark::State &state) {
    WorstWorld w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BrumvikLoadWorld(w.game.world(), w.save.data(), w.save.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.save.size()));
}
BENCHMARK(BM_LoadWorld);

// The CRC-32 that a save and a load each take, by each method.
void BM_SaveChecksum(benchmark::State &state) {
    WorstWorld w;
    const auto method = static_cast<brumvik::CrcMethod>(state.range(0));
    if (!brumvik::crc32_can_use(method)) state.SkipWithError("not on this processor");
    for (auto _ : state) {
        benchmark::DoNotOptimize(brumvik::crc32_using(method, w.save.data(), w.save.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.save.size()));
}
// 0 tables, 1-3 folding 16, 32, 64 bytes an instruction.
BENCHMARK(BM_SaveChecksum)->ArgName("method")->DenseRange(0, 3);

void BM_HashWorld(benchmark::State &state) {
    WorstWorld w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BrumvikHashWorld(w.game.world()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.save.size()));
}
BENCHMARK(BM_HashWorld);

// The typical scene, one world per thread; compare items_per_second (ticks
// per second over all threads) of the one-thread and the all-cores runs.
void BM_TypicalTickOneWorldPerThread(benchmark::State &state) {
    Game game;
    scenes::TypicalScene<Game> scene;
    scene.build(game, static_cast<uint64_t>(state.thread_index()) + 1);
    for (auto _ : state) scene.step(game);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypicalTickOneWorldPerThread)->Threads(1)->ThreadPerCpu()->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
