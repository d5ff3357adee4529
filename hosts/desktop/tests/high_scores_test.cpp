// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The high-score table keeps the ten best games of each script, best first,
// with their recordings, across a reload; a broken file is set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "high_scores.h"
#include "name_entry.h"
#include "overlays.h"

namespace brumvik::play {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path =
        fs::temp_directory_path() /
        ("brumvik-scores-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::remove_all(path); }
    ~Folder() { fs::remove_all(path); }
};

ScoreEntry game(int32_t score, uint64_t seed, uint64_t script = 1) {
    ScoreEntry e;
    e.score = score;
    e.seed = seed;
    e.script_hash = script;
    e.wave = 2;
    e.ticks = 600;
    e.date = "2026-12-24 12:00";
    return e;
}

TEST(HighScores, KeepsTheTenBestOfEachScriptBestFirstAcrossAReload) {
    Folder folder;
    HighScores table(folder.path.string());
    std::string error;
    ASSERT_TRUE(table.load(&error));
    for (int32_t i = 1; i <= 12; ++i)
        table.add(game(i * 100, static_cast<uint64_t>(i)), "rec", &error);
    EXPECT_EQ(table.add(game(100, 99), "rec", &error), 0) << "below the tenth: not entered";
    EXPECT_EQ(table.add(game(1200, 77), "rec", &error), 2)
        << "an equal score goes after the earlier one";
    EXPECT_EQ(table.add(game(50, 5, /*script=*/2), "other", &error), 1)
        << "each script has its own table";
    EXPECT_EQ(error, "");

    HighScores again(folder.path.string());
    ASSERT_TRUE(again.load(&error));
    std::vector<ScoreEntry> best = again.of_script(1);
    ASSERT_EQ(best.size(), HighScores::kKept);
    EXPECT_EQ(best[0].seed, 12u);
    EXPECT_EQ(best[1].seed, 77u);
    EXPECT_EQ(best.back().score, 400);
    std::ifstream recording(again.recording_path(best[1]));
    std::string text;
    recording >> text;
    EXPECT_EQ(text, "rec");
    // Recordings of entries pushed out of the table are gone.
    size_t files = 0;
    for ([[maybe_unused]] const auto &f : fs::directory_iterator(folder.path / "recordings"))
        ++files;
    EXPECT_EQ(files, HighScores::kKept + 1);
}

// A table written by hand: out of order, with equal scores and more than ten
// entries. Each line is a score and its recording's name.
TEST(HighScores, AHandEditedTableIsRankedBestFirstAndCutToTen) {
    Folder folder;
    fs::create_directories(folder.path / "recordings");
    const std::vector<std::pair<int32_t, std::string>> lines = {
        {100, "a"}, {900, "b"}, {300, "c"}, {900, "d"}, {50, "e"}, {700, "f"},
        {200, "g"}, {800, "h"}, {400, "i"}, {600, "j"}, {500, "k"}};
    nlohmann::json list = nlohmann::json::array();
    for (const auto &[score, name] : lines) {
        list.push_back({{"score", score},
                        {"wave", 1},
                        {"ticks", 60},
                        {"seed", "1"},
                        {"date", "2026-12-24 12:00"},
                        {"script_hash", "0000000000000001"},
                        {"recording", name}});
        std::ofstream(folder.path / "recordings" / name) << name;
    }
    std::ofstream(folder.path / "high-scores.json")
        << nlohmann::json{{"format", 1}, {"entries", list}}.dump();

    HighScores table(folder.path.string());
    std::string error;
    ASSERT_TRUE(table.load(&error)) << error;
    auto names = [&] {
        std::string out;
        for (const ScoreEntry &e : table.of_script(1)) out += e.recording;
        return out;
    };
    EXPECT_EQ(names(), "bdhfjkicga") << "best first, equal scores in file order, ten kept";
    EXPECT_EQ(table.add(game(750, 2), "rec", &error), 4);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(fs::exists(folder.path / "recordings" / "a")) << "the tenth is pushed out";
    for (const char *kept : {"b", "d", "h", "f", "j", "k", "i", "c", "g"})
        EXPECT_TRUE(fs::exists(folder.path / "recordings" / kept)) << kept;
}

TEST(HighScores, GamesAlikeInSeedScoreAndSecondKeepTheirOwnRecordings) {
    Folder folder;
    HighScores table(folder.path.string());
    std::string error;
    for (const char *text : {"a", "b", "c"}) table.add(game(100, 7), text, &error);
    for (int i = 0; i < 8; ++i) table.add(game(200, 8), "higher", &error);  // pushes "c" out
    EXPECT_EQ(error, "");
    std::vector<ScoreEntry> best = table.of_script(1);
    ASSERT_EQ(best.size(), HighScores::kKept);
    for (size_t i = 0; i < 2; ++i) {
        std::ifstream in(table.recording_path(best[8 + i]));
        std::string text;
        in >> text;
        EXPECT_EQ(text, std::string(1, static_cast<char>('a' + i))) << best[8 + i].recording;
    }
}

TEST(HighScores, ABrokenTableIsSetAsideAndTheGameGoesOn) {
    Folder folder;
    fs::create_directories(folder.path);
    std::ofstream(folder.path / "high-scores.json") << "{ not json";
    HighScores table(folder.path.string());
    std::string error;
    EXPECT_FALSE(table.load(&error));
    EXPECT_NE(error.find("set aside"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(folder.path / "high-scores.json.broken"));
    EXPECT_EQ(table.add(game(300, 1), "rec", &error), 1);
}

// Every field typed and in its range: an entry that is not is dropped, the
// file kept beside as .broken, the rest ranked best first.
TEST(HighScores, EntriesWithAFieldOfTheWrongTypeOrRangeAreDropped) {
    Folder folder;
    fs::create_directories(folder.path);
    const nlohmann::json good = {{"score", 500},           {"wave", 3},
                                 {"ticks", 600},           {"seed", "18446744073709551615"},
                                 {"date", "2026-12-24"},   {"script_hash", "0000000000000001"},
                                 {"recording", "good.rec"}};
    auto with = [&](const char *field, nlohmann::json value) {
        nlohmann::json e = good;
        if (value.is_discarded()) e.erase(field);
        else e[field] = value;
        return e;
    };
    const nlohmann::json gone = nlohmann::json(nlohmann::json::value_t::discarded);
    nlohmann::json list = {
        with("score", 4294967301ll),  // wraps to 5 as int32
        with("score", 1e30),          // undefined as a cast to int
        with("score", -1),
        with("score", "500"),
        with("score", gone),
        with("wave", -3),
        with("ticks", 1e300),
        with("ticks", -1),
        with("ticks", 60.5),
        with("seed", "-1"),  // 2^64 - 1 through stoull
        with("seed", " 5"),
        with("seed", "18446744073709551616"),
        with("seed", 5),
        with("script_hash", "xyz"),
        with("recording", ""),
        with("recording", "../outside"),
        with("recording", "a/b"),
        with("recording", nullptr),
        with("date", 20261224),
        nullptr,
        "entry",
        with("score", 1000),  // valid: ranks above the other
        good,
    };
    std::ofstream(folder.path / "high-scores.json")
        << nlohmann::json{{"format", 1}, {"entries", list}}.dump();

    HighScores table(folder.path.string());
    std::string error;
    EXPECT_FALSE(table.load(&error));
    EXPECT_NE(error.find("21 entries with a field of the wrong type or out of range dropped"),
              std::string::npos)
        << error;
    EXPECT_TRUE(fs::exists(folder.path / "high-scores.json.broken"));
    std::vector<ScoreEntry> best = table.of_script(1);
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].score, 1000);
    EXPECT_EQ(best[1].score, 500);
    EXPECT_EQ(best[1].seed, 18446744073709551615ull);
    EXPECT_EQ(table.add(game(700, 1), "rec", &error), 2) << error;
}

