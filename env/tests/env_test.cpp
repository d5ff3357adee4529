// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"
#include "brumvik/game/palette.h"
#include "brumvik/game/recording.h"
#include "brumvik_env.h"

namespace {

using brumvik::game::Game;
using brumvik::game::GameConfig;

// A batch with its result arrays, all owned here.
struct Batch {
    BrumvikEnvBatch *batch = nullptr;
    BrumvikEnvInfo info{};
    std::vector<unsigned char> obs;
    std::vector<float> rewards;
    std::vector<uint8_t> terminated, truncated;
    std::vector<BrumvikEnvStats> stats;

    Batch(const BrumvikEnvOptions &options, int n, int threads, const uint64_t *seeds = nullptr) {
        int32_t status = BrumvikEnvCreate(&options, n, seeds, threads, &batch);
        EXPECT_EQ(status, BRUMVIK_ENV_OK) << BrumvikEnvLastError();
        BrumvikEnvGetInfo(batch, &info);
        obs.resize(info.observation_bytes * static_cast<size_t>(n));
        rewards.resize(static_cast<size_t>(n));
        terminated.resize(static_cast<size_t>(n));
        truncated.resize(static_cast<size_t>(n));
        stats.resize(static_cast<size_t>(n));
    }
    ~Batch() { BrumvikEnvDestroy(batch); }
    BrumvikEnvBuffers buffers() {
        return BrumvikEnvBuffers{obs.data(),       obs.size(),   rewards.data(), terminated.data(),
                                 truncated.data(), stats.data(), rewards.size()};
    }
    int32_t step(const std::vector<int32_t> &actions) {
        BrumvikEnvBuffers out = buffers();
        return BrumvikEnvStep(batch, actions.data(), actions.size(), &out);
    }
    int32_t reset(const std::vector<uint64_t> &seeds) {
        BrumvikEnvBuffers out = buffers();
        return BrumvikEnvReset(batch, seeds.empty() ? nullptr : seeds.data(), seeds.size(), &out);
    }
    // Everything the last call wrote, as bytes.
    std::vector<unsigned char> written() const {
        std::vector<unsigned char> all(obs);
        auto add = [&all](const void *p, size_t n) {
            auto *b = static_cast<const unsigned char *>(p);
            all.insert(all.end(), b, b + n);
        };
        add(rewards.data(), rewards.size() * sizeof(float));
        add(terminated.data(), terminated.size());
        add(truncated.data(), truncated.size());
        add(stats.data(), stats.size() * sizeof(BrumvikEnvStats));
        return all;
    }
};

BrumvikEnvOptions options_with(int32_t observation, int64_t max_ticks) {
    BrumvikEnvOptions o;
    BrumvikEnvDefaultOptions(&o);
    o.observation = observation;
    o.max_ticks = max_ticks;
    return o;
}

std::vector<int32_t> random_actions(std::mt19937 &random, size_t n, int32_t count) {
    std::vector<int32_t> a(n);
    for (int32_t &x : a) x = static_cast<int32_t>(random() % static_cast<uint32_t>(count));
    return a;
}

// Plays `steps` random steps and returns every byte written along the way.
std::vector<unsigned char> play(const BrumvikEnvOptions &options, int n, int threads, int steps) {
    Batch b(options, n, threads);
    std::mt19937 random(7);
    EXPECT_EQ(b.reset({}), BRUMVIK_ENV_OK);
    std::vector<unsigned char> all = b.written();
    int ended = 0;
    for (int s = 0; s < steps; ++s) {
        EXPECT_EQ(b.step(random_actions(random, static_cast<size_t>(n), b.info.n_actions)),
                  BRUMVIK_ENV_OK);
        for (int i = 0; i < n; ++i)
            ended += b.terminated[static_cast<size_t>(i)] | b.truncated[static_cast<size_t>(i)];
        std::vector<unsigned char> w = b.written();
        all.insert(all.end(), w.begin(), w.end());
    }
    EXPECT_GT(ended, n) << "the run should cross automatic resets";
    return all;
}

TEST(EnvBatch, SameResultsWhateverTheThreadCount) {
    for (int32_t kind : {BRUMVIK_ENV_OBS_FEATURES, BRUMVIK_ENV_OBS_PIXELS}) {
        BrumvikEnvOptions o = options_with(kind, 600);
        std::vector<unsigned char> one = play(o, 13, 1, 400);
        EXPECT_EQ(one, play(o, 13, 3, 400)) << "observation kind " << kind;
        EXPECT_EQ(one, play(o, 13, 13, 400)) << "observation kind " << kind;
    }
}

// The inputs the environment gave its game, frame by frame, played through
// Game::step, make the same game: score, lives, frames and ship.
TEST(EnvBatch, AnEpisodeIsTheGameGameStepPlays) {
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 20000);
    o.keep_inputs = 1;
    o.life_penalty = 250;
    Batch b(o, 1, 1);
    ASSERT_EQ(b.reset({42}), BRUMVIK_ENV_OK);
    std::mt19937 random(3);
    float total = 0;
    int32_t lives_before = 3, score_before = 0, sticky_frames = 0;
    std::vector<int32_t> actions;
    while (!b.terminated[0] && !b.truncated[0]) {
        actions = random_actions(random, 1, BRUMVIK_ENV_DISCRETE_ACTIONS);
        ASSERT_EQ(b.step(actions), BRUMVIK_ENV_OK);
        const BrumvikEnvStats &s = b.stats[0];
        EXPECT_FLOAT_EQ(b.rewards[0],
                        float(s.score - score_before) - 250.0f * float(lives_before - s.lives));
        total += b.rewards[0];
        score_before = s.score;
        lives_before = s.lives;
    }
    EXPECT_TRUE(b.terminated[0]) << "a random agent loses its lives in 20000 frames";
    const BrumvikEnvStats &s = b.stats[0];
    EXPECT_EQ(s.lives, 0);
    EXPECT_FLOAT_EQ(s.episode_return, total);
    EXPECT_EQ(s.seed, 42u);

