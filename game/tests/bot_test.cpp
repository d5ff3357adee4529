// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The bot's decisions, pinned: whole games on a fixed copy of the campaign
// (the shipped one may change) under the first rules, and on the shipped
// campaign under the current rules, must keep their every
// input. A faster plan search has to reach these same games.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <vector>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"

namespace brumvik::game {
namespace {

// Uses EXPECT because googletest's ASSERT macros return without a value and can't stand in a
// function that returns a Script. The test therefore goes on after a failed parse, with the
// parser's message already reported.
Script fixed_campaign() {
    std::ifstream in(BRUMVIK_BOT_CAMPAIGN_FILE);
    std::ostringstream text;
    text << in.rdbuf();
    Script script;
    ScriptError error;
    EXPECT_TRUE(Script::parse(text.str(), BRUMVIK_BOT_CAMPAIGN_FILE, &script, &error))
        << error.describe();
    return script;
}

// Hashes with 64-bit FNV-1a, low byte first. The bytes come from shifts and not from memory, so
// the result is the same on any byte order: input 272 feeds 16, 1, 0, 0.
uint64_t fnv1a(const std::vector<uint32_t> &inputs) {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t input : inputs)
        for (int byte = 0; byte < 4; ++byte) {
            h ^= (input >> (8 * byte)) & 0xffu;
            h *= 1099511628211ull;
        }
    return h;
}

struct Pinned {
    uint64_t seed;
    int32_t difficulty;
    int64_t ticks;
    int32_t score;
    int64_t waves, volleys, destroyed;
    uint64_t inputs_hash;
};

void expect_pinned_games(const Script &script, int32_t rules, const std::vector<Pinned> &pinned) {
    for (const Pinned &p : pinned) {
        GameConfig config{p.seed, p.difficulty};
        config.rules = rules;
        Game game(script, config);
        Bot bot;
        while (!game.over()) game.step(bot.decide(game.view()));
        SCOPED_TRACE("seed " + std::to_string(p.seed) + ", difficulty " +
                     std::to_string(p.difficulty) + ", rules " + std::to_string(rules));
        EXPECT_EQ(game.view().tick, p.ticks);
        EXPECT_EQ(game.view().score, p.score);
        EXPECT_EQ(game.counts().waves, p.waves);
        EXPECT_EQ(game.counts().total_volleys(), p.volleys);
        EXPECT_EQ(game.counts().total_destroyed(), p.destroyed);
        EXPECT_EQ(fnv1a(game.inputs()), p.inputs_hash);
    }
}

// On the fixed copy under the first rules: the games the bot has always played.
TEST(Bot, PlaysThePinnedWholeGames) {
    expect_pinned_games(fixed_campaign(), kFirstRules,
                        {
                            {1, 0, 54818, 112200, 191, 4065, 1122, 664958106468804623u},
                            {2, 3, 73448, 155800, 263, 5442, 1558, 16055293764775876771u},
                            {3, 6, 64560, 127300, 217, 4738, 1273, 17625402672730274369u},
                        });
}

// On the shipped campaign under the current rules: pinned again whenever
// either changes on purpose.
TEST(Bot, PlaysThePinnedWholeGamesOfTheShippedCampaign) {
    expect_pinned_games(default_campaign(), kCurrentRules,
                        {
                            {1, 0, 341000, 3092200, 852, 25934, 10327, 11754890559374687487u},
                            {2, 3, 175896, 1380600, 437, 13232, 4865, 11898543832309641182u},
                            {3, 6, 98103, 658300, 273, 7407, 2650, 11213031151491648644u},
                        });
}

}  // namespace
}  // namespace brumvik::game
