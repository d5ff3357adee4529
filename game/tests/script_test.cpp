// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "brumvik/game/campaign.h"
#include "brumvik/game/script.h"

namespace brumvik::game {
namespace {

using Op = ScriptCommand::Op;

Script parse_ok(std::string_view text) {
    Script script;
    ScriptError error;
    EXPECT_TRUE(Script::parse(text, "test.txt", &script, &error)) << error.describe();
    return script;
}

TEST(ScriptReader, ReadsEveryCommandWithItsSettings) {
    Script s = parse_ok(
        "# a comment line\n"
        "name  Small test   \n"
        "\n"
        "wave First one   # trailing comment\n"
        "spawn move=16 ai=7 shot=7 x=-20 y=+30\n"
        "spawn shot=0 y=5 x=1 ai=0 move=0 count=3 every=10 dx=-5 dy=2\n"
        "wait 0\n"
        "wait clear\n"
        "wait clear 90\n"
        "difficulty 4\n"
        "difficulty +1\n"
        "difficulty -2\n"
        "repeat 2\n"
        "\trepeat forever\n"
        "\t\twait 1\n"
        "\tend\n"
        "end\n");
    EXPECT_EQ(s.title(), "Small test");
    EXPECT_EQ(s.name(), "test.txt");
    const auto &c = s.commands();
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].op, Op::Wave);
    EXPECT_EQ(c[0].text, "First one");
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[1].op, Op::Spawn);
    EXPECT_EQ(c[1].move, 16);
    EXPECT_EQ(c[1].ai, 7);
    EXPECT_EQ(c[1].shot, 7);
    EXPECT_EQ(c[1].x, -20);
    EXPECT_EQ(c[1].y, 30);
    EXPECT_EQ(c[1].count, 1);
    EXPECT_EQ(c[2].count, 3);
    EXPECT_EQ(c[2].every, 10);
    EXPECT_EQ(c[2].dx, -5);
    EXPECT_EQ(c[2].dy, 2);
    EXPECT_EQ(c[3].op, Op::Wait);
    EXPECT_EQ(c[3].value, 0);
    EXPECT_EQ(c[4].op, Op::WaitClear);
    EXPECT_EQ(c[4].value, -1);
    EXPECT_EQ(c[5].value, 90);
    EXPECT_EQ(c[6].op, Op::SetDifficulty);
    EXPECT_EQ(c[6].value, 4);
    EXPECT_EQ(c[7].op, Op::AddDifficulty);
    EXPECT_EQ(c[7].value, 1);
    EXPECT_EQ(c[8].op, Op::AddDifficulty);
    EXPECT_EQ(c[8].value, -2);
    EXPECT_EQ(c[9].op, Op::Repeat);
    EXPECT_EQ(c[9].value, 2);
    EXPECT_EQ(c[9].partner, 13);
    EXPECT_EQ(c[10].value, ScriptCommand::kForever);
    EXPECT_EQ(c[10].partner, 12);
    EXPECT_EQ(c[12].partner, 10);
    EXPECT_EQ(c[13].partner, 9);
}