// The table is written through a file created anew, never through a link
// planted beside it or in its place.
TEST(HighScores, TheTableIsNeverWrittenThroughALink) {
    Folder folder;
    fs::create_directories(folder.path);
    const fs::path outside = folder.path / "outside.txt";
    std::ofstream(outside) << "keep me";
    fs::create_symlink(outside, folder.path / "high-scores.json.new");
    HighScores table(folder.path.string());
    std::string error;
    ASSERT_TRUE(table.load(&error)) << error;
    EXPECT_EQ(table.add(game(300, 1), "rec", &error), 1) << error;
    std::ifstream in(outside);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
    EXPECT_FALSE(fs::is_symlink(folder.path / "high-scores.json"));
    HighScores again(folder.path.string());
    ASSERT_TRUE(again.load(&error)) << error;
    EXPECT_EQ(again.of_script(1).size(), 1u);
}

// A table of the first format (no names) loads whole, its games shown
// unnamed; naming one writes the table in the new format, the others kept.
TEST(HighScores, AFirstFormatTableLoadsUnnamedAndANameIsKeptInTheNewFormat) {
    Folder folder;
    fs::create_directories(folder.path);
    nlohmann::json list = nlohmann::json::array();
    for (const char *recording : {"a.rec", "b.rec"})
        list.push_back({{"score", 300},
                        {"wave", 1},
                        {"ticks", 60},
                        {"seed", "1"},
                        {"date", "2026-12-24 12:00"},
                        {"script_hash", "0000000000000001"},
                        {"recording", recording}});
    std::ofstream(folder.path / "high-scores.json")
        << nlohmann::json{{"format", 1}, {"entries", list}}.dump();

    HighScores table(folder.path.string());
    std::string error;
    ASSERT_TRUE(table.load(&error)) << error;
    ASSERT_EQ(table.of_script(1).size(), 2u);
    EXPECT_EQ(table.of_script(1)[0].name, "");
    EXPECT_EQ(table.last_name(), "");
    EXPECT_NE(score_row(1, table.of_script(1)[0]).find("  ---  "), std::string::npos)
        << score_row(1, table.of_script(1)[0]);
    EXPECT_FALSE(fs::exists(folder.path / "high-scores.json.broken"));

    EXPECT_TRUE(table.set_name("b.rec", "K.M", &error)) << error;
    EXPECT_FALSE(table.set_name("b.rec", "kim", &error)) << "not three allowed characters";
    EXPECT_FALSE(table.set_name("c.rec", "KIM", &error)) << "no such entry";
    HighScores again(folder.path.string());
    ASSERT_TRUE(again.load(&error)) << error;
    EXPECT_EQ(again.of_script(1)[0].name, "");
    EXPECT_EQ(again.of_script(1)[1].name, "K.M");
    EXPECT_EQ(again.last_name(), "K.M");
    EXPECT_NE(score_row(2, again.of_script(1)[1]).find("  K.M  "), std::string::npos);
    std::ifstream in(folder.path / "high-scores.json");
    EXPECT_EQ(nlohmann::json::parse(in)["format"], 2);
}