    std::vector<char> text(1 << 20);
    size_t length = 0;
    ASSERT_EQ(BrumvikEnvGetRecording(b.batch, 0, text.data(), text.size(), &length),
              BRUMVIK_ENV_OK);
    brumvik::game::Recording recording;
    std::string error;
    ASSERT_TRUE(brumvik::game::parse_recording(std::string_view(text.data(), length), "env",
                                               &recording, &error))
        << error;
    EXPECT_EQ(recording.seed, 42u);
    EXPECT_EQ(static_cast<int64_t>(recording.inputs.size()), s.ticks);
    EXPECT_LE(s.ticks, 4 * s.episode_length);
    EXPECT_GT(s.ticks, 4 * (s.episode_length - 1));

    Game game(brumvik::game::default_campaign(), recording.config());
    uint32_t previous = 0;
    for (uint32_t input : recording.inputs) {
        sticky_frames += input == previous;
        previous = input;
        ASSERT_TRUE(game.step(input));
    }
    EXPECT_TRUE(game.over());
    EXPECT_EQ(game.view().score, s.score);
    EXPECT_EQ(game.view().tick, s.ticks);
    EXPECT_EQ(game.view().lives, 0);
    const float *features = reinterpret_cast<const float *>(b.obs.data());
    EXPECT_FLOAT_EQ(features[0], float(game.view().px) / 760.0f);
    EXPECT_FLOAT_EQ(features[1], float(game.view().py) / 570.0f);
    EXPECT_GT(sticky_frames, s.ticks / 5) << "frame-skip and sticky actions repeat inputs";
}

// The bot followed as an expert: every frame its action played, with nothing
// sticky, is the bot's own game; with skipped frames and discrete actions its
// choice comes in the batch's set, and a state keeps the bot's memory.
TEST(EnvBatch, TheExpertPlaysTheBotsGame) {
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 6000);
    o.frame_skip = 1;
    o.sticky_probability = 0;
    o.actions = BRUMVIK_ENV_ACTIONS_MASK;
    uint64_t seeds[2] = {5, 9};
    Batch b(o, 2, 2, seeds);
    std::vector<int32_t> expert(2);
    EXPECT_EQ(BrumvikEnvExpertActions(b.batch, expert.data(), 2), BRUMVIK_ENV_ERROR_NO_EXPERT);
    ASSERT_EQ(BrumvikEnvFollowWithExpert(b.batch), BRUMVIK_ENV_OK);
    for (uint64_t seed : seeds) {
        size_t i = seed == 5 ? 0 : 1;
        Game game(brumvik::game::default_campaign(), GameConfig{seed, 0, false});
        brumvik::game::Bot bot;
        Batch fresh(o, 2, 2, seeds);
        ASSERT_EQ(BrumvikEnvFollowWithExpert(fresh.batch), BRUMVIK_ENV_OK);
        for (int t = 0; t < 6000 && !game.over(); ++t) {
            ASSERT_EQ(BrumvikEnvExpertActions(fresh.batch, expert.data(), 2), BRUMVIK_ENV_OK);
            uint32_t input = bot.decide(game.view());
            ASSERT_EQ(static_cast<uint32_t>(expert[i]), input) << "frame " << t;
            game.step(input);
            ASSERT_EQ(fresh.step(expert), BRUMVIK_ENV_OK);
        }
        EXPECT_EQ(fresh.stats[i].score, game.view().score);
        EXPECT_GT(game.view().score, 0);
    }

    o.frame_skip = 4;
    o.sticky_probability = 0.25f;
    o.actions = BRUMVIK_ENV_ACTIONS_DISCRETE;
    Batch d(o, 2, 1, seeds);
    ASSERT_EQ(BrumvikEnvFollowWithExpert(d.batch), BRUMVIK_ENV_OK);
    BrumvikEnvState *state = BrumvikEnvCreateState(d.batch);
    std::vector<int32_t> later;
    for (int t = 0; t < 300; ++t) {
        ASSERT_EQ(BrumvikEnvExpertActions(d.batch, expert.data(), 2), BRUMVIK_ENV_OK);
        for (int32_t a : expert) ASSERT_TRUE(a >= 9 && a < BRUMVIK_ENV_DISCRETE_ACTIONS) << a;
        if (t == 100) ASSERT_EQ(BrumvikEnvClone(d.batch, 0, state), BRUMVIK_ENV_OK);
        if (t >= 100) later.push_back(expert[0]);
        ASSERT_EQ(d.step(expert), BRUMVIK_ENV_OK);
    }
    ASSERT_EQ(BrumvikEnvRestore(d.batch, 0, state), BRUMVIK_ENV_OK);
    for (size_t t = 0; t < later.size(); ++t) {
        ASSERT_EQ(BrumvikEnvExpertActions(d.batch, expert.data(), 2), BRUMVIK_ENV_OK);
        ASSERT_EQ(expert[0], later[t]) << "step " << t << " after the restore";
        ASSERT_EQ(d.step(expert), BRUMVIK_ENV_OK);
    }
    BrumvikEnvDestroyState(state);
}