TEST(ScriptReader, NamesAScriptByTheFnv1aHashOfItsText) {
    EXPECT_EQ(hash_script_text(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(hash_script_text("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(parse_ok("wave a\n").hash(), hash_script_text("wave a\n"));
    EXPECT_NE(parse_ok("wave a\n").hash(), parse_ok("wave a \n").hash());
}

TEST(ScriptReader, EmptyTextIsAScriptWithNothingToDo) {
    EXPECT_TRUE(parse_ok("").commands().empty());
    EXPECT_TRUE(parse_ok("\n  # nothing\n\n").commands().empty());
}

struct BadScript {
    const char *text;
    int line;
    const char *message;
};

class ScriptReaderRefuses : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptReaderRefuses, NamingFileLineAndWhatWasExpected) {
    const BadScript &bad = GetParam();
    Script untouched = parse_ok("wave kept\n");
    Script script = untouched;
    ScriptError error;
    ASSERT_FALSE(Script::parse(bad.text, "bad.txt", &script, &error));
    EXPECT_EQ(error.file, "bad.txt");
    EXPECT_EQ(error.line, bad.line);
    EXPECT_EQ(error.message, bad.message);
    EXPECT_EQ(error.describe(), "bad.txt:" + std::to_string(bad.line) + ": " + bad.message);
    EXPECT_EQ(script.commands().size(), 1u) << "a refused script leaves the output alone";
}

constexpr const char *kGoodSpawn = "spawn move=1 ai=0 shot=0 x=0 y=0\n";
constexpr const char *kNoTickPasses =
    "'repeat forever' needs a 'wait' of 1 tick or more that every round reaches, or no frame could "
    "pass";

INSTANTIATE_TEST_SUITE_P(
    EachKindOfBadInput, ScriptReaderRefuses,
    ::testing::Values(
        BadScript{
            "wave a\nspwn move=1\n", 2,
            "unknown command 'spwn'; expected name, wave, spawn, wait, difficulty, repeat, mix or "
            "end"},
        BadScript{"name\n", 1, "expected a title after 'name'"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0\n", 1,
                  "spawn needs move=, ai=, shot=, x= and y=; y= is missing"},
        BadScript{"spawn ai=0 shot=0 x=0 y=0\n", 1,
                  "spawn needs move=, ai=, shot=, x= and y=; move= is missing"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 fast\n", 1,
                  "expected key=value after 'spawn', got 'fast'"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 speed=3\n", 1,
                  "unknown spawn setting 'speed'; expected move, ai, shot, x, y, count, every, dx, "
                  "dy, jx, jy, jt or shuffle"},
        BadScript{"spawn move=1 move=2 ai=0 shot=0 x=0 y=0\n", 1,
                  "spawn setting 'move' is given twice"},
        BadScript{"spawn move=1 ai=0 shot=0 x=abc y=0\n", 1,
                  "expected a whole number for x=, got 'abc'"},
        BadScript{"spawn move=1 ai=0 shot=0 x=1.5 y=0\n", 1,
                  "expected a whole number for x=, got '1.5'"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=\n", 1, "expected a whole number for y=, got ''"},
        BadScript{"spawn move=1 ai=0 shot=0 x=2147483648 y=0\n", 1,
                  "expected a whole number for x=, got '2147483648'"},
        BadScript{"spawn move=17 ai=0 shot=0 x=0 y=0\n", 1, "expected move= from 0 to 16, got 17"},
        BadScript{"spawn move=1 ai=8 shot=0 x=0 y=0\n", 1, "expected ai= from 0 to 7, got 8"},
        BadScript{"spawn move=1 ai=0 shot=-1 x=0 y=0\n", 1, "expected shot= from 0 to 7, got -1"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 count=0\n", 1,
                  "expected count= from 1 to 1000, got 0"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 count=2000000000 every=0\n", 1,
                  "expected count= from 1 to 1000, got 2000000000"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 every=-3\n", 1,
                  "expected every= of 0 or more, got -3"},
        BadScript{"wait\n", 1, "expected a tick count or 'clear' after 'wait'"},
        BadScript{"wait -1\n", 1,
                  "expected a tick count of 0 or more or 'clear' after 'wait', got '-1'"},
        BadScript{"wait soon\n", 1,
                  "expected a tick count of 0 or more or 'clear' after 'wait', got 'soon'"},
        BadScript{"wait clear x\n", 1,
                  "expected a tick limit of 0 or more after 'wait clear', got 'x'"},
        BadScript{"wait 5 6\n", 1, "unexpected '6' at the end of 'wait'"},
        BadScript{"difficulty\n", 1, "expected N, +N or -N after 'difficulty'"},
        BadScript{"difficulty hard\n", 1, "expected N, +N or -N after 'difficulty', got 'hard'"},
        BadScript{"difficulty 1 2\n", 1, "unexpected '2' at the end of 'difficulty'"},
        BadScript{"difficulty +-5\n", 1, "expected N, +N or -N after 'difficulty', got '+-5'"},
        BadScript{"repeat\n", 1, "expected a count of 0 or more or 'forever' after 'repeat'"},
        BadScript{"repeat often\nend\n", 1,
                  "expected a count of 0 or more or 'forever' after 'repeat', got 'often'"},
        BadScript{"repeat 2 times\nend\n", 1, "unexpected 'times' at the end of 'repeat'"},
        BadScript{"wave a\nend\n", 2, "'end' without an open 'repeat' or 'mix'"},
        BadScript{"repeat 2\nwait 1\nend now\n", 3, "unexpected 'now' after 'end'"},
        BadScript{"wave a\nrepeat 2\n  repeat 3\n  end\n", 2, "'repeat' is never closed by 'end'"},
        // A forever-loop must let a tick pass every round.
        BadScript{"repeat forever\n  spawn move=1 ai=0 shot=0 x=0 y=0\nend\n", 1, kNoTickPasses},
        BadScript{"repeat forever\n  wave X\n  wait 0\nend\n", 1, kNoTickPasses},
        BadScript{"repeat forever\n  wait clear 50\nend\n", 1, kNoTickPasses},
        BadScript{"repeat forever\n  repeat 0\n    wait 10\n  end\n  spawn move=1 ai=0 shot=0 x=0 "
                  "y=0\nend\n",
                  1, kNoTickPasses},
        BadScript{"repeat 3\n  repeat forever\n    repeat 0\n      wait 1\n    end\n  end\nend\n",
                  2, kNoTickPasses},
        // Variations, mixes and a raise held below a limit.
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 jx=401\n", 1,
                  "expected jx= from 0 to 400, got 401"},
        BadScript{"spawn move=1 ai=0 shot=0 x=0 y=0 shuffle=2\n", 1,
                  "expected shuffle= from 0 to 1, got 2"},
        BadScript{"mix\n  wait 5\nend\n", 1, "'mix' needs a 'wave' to mix"},
        BadScript{"mix\n  wave A\n", 1, "'mix' is never closed by 'end'"},
        BadScript{"mix now\n", 1, "unexpected 'now' after 'mix'"},
        BadScript{"repeat forever\n  mix\n    wave A\n  end\nend\n", 1, kNoTickPasses},
        BadScript{"difficulty +1 max=x\n", 1, "expected a whole number after 'max=', got 'x'"},
        BadScript{"difficulty 3 max=5\n", 1, "unexpected 'max=5' at the end of 'difficulty'"},
        BadScript{"difficulty +1 max=5 7\n", 1, "unexpected '7' at the end of 'difficulty'"}));

TEST(ScriptReader, AMixHoldsAtMostSixtyFourWavesAndVariesOnlyWhenAsked) {
    std::string waves;
    for (int i = 0; i < ScriptProgress::kMostMixedWaves; ++i) waves += "  wave W\n  wait 1\n";
    EXPECT_TRUE(parse_ok("mix\n" + waves + "end\n").varies());
    Script script;
    ScriptError error;
    EXPECT_FALSE(Script::parse("mix\n" + waves + "  wave W\nend\n", "m.txt", &script, &error));
    EXPECT_EQ(error.message, "a 'mix' holds at most 64 waves");
    EXPECT_FALSE(parse_ok("spawn move=1 ai=0 shot=0 x=0 y=0 count=3 dx=5\n").varies());
    EXPECT_TRUE(parse_ok("spawn move=1 ai=0 shot=0 x=0 y=0 jt=1\n").varies());
    parse_ok("repeat forever\n  mix\n    wave A\n    wait 2\n  end\nend\n");
}

TEST(ScriptReader, AForeverLoopMayWaitInsideANestedRepeat) {
    parse_ok(std::string("repeat forever\n  repeat 2\n") + kGoodSpawn +
             "    wait 10\n  end\nend\n");
    parse_ok("repeat forever\n  repeat forever\n    wait 1\n  end\nend\n");
    parse_ok("repeat forever\n  wait clear 0\n  wait 1\nend\n");
}

TEST(DefaultCampaign, UsesEveryPatternProfileAndShotAndLoopsForever) {
    const Script &campaign = default_campaign();
    EXPECT_EQ(campaign.name(), "default");
    std::set<int32_t> moves, ais, shots;
    bool raises = false, loops_forever = false;
    for (const ScriptCommand &c : campaign.commands()) {
        if (c.op == ScriptCommand::Op::Spawn) {
            moves.insert(c.move);
            ais.insert(c.ai);
            shots.insert(c.shot);
        }
        raises |= c.op == ScriptCommand::Op::AddDifficulty && c.value > 0;
        loops_forever |= c.op == ScriptCommand::Op::Repeat && c.value == ScriptCommand::kForever;
    }
    for (int32_t m = 0; m <= 16; ++m) EXPECT_EQ(moves.count(m), 1u) << "move " << m;
    for (int32_t a = 1; a <= 7; ++a) EXPECT_EQ(ais.count(a), 1u) << "ai " << a;
    for (int32_t s = 0; s <= 7; ++s) EXPECT_EQ(shots.count(s), 1u) << "shot " << s;
    EXPECT_TRUE(raises);
    EXPECT_TRUE(loops_forever);
}

TEST(DefaultCampaign, IsTheShippedFile) {
    std::ifstream in(BRUMVIK_DEFAULT_CAMPAIGN_FILE, std::ios::binary);
    ASSERT_TRUE(in) << BRUMVIK_DEFAULT_CAMPAIGN_FILE;
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), default_campaign_text());
}

}  // namespace
}  // namespace brumvik::game