// A name that is not three allowed characters, in an entry or as the last
// name, is blanked: the game stays in the table, the file is kept beside.
TEST(HighScores, NamesNotOfThreeAllowedCharactersAreBlanked) {
    Folder folder;
    fs::create_directories(folder.path);
    const std::vector<nlohmann::json> names = {"AB",   "ABCD", "abc",   "A B", "A\u00e9B", "<b>",
                                               "A\nB", 123,    nullptr, "",    "KIM",      "?!*"};
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < names.size(); ++i)
        list.push_back({{"score", 100 + static_cast<int>(i)},
                        {"wave", 1},
                        {"ticks", 60},
                        {"seed", "1"},
                        {"date", "2026-12-24 12:00"},
                        {"script_hash", "0000000000000001"},
                        {"recording", "r" + std::to_string(i)},
                        {"name", names[i]}});
    std::ofstream(folder.path / "high-scores.json")
        << nlohmann::json{{"format", 2}, {"entries", list}, {"last_name", "TOOLONG"}}.dump();

    HighScores table(folder.path.string());
    std::string error;
    EXPECT_FALSE(table.load(&error));
    EXPECT_NE(error.find("(9 names not of three letters blanked)"), std::string::npos)
        << error;  // eight entries' and the last name
    EXPECT_TRUE(fs::exists(folder.path / "high-scores.json.broken"));
    std::vector<ScoreEntry> best = table.of_script(1);
    ASSERT_EQ(best.size(), HighScores::kKept) << "every game stays";
    std::string kept;
    for (const ScoreEntry &e : best) kept += (e.name.empty() ? "_" : e.name) + " ";
    EXPECT_EQ(kept, "?!* KIM _ _ _ _ _ _ _ _ ");
    EXPECT_EQ(table.last_name(), "");
}

TEST(NameEntry, ArrowsChangeAndMoveTypedLettersGoInAndOkConfirms) {
    struct Case {
        const char *offered;
        std::string keys;  // u d l r f (fire), or a character typed
        const char *name;
        int cursor;
        bool done;
    };
    const std::vector<Case> cases = {
        {"", "", "AAA", 0, false},
        {"bad", "", "AAA", 0, false},  // not a valid name: the first one
        {"KIM", "", "KIM", 0, false},
        {"", "uuf", "CAA", 1, false},
        {"", "d", "*AA", 0, false},  // down from the first wraps to the last
        {"", "rrdduf", "AA*", 3, false},
        {"", "rrrrrlf", "AAA", 3, false},  // right stops at OK
        {"", "llu", "BAA", 0, false},      // left stops at the first slot
        {"", "zo.", "ZO.", 3, false},      // typed: either case, then one on
        {"", "zo.e", "ZOE", 3, false},     // on OK a letter replaces the last
        {"", "zo.#", "ZO.", 3, false},     // not a name character: ignored
        {"", "uuffff", "CAA", 3, true},    // fire on OK confirms
        {"KIM", "fffuf", "KIM", 3, true},  // up does nothing on OK
    };
    for (const Case &c : cases) {
        NameEntry entry(c.offered);
        for (char k : c.keys) {
            switch (k) {
                case 'u': entry.up(); break;
                case 'd': entry.down(); break;
                case 'l': entry.left(); break;
                case 'r': entry.right(); break;
                case 'f': entry.fire(); break;
                default: entry.type(k); break;
            }
        }
        EXPECT_EQ(entry.name(), c.name) << c.offered << " " << c.keys;
        EXPECT_EQ(entry.cursor(), c.cursor) << c.offered << " " << c.keys;
        EXPECT_EQ(entry.done(), c.done) << c.offered << " " << c.keys;
        EXPECT_TRUE(valid_name(entry.name()));
    }
}

}  // namespace
}  // namespace brumvik::play