// The game's input per action: moves, fire and weapon, with nothing sticky.
TEST(EnvBatch, DiscreteActionsAndMasksReachTheGame) {
    struct Case {
        int32_t kind, action;
        int32_t input;
    };
    const Case cases[] = {
        {BRUMVIK_ENV_ACTIONS_DISCRETE, 0, 64},          // nothing, spread
        {BRUMVIK_ENV_ACTIONS_DISCRETE, 2, 2 | 4 | 64},  // up-right
        {BRUMVIK_ENV_ACTIONS_DISCRETE, 9 + 7, 16 | 1 | 64},
        {BRUMVIK_ENV_ACTIONS_DISCRETE, 18 + 5, 8 | 128},
        {BRUMVIK_ENV_ACTIONS_DISCRETE, 53, 16 | 2 | 1 | 256},
        {BRUMVIK_ENV_ACTIONS_MASK, 32 | 16 | 4, 32 | 16 | 4},
        {BRUMVIK_ENV_ACTIONS_MASK, 1023, 1023},
    };
    for (const Case &c : cases) {
        BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 1000);
        o.sticky_probability = 0;
        o.actions = c.kind;
        Batch b(o, 1, 1);
        ASSERT_EQ(b.step({c.action}), BRUMVIK_ENV_OK);
        EXPECT_EQ(b.stats[0].input, c.input) << "action " << c.action;
        EXPECT_EQ(b.stats[0].ticks, 4);
    }
}

TEST(EnvBatch, CloneStepsRestoreRepeatsTheSameSteps) {
    for (int32_t kind : {BRUMVIK_ENV_OBS_FEATURES, BRUMVIK_ENV_OBS_PIXELS}) {
        BrumvikEnvOptions o = options_with(kind, 300);
        o.frame_stack = kind == BRUMVIK_ENV_OBS_PIXELS ? 4 : 1;
        Batch b(o, 4, 2);
        std::mt19937 random(11);
        for (int s = 0; s < 50; ++s) b.step(random_actions(random, 4, 54));
        BrumvikEnvState *state = BrumvikEnvCreateState(b.batch);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(BrumvikEnvClone(b.batch, 2, state), BRUMVIK_ENV_OK);
        std::vector<std::vector<int32_t>> actions;
        for (int s = 0; s < 60; ++s) actions.push_back(random_actions(random, 4, 54));
        auto run = [&] {
            std::vector<unsigned char> all;
            for (const auto &a : actions) {
                b.step(a);
                std::vector<unsigned char> w = b.written();
                size_t per = b.info.observation_bytes;  // environment 2's observation and results
                all.insert(all.end(), w.begin() + 2 * per, w.begin() + 3 * per);
                all.push_back(static_cast<unsigned char>(b.rewards[2] != 0));
                all.push_back(b.terminated[2] | b.truncated[2] << 1);
                const auto *st = reinterpret_cast<const unsigned char *>(&b.stats[2]);
                all.insert(all.end(), st, st + sizeof(BrumvikEnvStats));
            }
            return all;
        };
        std::vector<unsigned char> first = run();
        ASSERT_EQ(BrumvikEnvRestore(b.batch, 2, state), BRUMVIK_ENV_OK);
        EXPECT_EQ(first, run()) << "observation kind " << kind
                                << " (60 steps cross a reset at 300 frames)";
        BrumvikEnvDestroyState(state);
    }
}

