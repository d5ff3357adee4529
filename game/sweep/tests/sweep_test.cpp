// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The sweeps' C entry: what took each life, and refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "brumvik_sweep.h"

namespace {

struct Script {
    explicit Script(const char *text)
        : handle(BrumvikSweepParseScript(text, "t.txt", nullptr, 0)) {}
    ~Script() { BrumvikSweepFreeScript(handle); }
    BrumvikSweepScript *handle;
};

TEST(SweepEntry, TellsARamFromAShotAndNamesTheEnemy) {
    // An enemy placed on the ship rams it at once; later a turret of pattern 1
    // with aimed fast singles (shot 1), dodging the ship's fire, keeps shooting from above.
    Script script(
        "spawn move=0 ai=0 shot=5 x=380 y=500\n"
        "wait 100\n"
        "wave Turrets\n"
        "repeat 8\n"
        "  spawn move=1 ai=3 shot=1 x=80 y=-30 count=12 every=4 dx=50\n"
        "  wait 350\n"
        "end\n");
    ASSERT_NE(script.handle, nullptr);
    BrumvikSweepGame game;
    BrumvikSweepLifeLost lost[BRUMVIK_SWEEP_MAX_LIVES_LOST];
    ASSERT_EQ(BrumvikSweepPlayBotGame(script.handle, 3, 40, 3000, &game, lost, 2), 0);
    ASSERT_GE(game.lives_lost, 2) << "the turrets at difficulty 40 should hit the ship";
    EXPECT_EQ(game.lives, 3 - game.lives_lost);
    EXPECT_EQ(lost[0].cause, BRUMVIK_SWEEP_CONTACT);
    EXPECT_EQ(lost[0].tick, 1);
    EXPECT_EQ(lost[0].wave, 0);
    EXPECT_EQ(lost[0].move_pattern, 0);
    EXPECT_EQ(lost[0].shot_pattern, 5);
    EXPECT_EQ(lost[1].cause, BRUMVIK_SWEEP_SHOT);
    EXPECT_EQ(lost[1].wave, 1);
    EXPECT_STREQ(lost[1].wave_name, "Turrets");
    EXPECT_STREQ(lost[0].wave_name, "") << "before the first wave";
    EXPECT_EQ(lost[1].difficulty, 40);
    EXPECT_EQ(lost[1].move_pattern, 1);
    EXPECT_EQ(lost[1].shot_pattern, 1);
}

TEST(SweepEntry, RefusesWhatItCannotPlay) {
    char error[24];
    std::memset(error, 'x', sizeof error);
    EXPECT_EQ(BrumvikSweepParseScript("spawn move=3 ai=0 shot=99 x=1 y=1\n", "waves.txt", error,
                                      sizeof error),
              nullptr);
    EXPECT_STREQ(error, "waves.txt:1: expected s") << "cut to fit, and terminated";

    BrumvikSweepScript *campaign = BrumvikSweepDefaultCampaign();
    BrumvikSweepGame game{};
    game.score = 77;
    BrumvikSweepLifeLost lost[1];
    EXPECT_EQ(BrumvikSweepPlayBotGame(nullptr, 1, 0, 10, &game, lost, 1), -1);
    EXPECT_EQ(BrumvikSweepPlayBotGame(campaign, 1, 0, 10, nullptr, lost, 1), -1);
    EXPECT_EQ(BrumvikSweepPlayBotGame(campaign, 1, 0, 10, &game, nullptr, 1), -1);
    EXPECT_EQ(BrumvikSweepPlayBotGame(campaign, 1, 0, -1, &game, lost, 1), -1);
    EXPECT_EQ(game.score, 77) << "nothing written";
    EXPECT_EQ(BrumvikSweepPlayBotGame(campaign, 1, 0, 10, &game, nullptr, 0), 0);
    EXPECT_EQ(game.ticks, 10);
    EXPECT_EQ(game.outcome, BRUMVIK_SWEEP_TICK_LIMIT);
    EXPECT_STREQ(BrumvikSweepScriptName(campaign), "default");
    BrumvikSweepFreeScript(campaign);

    Script waves("wave Opening\nrepeat 2\n  wave\n  wait 1\nend\nwave Last words\n");
    EXPECT_STREQ(BrumvikSweepScriptWaveName(waves.handle, 0), "Opening");
    EXPECT_STREQ(BrumvikSweepScriptWaveName(waves.handle, 1), "") << "a wave without a name";
    EXPECT_STREQ(BrumvikSweepScriptWaveName(waves.handle, 2), "Last words")
        << "in the text's order";
    EXPECT_EQ(BrumvikSweepScriptWaveName(waves.handle, 3), nullptr);
    EXPECT_EQ(BrumvikSweepScriptWaveName(waves.handle, -1), nullptr);
}

}  // namespace
