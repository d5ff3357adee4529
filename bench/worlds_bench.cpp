// Worlds: what saving and restoring one costs, and how ticks per second scale
// with one world per thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "scenes.h"

namespace {

using Game = scenes::LibraryGame;

void BM_SaveWorld(benchmark::State &state) {
    Game game;
    scenes::TypicalScene<Game> scene;
    scene.build(game, 1);
    std::vector<unsigned char> buffer(BrumvikGetSaveSize());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BrumvikSaveWorld(game.world(), buffer.data(), buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_SaveWorld);

void BM_LoadWorld(benchmark::State &state) {
    Game game;
    scenes::TypicalScene<Game> scene;
    scene.build(game, 1);
    std::vector<unsigned char> buffer(BrumvikGetSaveSize());
    BrumvikSaveWorld(game.world(), buffer.data(), buffer.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BrumvikLoadWorld(game.world(), buffer.data(), buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_LoadWorld);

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
