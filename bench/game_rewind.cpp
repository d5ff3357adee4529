// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The rewind ring's cost to the game: a frame of the reference game alone,
// and with the snapshot the ring keeps after it, over the same recorded
// stretch of bot play; and one step back.
#include <benchmark/benchmark.h>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/timeline.h"

namespace {

using namespace brumvik::game;

// 3000 frames of the default campaign flown by the bot, to play again.
struct Stretch {
    Recording recording;
    GameSnapshot start;
    Stretch() {
        Game game(default_campaign(), GameConfig{12, 2});
        Bot bot;
        for (int i = 0; i < 600; ++i) game.step(bot.decide(game.view()));  // into the game
        game.save(&start);
        for (int i = 0; i < 3000 && !game.over(); ++i) game.step(bot.decide(game.view()));
        recording = Recording::of(game);
    }
};
const Stretch &stretch() {
    static const Stretch s;
    return s;
}

void play(benchmark::State &state, bool rewind) {
    const Stretch &s = stretch();
    GameConfig config = s.recording.config();
    config.keep_inputs = false;  // a long benchmark would grow them without end
    Game game(default_campaign(), config);
    game.restore(s.start);
    RewindRing ring;
    ring.reset(game);
    const auto first = static_cast<size_t>(s.start.tick);
    size_t next = first;
    for (auto _ : state) {
        if (next == s.recording.inputs.size() || game.over()) {
            state.PauseTiming();
            game.restore(s.start);
            next = first;
            state.ResumeTiming();
        }
        game.step(s.recording.inputs[next++]);
        if (rewind) ring.record(game);
    }
    state.counters["ring_MB"] = static_cast<double>(ring.bytes()) / (1 << 20);
}

void BM_GameFrame(benchmark::State &state) { play(state, false); }
void BM_GameFrameWithRewindRing(benchmark::State &state) { play(state, true); }
BENCHMARK(BM_GameFrame);
BENCHMARK(BM_GameFrameWithRewindRing);

void BM_RewindOneFrame(benchmark::State &state) {
    const Stretch &s = stretch();
    Game game(default_campaign(), s.recording.config());
    game.restore(s.start);
    RewindRing ring;
    ring.reset(game);
    size_t next = static_cast<size_t>(s.start.tick);
    for (auto _ : state) {
        if (ring.frames_kept() == 0) {
            state.PauseTiming();
            for (int i = 0; i < 600; ++i) {
                if (next == s.recording.inputs.size()) {
                    next = static_cast<size_t>(s.start.tick);
                    game.restore(s.start);
                }
                game.step(s.recording.inputs[next++]);
                ring.record(game);
            }
            state.ResumeTiming();
        }
        ring.back(game);
    }
}
BENCHMARK(BM_RewindOneFrame);

}  // namespace
BENCHMARK_MAIN();