// A known field: one still enemy at (100, 50), the ship at its start (380, 500).
TEST(EnvBatch, RenderDrawsTheGamesFrameAndPixelsAreItAt84By84) {
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_PIXELS, 1000);
    o.script = "spawn move=0 ai=0 shot=0 x=100 y=50\nwait 1000\n";
    o.frame_stack = 2;
    o.sticky_probability = 0;
    Batch b(o, 1, 1);
    BrumvikEnvOptions c = o;
    c.observation = BRUMVIK_ENV_OBS_PIXELS_RGB;
    c.frame_stack = 1;
    Batch colour(c, 1, 1);
    ASSERT_EQ(b.reset({1}), BRUMVIK_ENV_OK);
    ASSERT_EQ(colour.reset({1}), BRUMVIK_ENV_OK);
    EXPECT_EQ(colour.info.observation_shape[0], 3);

    std::vector<uint8_t> field(800 * 600 * 3), small(84 * 84 * 3);
    auto render = [&](std::vector<uint8_t> &out, int w, int h) {
        return BrumvikEnvRender(b.batch, 0, w, h, out.data(), out.size());
    };
    auto rgb = [&](int x, int y) {
        const uint8_t *p = &field[static_cast<size_t>(y * 800 + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    ASSERT_EQ(render(field, 800, 600), BRUMVIK_ENV_OK);
    brumvik::game::Colour pattern = brumvik::game::pattern_colour(0);
    const int background = 0x070b1a, ship = 0x7ddc6a, white = 0xffffff, hud = 0xe8ecf5;
    const struct {
        const char *what;
        int x, y, colour;
    } samples[] = {
        {"enemy body", 115, 62, (pattern.r << 16) | (pattern.g << 8) | pattern.b},
        {"enemy visor", 115, 56, background},
        {"left of the enemy", 99, 62, background},
        {"below the enemy's tip", 115, 71, background},
        {"ship", 392, 514, ship},
        {"cockpit", 400, 508, white},
        {"left of the ship", 379, 514, background},
        {"score 0, top row", 9, 9, hud},
        {"score 0, hollow middle", 12, 14, background},
        {"a life", 784, 18, ship},
        {"the field's middle", 400, 300, background},
    };
    for (const auto &s : samples) EXPECT_EQ(rgb(s.x, s.y), s.colour) << s.what;

    // The observation is the same drawing at 84 x 84: grey levels, or colour planes.
    ASSERT_EQ(render(small, 84, 84), BRUMVIK_ENV_OK);
    const unsigned char *older = b.obs.data(), *newest = b.obs.data() + 84 * 84;
    for (size_t p = 0; p < 84 * 84; ++p) {
        const uint8_t *q = &small[3 * p];
        ASSERT_EQ(newest[p], (77 * q[0] + 150 * q[1] + 29 * q[2] + 128) >> 8) << "pixel " << p;
        for (size_t k = 0; k < 3; ++k)
            ASSERT_EQ(colour.obs[k * 84 * 84 + p], q[k]) << "pixel " << p << " plane " << k;
    }
    EXPECT_EQ(std::memcmp(older, newest, 84 * 84), 0) << "a new stack is copies of the first frame";
    std::vector<unsigned char> first(newest, newest + 84 * 84);
    for (int s = 1; s <= 3; ++s) {  // right: the ship moves 24 pixels a step
        std::vector<unsigned char> before(newest, newest + 84 * 84);
        ASSERT_EQ(b.step({3}), BRUMVIK_ENV_OK);
        EXPECT_EQ(std::vector<unsigned char>(older, older + 84 * 84), before)
            << "the older frame is the last step's newest, in order through the ring";
        ASSERT_EQ(render(field, 800, 600), BRUMVIK_ENV_OK);
        EXPECT_EQ(rgb(392 + 24 * s, 514), ship);
    }
    EXPECT_NE(std::vector<unsigned char>(newest, newest + 84 * 84), first);

    // Too small to cover a pixel centre, the ship still shows where its middle is.
    std::vector<uint8_t> tiny(8 * 6 * 3);
    ASSERT_EQ(render(tiny, 8, 6), BRUMVIK_ENV_OK);
    const uint8_t *shown = &tiny[(5 * 8 + 4) * 3];
    EXPECT_NE((shown[0] << 16) | (shown[1] << 8) | shown[2], background);

    const struct {
        const char *what;
        int32_t status, expected;
    } refused[] = {
        {"no width", render(field, 0, 600), BRUMVIK_ENV_ERROR_OPTION},
        {"too tall", render(field, 10, 4097), BRUMVIK_ENV_ERROR_OPTION},
        {"too small a buffer", render(small, 85, 84), BRUMVIK_ENV_ERROR_BUFFER_TOO_SMALL},
        {"no such environment", BrumvikEnvRender(b.batch, 1, 8, 6, tiny.data(), tiny.size()),
         BRUMVIK_ENV_ERROR_COUNT},
        {"no buffer", BrumvikEnvRender(b.batch, 0, 8, 6, nullptr, 0),
         BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
    };
    for (const auto &r : refused) EXPECT_EQ(r.status, r.expected) << r.what;
}

TEST(EnvBatch, AutomaticResetComesOnTheStepAfterTheEnd) {
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 10);
    Batch b(o, 2, 1);
    b.reset({5, 6});
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(b.step({0, 0}), BRUMVIK_ENV_OK);
        EXPECT_FALSE(b.truncated[0]);
    }
    ASSERT_EQ(b.step({0, 0}), BRUMVIK_ENV_OK);  // frames 9 and 10: the limit
    EXPECT_TRUE(b.truncated[0]);
    EXPECT_FALSE(b.terminated[0]);
    EXPECT_EQ(b.stats[0].ticks, 10);
    EXPECT_EQ(b.stats[0].episode_length, 3);
    EXPECT_EQ(b.stats[0].seed, 5u);
    ASSERT_EQ(b.step({0, 0}), BRUMVIK_ENV_OK);
    EXPECT_FALSE(b.truncated[0]);
    EXPECT_EQ(b.rewards[0], 0);
    EXPECT_EQ(b.stats[0].ticks, 0);
    EXPECT_EQ(b.stats[0].episode_length, 0);
    EXPECT_NE(b.stats[0].seed, 5u) << "the next game's seed comes from the environment's generator";
    EXPECT_NE(b.stats[0].seed, b.stats[1].seed);
}

TEST(EnvBatch, BadArgumentsAreRefusedAndNothingIsWritten) {
    BrumvikEnvOptions good = options_with(BRUMVIK_ENV_OBS_FEATURES, 1000);
    struct Creation {
        const char *what;
        BrumvikEnvOptions options;
        int n, threads;
        int32_t status;
    };
    auto with = [&](auto change) {
        BrumvikEnvOptions o = good;
        change(o);
        return o;
    };
    const Creation creations[] = {
        {"no environments", good, 0, 1, BRUMVIK_ENV_ERROR_COUNT},
        {"too many environments", good, BRUMVIK_ENV_MAX_ENVS + 1, 1, BRUMVIK_ENV_ERROR_COUNT},
        {"no threads", good, 4, 0, BRUMVIK_ENV_ERROR_COUNT},
        {"absurdly many threads", good, 4, 100000, BRUMVIK_ENV_ERROR_COUNT},
        {"frame_skip 0", with([](auto &o) { o.frame_skip = 0; }), 1, 1, BRUMVIK_ENV_ERROR_OPTION},
        {"sticky above 1", with([](auto &o) { o.sticky_probability = 1.5f; }), 1, 1,
         BRUMVIK_ENV_ERROR_OPTION},
        {"sticky NaN", with([](auto &o) { o.sticky_probability = std::nanf(""); }), 1, 1,
         BRUMVIK_ENV_ERROR_OPTION},
        {"negative penalty", with([](auto &o) { o.life_penalty = -1; }), 1, 1,
         BRUMVIK_ENV_ERROR_OPTION},
        {"max_ticks 0", with([](auto &o) { o.max_ticks = 0; }), 1, 1, BRUMVIK_ENV_ERROR_OPTION},
        {"unknown observation", with([](auto &o) { o.observation = 3; }), 1, 1,
         BRUMVIK_ENV_ERROR_OPTION},
        {"stacked features", with([](auto &o) { o.frame_stack = 4; }), 1, 1,
         BRUMVIK_ENV_ERROR_OPTION},
        {"unknown action kind", with([](auto &o) { o.actions = 5; }), 1, 1,
         BRUMVIK_ENV_ERROR_OPTION},
        {"bad script", with([](auto &o) { o.script = "spawn move=99\n"; }), 1, 1,
         BRUMVIK_ENV_ERROR_SCRIPT},
    };
    for (const Creation &c : creations) {
        BrumvikEnvBatch *made = reinterpret_cast<BrumvikEnvBatch *>(&good);
        EXPECT_EQ(BrumvikEnvCreate(&c.options, c.n, nullptr, c.threads, &made), c.status) << c.what;
        EXPECT_EQ(made, reinterpret_cast<BrumvikEnvBatch *>(&good)) << c.what;
        EXPECT_STRNE(BrumvikEnvLastError(), "") << c.what;
    }
    BrumvikEnvBatch *none = nullptr;
    EXPECT_EQ(BrumvikEnvCreate(nullptr, 1, nullptr, 1, &none), BRUMVIK_ENV_ERROR_NULL_ARGUMENT);

    Batch b(good, 3, 2);
    std::fill(b.obs.begin(), b.obs.end(), 0xAB);
    std::fill(b.rewards.begin(), b.rewards.end(), 9.0f);
    std::vector<unsigned char> before = b.written();
    std::vector<int32_t> actions{1, 2, 3}, outside{1, 54, 3}, negative{-1, 0, 0},
        short_actions{1, 2};
    struct Call {
        const char *what;
        int32_t status;
        int32_t expected;
    };
    auto step_with = [&](std::vector<int32_t> &a, BrumvikEnvBuffers out) {
        return BrumvikEnvStep(b.batch, a.data(), a.size(), &out);
    };
    BrumvikEnvBuffers plain = b.buffers();
    auto changed = [&](auto change) {
        BrumvikEnvBuffers out = b.buffers();
        change(out);
        return out;
    };
    const Call calls[] = {
        {"action outside the set", step_with(outside, b.buffers()), BRUMVIK_ENV_ERROR_ACTION},
        {"negative action", step_with(negative, b.buffers()), BRUMVIK_ENV_ERROR_ACTION},
        {"too few actions", step_with(short_actions, b.buffers()), BRUMVIK_ENV_ERROR_LENGTH},
        {"null actions", BrumvikEnvStep(b.batch, nullptr, 3, &plain),
         BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
        {"null buffers", BrumvikEnvStep(b.batch, actions.data(), 3, nullptr),
         BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
        {"null batch", BrumvikEnvStep(nullptr, actions.data(), 3, nullptr),
         BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
        {"null rewards", step_with(actions, changed([](auto &o) { o.rewards = nullptr; })),
         BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
        {"null observations",
         step_with(actions, changed([](auto &o) { o.observations = nullptr; })),
         BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
        {"short observations",
         step_with(actions, changed([](auto &o) { o.observations_bytes -= 4; })),
         BRUMVIK_ENV_ERROR_LENGTH},
        {"long arrays", step_with(actions, changed([](auto &o) { o.length = 4; })),
         BRUMVIK_ENV_ERROR_LENGTH},
        {"seeds without their count",
         [&] {
             BrumvikEnvBuffers out = b.buffers();
             uint64_t s[3] = {1, 2, 3};
             return BrumvikEnvReset(b.batch, s, 2, &out);
         }(),
         BRUMVIK_ENV_ERROR_LENGTH},
        {"receive without send", BrumvikEnvReceive(b.batch), BRUMVIK_ENV_ERROR_NOT_SENT},
        {"clone index", BrumvikEnvClone(b.batch, 3, nullptr), BRUMVIK_ENV_ERROR_NULL_ARGUMENT},
        {"recording without inputs",
         [&] {
             size_t n;
             char t[8];
             return BrumvikEnvGetRecording(b.batch, 0, t, 8, &n);
         }(),
         BRUMVIK_ENV_ERROR_NOT_KEEPING_INPUTS},
    };
    for (const Call &c : calls) EXPECT_EQ(c.status, c.expected) << c.what;
    EXPECT_EQ(b.written(), before);
    EXPECT_STREQ(BrumvikEnvDescribeStatus(BRUMVIK_ENV_ERROR_ACTION),
                 "an action is outside the action set");

    // A state goes back only into its own batch, at an index that exists.
    Batch other(good, 3, 1);
    BrumvikEnvState *state = BrumvikEnvCreateState(b.batch);
    EXPECT_EQ(BrumvikEnvClone(b.batch, -1, state), BRUMVIK_ENV_ERROR_COUNT);
    EXPECT_EQ(BrumvikEnvRestore(other.batch, 0, state), BRUMVIK_ENV_ERROR_OTHER_BATCH);
    BrumvikEnvDestroyState(state);

    // While a step is in flight, every call but receive waits its turn.
    BrumvikEnvBuffers out = b.buffers();
    BrumvikEnvState *kept = BrumvikEnvCreateState(b.batch);
    ASSERT_EQ(BrumvikEnvSend(b.batch, actions.data(), 3, &out), BRUMVIK_ENV_OK);
    size_t length = 0;
    char text[8];
    const Call busy[] = {
        {"step", BrumvikEnvStep(b.batch, actions.data(), 3, &out), BRUMVIK_ENV_ERROR_BUSY},
        {"send", BrumvikEnvSend(b.batch, actions.data(), 3, &out), BRUMVIK_ENV_ERROR_BUSY},
        {"reset", BrumvikEnvReset(b.batch, nullptr, 0, &out), BRUMVIK_ENV_ERROR_BUSY},
        {"observe", BrumvikEnvObserve(b.batch, &out), BRUMVIK_ENV_ERROR_BUSY},
        {"create state", BrumvikEnvCreateState(b.batch) ? 0 : BRUMVIK_ENV_ERROR_BUSY,
         BRUMVIK_ENV_ERROR_BUSY},
        {"clone", BrumvikEnvClone(b.batch, 0, kept), BRUMVIK_ENV_ERROR_BUSY},
        {"restore", BrumvikEnvRestore(b.batch, 0, kept), BRUMVIK_ENV_ERROR_BUSY},
        {"recording", BrumvikEnvGetRecording(b.batch, 0, text, 8, &length), BRUMVIK_ENV_ERROR_BUSY},
    };
    for (const Call &c : busy) EXPECT_EQ(c.status, c.expected) << c.what;
    EXPECT_EQ(BrumvikEnvReceive(b.batch), BRUMVIK_ENV_OK);
    BrumvikEnvDestroyState(kept);
    EXPECT_EQ(b.stats[0].episode_length, 1);
}

// A state names its batch by a number no later batch takes, even one that
// reuses the freed batch's memory.
TEST(EnvBatch, AStateOfADestroyedBatchIsRefusedByEveryLaterOne) {
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 1000);
    BrumvikEnvBatch *first = nullptr;
    ASSERT_EQ(BrumvikEnvCreate(&o, 2, nullptr, 1, &first), BRUMVIK_ENV_OK);
    BrumvikEnvState *state = BrumvikEnvCreateState(first);
    ASSERT_EQ(BrumvikEnvClone(first, 0, state), BRUMVIK_ENV_OK);
    BrumvikEnvDestroy(first);
    bool same_address = false;
    for (int tries = 0; tries < 20; ++tries) {
        BrumvikEnvBatch *later = nullptr;
        ASSERT_EQ(BrumvikEnvCreate(&o, 2, nullptr, 1, &later), BRUMVIK_ENV_OK);
        same_address |= later == first;
        EXPECT_EQ(BrumvikEnvRestore(later, 0, state), BRUMVIK_ENV_ERROR_OTHER_BATCH);
        EXPECT_EQ(BrumvikEnvClone(later, 0, state), BRUMVIK_ENV_ERROR_OTHER_BATCH);
        BrumvikEnvDestroy(later);
    }
    BrumvikEnvDestroyState(state);
    if (!same_address) GTEST_LOG_(INFO) << "no later batch reused the first one's address";
}

// Limits that hold the options to what the rest of the system accepts, with
// messages that give the value as it was.
TEST(EnvBatch, OptionLimitsAreExactAndMatchTheRecordings) {
    struct Case {
        const char *what;
        void (*change)(BrumvikEnvOptions &);
        const char *error;  // "" when accepted
    };
    const Case cases[] = {
        {"sticky just above 1", [](auto &o) { o.sticky_probability = 1.0000001f; },
         "sticky_probability is 1.00000012, outside 0..1"},
        {"sticky 1", [](auto &o) { o.sticky_probability = 1; }, ""},
        {"kept inputs past a recording's frames",
         [](auto &o) {
             o.keep_inputs = 1;
             o.max_ticks = 50'000'001;
         },
         "max_ticks is 50000001, but with keep_inputs a game is recorded and a recording "
         "holds at most 50000000 frames"},
        {"kept inputs up to a recording's frames",
         [](auto &o) {
             o.keep_inputs = 1;
             o.max_ticks = 50'000'000;
         },
         ""},
        {"long games without kept inputs", [](auto &o) { o.max_ticks = 2'000'000'000; }, ""},
    };
    for (const Case &c : cases) {
        BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 1000);
        c.change(o);
        BrumvikEnvBatch *batch = nullptr;
        int32_t status = BrumvikEnvCreate(&o, 1, nullptr, 1, &batch);
        EXPECT_EQ(status, *c.error ? BRUMVIK_ENV_ERROR_OPTION : BRUMVIK_ENV_OK) << c.what;
        EXPECT_STREQ(BrumvikEnvLastError(), c.error) << c.what;
        BrumvikEnvDestroy(batch);
    }
}

// Options of each environment's own: its game and protocol, within one batch.
TEST(EnvBatch, EachEnvironmentMayHaveOptionsOfItsOwn) {
    BrumvikEnvOptions each[3];
    for (BrumvikEnvOptions &o : each) o = options_with(BRUMVIK_ENV_OBS_FEATURES, 1000);
    each[0].frame_skip = 1;
    each[1].start_difficulty = 5;
    each[2].script = "difficulty 9\nwait 100\n";
    each[2].sticky_probability = 0;
    BrumvikEnvBatch *batch = nullptr;
    ASSERT_EQ(BrumvikEnvCreateEach(each, 3, nullptr, 2, &batch), BRUMVIK_ENV_OK)
        << BrumvikEnvLastError();
    std::vector<float> obs(3 * BRUMVIK_ENV_FEATURES), rewards(3);
    std::vector<uint8_t> terminated(3), truncated(3);
    std::vector<BrumvikEnvStats> stats(3);
    BrumvikEnvBuffers out{obs.data(),
                          obs.size() * sizeof(float),
                          rewards.data(),
                          terminated.data(),
                          truncated.data(),
                          stats.data(),
                          3};
    int32_t actions[3] = {9, 9, 9};
    ASSERT_EQ(BrumvikEnvStep(batch, actions, 3, &out), BRUMVIK_ENV_OK);
    EXPECT_EQ(stats[0].ticks, 1);
    EXPECT_EQ(stats[1].ticks, 4);
    EXPECT_EQ(stats[1].difficulty, 5);
    EXPECT_EQ(stats[2].difficulty, 9);
    BrumvikEnvDestroy(batch);

    each[1].observation = BRUMVIK_ENV_OBS_PIXELS;
    EXPECT_EQ(BrumvikEnvCreateEach(each, 3, nullptr, 1, &batch), BRUMVIK_ENV_ERROR_OPTION);
    EXPECT_NE(std::string(BrumvikEnvLastError()).find("options[1]"), std::string::npos);
    each[1].observation = BRUMVIK_ENV_OBS_FEATURES;
    each[2].frame_skip = 0;
    EXPECT_EQ(BrumvikEnvCreateEach(each, 3, nullptr, 1, &batch), BRUMVIK_ENV_ERROR_OPTION);
    EXPECT_STREQ(BrumvikEnvLastError(), "options[2]: frame_skip is 0, outside 1..64");
}

// The asynchronous mode: each environment's trajectory under a policy of its
// own observation is the one synchronous steps give, whatever the batch size
// and thread count, and whichever finished first.
TEST(EnvBatch, EnvironmentsSentOneByOneFollowTheirOwnTrajectories) {
    constexpr int n = 8, steps = 120;
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 300);
    auto policy = [](const unsigned char *obs, size_t bytes) {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < bytes; ++i) h = (h ^ obs[i]) * 16777619u;
        return static_cast<int32_t>(h % BRUMVIK_ENV_DISCRETE_ACTIONS);
    };
    using Trace = std::vector<std::vector<unsigned char>>;
    auto record = [](Batch &b, size_t i, std::vector<unsigned char> &into) {
        size_t per = b.info.observation_bytes;
        into.insert(into.end(), b.obs.begin() + i * per, b.obs.begin() + (i + 1) * per);
        auto *r = reinterpret_cast<const unsigned char *>(&b.rewards[i]);
        into.insert(into.end(), r, r + sizeof(float));
        into.push_back(b.terminated[i] | b.truncated[i] << 1);
    };
    Trace expected(n);
    {
        Batch b(o, n, 2);
        ASSERT_EQ(b.reset({}), BRUMVIK_ENV_OK);
        for (int s = 0; s < steps; ++s) {
            std::vector<int32_t> a(n);
            for (size_t i = 0; i < n; ++i)
                a[i] = policy(&b.obs[i * b.info.observation_bytes], b.info.observation_bytes);
            ASSERT_EQ(b.step(a), BRUMVIK_ENV_OK);
            for (size_t i = 0; i < n; ++i) record(b, i, expected[i]);
        }
    }
    for (int threads : {1, 3, 8}) {
        for (size_t batch_size : {size_t{1}, size_t{3}, size_t{n}}) {
            Batch b(o, n, threads);
            ASSERT_EQ(b.reset({}), BRUMVIK_ENV_OK);
            BrumvikEnvBuffers out = b.buffers();
            Trace got(n);
            std::vector<int32_t> ids(n), actions(n);
            for (int32_t i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = i;
            size_t ready = n, in_flight = 0;  // first every environment, from its reset
            std::vector<int> played(n, 0);
            for (;;) {
                std::vector<int32_t> send_ids, send_actions;
                for (size_t k = 0; k < ready; ++k) {
                    size_t i = static_cast<size_t>(ids[k]);
                    if (played[i] == steps) continue;
                    ++played[i];
                    send_ids.push_back(ids[k]);
                    send_actions.push_back(
                        policy(&b.obs[i * b.info.observation_bytes], b.info.observation_bytes));
                }
                if (!send_ids.empty()) {
                    ASSERT_EQ(BrumvikEnvSendSome(b.batch, send_actions.data(), send_ids.data(),
                                                 send_ids.size(), &out),
                              BRUMVIK_ENV_OK)
                        << BrumvikEnvLastError();
                    in_flight += send_ids.size();
                }
                if (in_flight == 0) break;
                ASSERT_EQ(BrumvikEnvStep(b.batch, actions.data(), n, &out), BRUMVIK_ENV_ERROR_BUSY);
                ready = std::min(batch_size, in_flight);
                ASSERT_EQ(BrumvikEnvReceiveSome(b.batch, ids.data(), ready), BRUMVIK_ENV_OK)
                    << BrumvikEnvLastError();
                in_flight -= ready;
                for (size_t k = 0; k < ready; ++k)
                    record(b, static_cast<size_t>(ids[k]), got[static_cast<size_t>(ids[k])]);
            }
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(got[i], expected[i]) << "environment " << i << ", " << threads
                                               << " threads, batches of " << batch_size;
        }
    }
}

TEST(EnvBatch, SendAndReceiveGiveWhatStepGives) {
    BrumvikEnvOptions o = options_with(BRUMVIK_ENV_OBS_FEATURES, 400);
    Batch sync(o, 5, 2), async(o, 5, 2);
    std::mt19937 random(5);
    for (int s = 0; s < 150; ++s) {
        std::vector<int32_t> a = random_actions(random, 5, 54);
        sync.step(a);
        BrumvikEnvBuffers out = async.buffers();
        ASSERT_EQ(BrumvikEnvSend(async.batch, a.data(), a.size(), &out), BRUMVIK_ENV_OK);
        a.assign(5, 0);  // the actions were copied
        ASSERT_EQ(BrumvikEnvReceive(async.batch), BRUMVIK_ENV_OK);
        ASSERT_EQ(sync.written(), async.written()) << "step " << s;
    }
}

}  // namespace
