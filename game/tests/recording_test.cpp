// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include "brumvik/game/campaign.h"
#include "brumvik/game/recording.h"

namespace brumvik::game {
namespace {

TEST(Recording, WritesRunsCompactlyAndReadsThemBack) {
    Recording r;
    r.seed = 18446744073709551615ull;
    r.start_difficulty = 1000;
    r.script_name = "default";
    r.script_hash = 0x0123456789abcdefull;
    r.inputs = {16, 16, 16, 0, 1023, 5, 5};
    std::string text = format_recording(r);
    EXPECT_EQ(text,
              "brumvik-recording 4\n"
              "seed 18446744073709551615\n"
              "difficulty 1000\n"
              "script \"default\" 0123456789abcdef\n"
              "frames 7\n"
              "rules 2\n"
              "inputs\n"
              "16*3 0 1023 5*2\n"
              "end\n");
    Recording back;
    std::string error;
    ASSERT_TRUE(parse_recording(text, "r.txt", &back, &error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.start_difficulty, r.start_difficulty);
    EXPECT_EQ(back.script_name, r.script_name);
    EXPECT_EQ(back.script_hash, r.script_hash);
    EXPECT_EQ(back.inputs, r.inputs);
    EXPECT_EQ(back.interrupted, "");
}

TEST(Recording, AnyScriptNameAndInterruptionSurviveTheTrip) {
    const char *names[] = {"my script.txt",
                           "tab\there.txt",
                           "say \"hi\".txt",
                           "back\\slash\\",
                           "line\nbreak\r",
                           "Ünïcødé 波.txt",
                           "\x01\x7f# not a comment",
                           "\"",
                           ""};
    for (const char *name : names) {
        Recording r;
        r.script_name = name;
        r.interrupted = name[0] != '\0' ? name : "SIGINT";
        r.inputs = {1, 2};
        Recording back;
        std::string error;
        ASSERT_TRUE(parse_recording(format_recording(r), "r.txt", &back, &error))
            << name << ": " << error;
        EXPECT_EQ(back.script_name, r.script_name);
        EXPECT_EQ(back.interrupted, r.interrupted);
        EXPECT_EQ(back.inputs, r.inputs);
    }
}

TEST(Recording, StateHashesFollowTheInputs) {
    Recording r;
    r.script_name = "default";
    r.inputs = std::vector<uint32_t>(5, 16);
    r.checkpoint_interval = 2;
    r.checkpoints = {0x0123456789abcdefull, 0xfedcba9876543210ull};
    const std::string text = format_recording(r);
    EXPECT_NE(text.find("inputs\n16*5\ncheckpoints 2\n0123456789abcdef fedcba9876543210\nend\n"),
              std::string::npos)
        << text;
    Recording back;
    std::string error;
    ASSERT_TRUE(parse_recording(text, "r.txt", &back, &error)) << error;
    EXPECT_EQ(back.checkpoint_interval, 2);
    EXPECT_EQ(back.checkpoints, r.checkpoints);
}

TEST(Recording, VersionOneStillLoads) {
    Recording r;
    std::string error;
    ASSERT_TRUE(
        parse_recording("brumvik-recording 1\nseed 5\ndifficulty 3\n"
                        "script my\"campaign 0123456789abcdef\nframes 4\ninputs\n16*3 1\nend\n",
                        "r.txt", &r, &error))
        << error;
    EXPECT_EQ(r.seed, 5u);
    EXPECT_EQ(r.start_difficulty, 3);
    EXPECT_EQ(r.script_name, "my\"campaign");
    EXPECT_EQ(r.inputs, (std::vector<uint32_t>{16, 16, 16, 1}));
}

TEST(Recording, RulesAndRewindsSurviveTheTripAndEarlierVersionsPlayTheFirstRules) {
    Recording r;
    r.script_name = "default";
    r.inputs = {kInputBomb | kInputFire, 0};
    r.rewinds = {1830, 2410};
    const std::string text = format_recording(r);
    EXPECT_NE(text.find("\nrules 2\nrewinds 2 1830 2410\ninputs\n"), std::string::npos) << text;
    Recording back;
    std::string error;
    ASSERT_TRUE(parse_recording(text, "r.txt", &back, &error)) << error;
    EXPECT_EQ(back.rules, kCurrentRules);
    EXPECT_EQ(back.rewinds, r.rewinds);
    EXPECT_EQ(back.inputs, r.inputs);
    EXPECT_EQ(back.config().rules, kCurrentRules);
    r.rewinds.clear();
    EXPECT_EQ(format_recording(r).find("rewinds"), std::string::npos) << "only after a rewind";

    for (const char *old : {"brumvik-recording 2\nseed 1\ndifficulty 0\nscript \"d\" "
                            "0123456789abcdef\ninputs\n16\nend\n",
                            "brumvik-recording 3\nseed 1\ndifficulty 0\nscript \"d\" "
                            "0123456789abcdef\ninputs\n16\nend\n"}) {
        ASSERT_TRUE(parse_recording(old, "r.txt", &back, &error)) << error;
        EXPECT_EQ(back.rules, kFirstRules);
        EXPECT_EQ(back.config().rules, kFirstRules);
        EXPECT_TRUE(back.rewinds.empty());
    }
}

TEST(Recording, SteeringKeepsEachSteeredFramesTargetInRuns) {
    Recording r;
    r.script_name = "default";
    const uint32_t s = kInputSteer | kInputFire;
    r.inputs = {16, s, s, s, 16, s, kInputSteer, 0};
    r.steering = {{1, {380, 500}}, {3, {383, 497}}, {6, {0, 570}}};
    const std::string text = format_recording(r);
    EXPECT_NE(text.find("\ninputs\n16 2064*3 16 2064 2048 0\nsteering\n380,500*2 383,497*2 0,570\n"
                        "end\n"),
              std::string::npos)
        << text;
    Recording back;
    std::string error;
    ASSERT_TRUE(parse_recording(text, "r.txt", &back, &error)) << error;
    EXPECT_EQ(back.inputs, r.inputs);
    EXPECT_EQ(back.steering, r.steering);
    const Steer expected[] = {{}, {380, 500}, {380, 500}, {383, 497}, {}, {383, 497}, {0, 570}};
    for (size_t frame : {1, 2, 3, 5, 6}) EXPECT_EQ(back.target_of(frame), expected[frame]) << frame;
    // Runs across unsteered frames and line breaks read as one target each frame.
    ASSERT_TRUE(
        parse_recording("brumvik-recording 4\nseed 1\ndifficulty 0\nscript \"d\" "
                        "0123456789abcdef\ninputs\n2048 0 2048*2\nsteering\n7,8\n7,8*2\n"
                        "checkpoints 2\n0123456789abcdef 0123456789abcdef\nend\n",
                        "r.txt", &back, &error))
        << error;
    EXPECT_EQ(back.steering, (std::vector<SteerPoint>{{0, {7, 8}}}));
    r.inputs = {16, 0};
    EXPECT_EQ(format_recording(r).find("steering"), std::string::npos) << "only when steered";
}

TEST(Recording, OfAGameHoldsWhatReplaysIt) {
    Game game(default_campaign(), GameConfig{9, 3});
    for (uint32_t i = 0; i < 40; ++i) game.step(i % 3 == 0 ? kInputFire : kInputLeft);
    Recording r = Recording::of(game);
    EXPECT_EQ(r.seed, 9u);
    EXPECT_EQ(r.start_difficulty, 3);
    EXPECT_EQ(r.script_name, "default");
    EXPECT_EQ(r.script_hash, default_campaign().hash());
    EXPECT_EQ(r.inputs, game.inputs());
    EXPECT_EQ(r.inputs.size(), 40u);
}

struct BadRecording {
    const char *text;
    const char *message;
};

class RecordingRefuses : public ::testing::TestWithParam<BadRecording> {};

TEST_P(RecordingRefuses, WithLineAndWhatWasExpected) {
    std::string error;
    Recording r;
    EXPECT_FALSE(parse_recording(GetParam().text, "r.txt", &r, &error));
    EXPECT_EQ(error, GetParam().message);
}

#define HEADER "brumvik-recording 1\nseed 1\ndifficulty 0\nscript default 0123456789abcdef\n"
#define HEADER2 "brumvik-recording 2\nseed 1\ndifficulty 0\nscript \"default\" 0123456789abcdef\n"
#define HEADER3 "brumvik-recording 3\nseed 1\ndifficulty 0\nscript \"default\" 0123456789abcdef\n"
#define HEADER4 "brumvik-recording 4\nseed 1\ndifficulty 0\nscript \"default\" 0123456789abcdef\n"
#define TARGET_EXPECTED \
    "expected a steering target X,Y with X from 0 to 760 and Y from 0 to 570, optionally *COUNT"

INSTANTIATE_TEST_SUITE_P(
    EachKindOfBadInput, RecordingRefuses,
    ::testing::Values(
        BadRecording{"hello\n", "r.txt:1: expected 'brumvik-recording 4' at the start"},
        BadRecording{"brumvik-recording 5\n", "r.txt:1: expected format version 1 to 4, got '5'"},
        BadRecording{"brumvik-recording 1\nseed -4\n",
                     "r.txt:2: expected a seed from 0 to 18446744073709551615, got '-4'"},
        BadRecording{"brumvik-recording 1\nseed 1\ndifficulty 0\nscript default xyz\n",
                     "r.txt:4: expected 16 hex digits of the script's hash, got 'xyz'"},
        BadRecording{"brumvik-recording 1\nspeed 3\n",
                     "r.txt:2: expected seed N, difficulty N, script NAME HASH, frames N or "
                     "inputs, got 'speed'"},
        BadRecording{"brumvik-recording 1\ninterrupted \"x\"\n",
                     "r.txt:2: expected seed N, difficulty N, script NAME HASH, frames N or "
                     "inputs, got 'interrupted'"},
        BadRecording{"brumvik-recording 1\nseed 1\ninputs\n",
                     "r.txt:3: the header lacks its 'difficulty' line"},
        // The start difficulty in the tools' range, 0 to 1000.
        BadRecording{"brumvik-recording 1\ndifficulty +-5\n",
                     "r.txt:2: expected a start difficulty from 0 to 1000, got '+-5'"},
        BadRecording{"brumvik-recording 2\ndifficulty 1001\n",
                     "r.txt:2: expected a start difficulty from 0 to 1000, got '1001'"},
        BadRecording{"brumvik-recording 2\ndifficulty 2147483647\n",
                     "r.txt:2: expected a start difficulty from 0 to 1000, got '2147483647'"},
        BadRecording{"brumvik-recording 1\ndifficulty -2147483648\n",
                     "r.txt:2: expected a start difficulty from 0 to 1000, got '-2147483648'"},
        BadRecording{"brumvik-recording 1\ndifficulty -1\n",
                     "r.txt:2: expected a start difficulty from 0 to 1000, got '-1'"},
        BadRecording{"brumvik-recording 1\nframes 3\nframes 4\n",
                     "r.txt:3: 'frames' is given twice"},
        BadRecording{"brumvik-recording 2\nseed 1\nseed 1\n", "r.txt:3: 'seed' is given twice"},
        BadRecording{"brumvik-recording 2\nscript my script.txt 0123456789abcdef\n",
                     "r.txt:2: expected seed N, difficulty N, script NAME HASH, frames N, "
                     "interrupted WHY or inputs, got 'script'"},
        BadRecording{"brumvik-recording 2\nscript \"a\\q\" 0123456789abcdef\n",
                     "r.txt:2: expected the script's name in double quotes, got '\"a\\q\"'"},
        BadRecording{"brumvik-recording 2\nscript \"open 0123456789abcdef\n",
                     "r.txt:2: expected seed N, difficulty N, script NAME HASH, frames N, "
                     "interrupted WHY or inputs, got 'script'"},
        // Rules and rewinds: version 3 only, in range, as many frames as counted.
        BadRecording{HEADER2 "rules 2\n",
                     "r.txt:5: expected seed N, difficulty N, script NAME HASH, frames N, "
                     "interrupted WHY or inputs, got 'rules'"},
        BadRecording{HEADER3 "rules 3\n", "r.txt:5: expected rules from 1 to 2, got '3'"},
        BadRecording{HEADER3 "rewinds 2 10\n",
                     "r.txt:5: expected 'rewinds COUNT FRAME...' with COUNT frames, got '2'"},
        BadRecording{HEADER3 "rewinds 1 -4\n",
                     "r.txt:5: expected a frame from 0 to 50000000 a rewind went back from, got "
                     "'-4'"},
        BadRecording{HEADER3 "rewinds 1 5\nrewinds 1 6\n", "r.txt:6: 'rewinds' is given twice"},
        BadRecording{
            HEADER2 "inputs\n1024\nend\n",
            "r.txt:6: expected an input mask from 0 to 1023, optionally *COUNT, got '1024'"},
        BadRecording{
            HEADER3 "inputs\n2048\nend\n",
            "r.txt:6: expected an input mask from 0 to 2047, optionally *COUNT, got '2048'"},
        // Steering: version 4 only, one target in the field for each steered frame.
        BadRecording{HEADER3 "inputs\n16\nsteering\nend\n",
                     "r.txt:7: expected an input mask from 0 to 2047, optionally *COUNT, got "
                     "'steering'"},
        BadRecording{
            HEADER4 "inputs\n4096\nend\n",
            "r.txt:6: expected an input mask from 0 to 4095, optionally *COUNT, got '4096'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\nabc\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got 'abc'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n10\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '10'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n10,\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '10,'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n-1,5\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '-1,5'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n761,0\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '761,0'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n5,571\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '5,571'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n5,5,5\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '5,5,5'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n5,5*0\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '5,5*0'"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n5*2,5\nend\n",
                     "r.txt:8: " TARGET_EXPECTED ", got '5*2,5'"},
        BadRecording{HEADER4 "inputs\n2048*2\nsteering\n5,5 6,6*2\nend\n",
                     "r.txt:8: more steering targets than the 2 steered frames of the inputs"},
        BadRecording{HEADER4 "inputs\n2048*3 16\nsteering\n5,5\nend\n",
                     "r.txt:9: expected 3 steering targets, one for each steered frame of the "
                     "inputs, got 1"},
        BadRecording{HEADER4 "inputs\n2048 16\nend\n",
                     "r.txt:7: expected 1 steering targets, one for each steered frame of the "
                     "inputs, got 0"},
        BadRecording{HEADER4 "inputs\n2048\nsteering\n5,5\nsteering\nend\n",
                     "r.txt:9: " TARGET_EXPECTED ", got 'steering'"},
        BadRecording{HEADER4 "inputs\n2048\ncheckpoints 5\nsteering\n5,5\nend\n",
                     "r.txt:8: expected a state hash of 16 hex digits, got 'steering'"},
        BadRecording{"brumvik-recording 2\ninterrupted \"\"\n",
                     "r.txt:2: expected why the run was interrupted, in double quotes, got '\"\"'"},
        BadRecording{
            HEADER "frames 2\ninputs\n16*x\nend\n",
            "r.txt:7: expected an input mask from 0 to 1023, optionally *COUNT, got '16*x'"},
        BadRecording{
            HEADER "inputs\n2048\nend\n",
            "r.txt:6: expected an input mask from 0 to 1023, optionally *COUNT, got '2048'"},
        BadRecording{HEADER "frames 2\ninputs\n16*3\nend\n",
                     "r.txt:7: more inputs than the 2 frames announced"},
        BadRecording{HEADER "frames 4\ninputs\n16*3\nend\n",
                     "r.txt:8: expected 4 frames of input, got 3"},
        BadRecording{HEADER "inputs\n16\n", "r.txt:7: expected 'end' after the inputs"},
        // Sizes that would wrap a check or ask for gigabytes are refused before allocating.
        BadRecording{
            HEADER "frames 18446744073709551615\n",
            "r.txt:5: expected a frame count from 0 to 50000000, got '18446744073709551615'"},
        BadRecording{HEADER "inputs\n16*18446744073709551615\nend\n",
                     "r.txt:6: more than the 50000000 frames a recording may hold"},
        BadRecording{HEADER "inputs\n16*4294967295\nend\n",
                     "r.txt:6: more than the 50000000 frames a recording may hold"},
        BadRecording{HEADER "inputs\n16*50000000 0\nend\n",
                     "r.txt:6: more than the 50000000 frames a recording may hold"},
        BadRecording{HEADER "frames 10\ninputs\n1*5 16*18446744073709551614\nend\n",
                     "r.txt:7: more inputs than the 10 frames announced"},
        // State hashes: whole 16-digit words, one for each whole interval of frames.
        BadRecording{
            HEADER2 "inputs\n16*4\ncheckpoints 0\nend\n",
            "r.txt:7: expected 'checkpoints N', frames between state hashes from 1 to 50000000"},
        BadRecording{
            HEADER2 "inputs\n16*4\ncheckpoints 50000001\nend\n",
            "r.txt:7: expected 'checkpoints N', frames between state hashes from 1 to 50000000"},
        BadRecording{HEADER2 "inputs\n16*4\ncheckpoints 2\n0123456789abcdef 0123\nend\n",
                     "r.txt:8: expected a state hash of 16 hex digits, got '0123'"},
        BadRecording{HEADER2 "inputs\n16*4\ncheckpoints 2\n0123456789abcdef\nend\n",
                     "r.txt:9: expected 2 state hashes, one every 2 frames, got 1"},
        BadRecording{HEADER2
                     "inputs\n16*3\ncheckpoints 2\n0123456789abcdef 0123456789abcdef\nend\n",
                     "r.txt:8: more state hashes than the 3 frames have checkpoints"},
        BadRecording{HEADER2 "inputs\n16*4\ncheckpoints 2\n0123456789abcdef\n16\nend\n",
                     "r.txt:9: expected a state hash of 16 hex digits, got '16'"},
        BadRecording{"brumvik-recording 1\nseed 1\ndifficulty 0\nscript default 0123456789abcdef\n"
                     "inputs\n16*4\ncheckpoints 2\nend\n",
                     "r.txt:7: expected an input mask from 0 to 1023, optionally *COUNT, got "
                     "'checkpoints'"}));

}  // namespace
}  // namespace brumvik::game
