// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The settings file: what is saved reads back the same, and an old, garbled
// or hostile file gives defaults where it is wrong, never a failure; key
// bindings never give one key to two actions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brumvik/game/game.h"
#include "settings.h"

namespace brumvik::play {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

Settings changed() {
    Settings s;
    s.volume_percent = 30;
    s.muted = true;
    s.colour_blind = true;
    s.shake = false;
    s.hit_stop = false;
    s.keys.bind(Action::Fire, 0, SDL_SCANCODE_J);
    s.keys.bind(Action::Slow, 1, SDL_SCANCODE_KP_0);  // a name with a space: "Keypad 0"
    s.keys.bind(Action::Pause, 1, SDL_SCANCODE_F1);
    return s;
}

TEST(Settings, SavedSettingsReadBackTheSameThroughTheFile) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("brumvik-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    const std::string path = settings_path((dir / "brumvik").string());
    std::vector<std::string> problems;
    EXPECT_EQ(load_settings(path, &problems), Settings{});  // no file yet: the defaults
    std::string error;
    ASSERT_TRUE(save_settings(path, changed(), &error)) << error;  // makes the folder
    EXPECT_EQ(load_settings(path, &problems), changed());
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_NE(settings_text(changed()).find("key slow 2 Keypad 0\n"), std::string::npos);
    // Every key that can be bound reads back as itself, "#" among them.
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const auto key = static_cast<SDL_Scancode>(k);
        Settings one;
        if (!one.keys.bind(Action::Fire, 1, key)) continue;
        EXPECT_EQ(parse_settings(settings_text(one), &problems), one) << SDL_GetScancodeName(key);
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    fs::remove_all(dir);
}

TEST(Settings, WhatAFileGetsWrongIsTheDefaultAndTheRestIsKept) {
    const Settings defaults;
    struct Case {
        std::string text;
        Settings want;
        size_t problems;
    };
    Settings loud = defaults;
    loud.volume_percent = 100;
    Settings off = defaults;
    off.shake = false;
    Settings unheld = defaults;
    unheld.hit_stop = false;
    Settings fire_on_j = defaults;
    fire_on_j.keys.bind(Action::Fire, 0, SDL_SCANCODE_J);
    const Case cases[] = {
        {"", defaults, 1},
        {"\x89PNG\r\n\x1a\n\0\0"s, defaults, 1},
        {"volume 30\n", defaults, 1},                       // no header line
        {"brumvik-settings x\nvolume 30\n", defaults, 1},   // a header without its format
        {"brumvik-settings 1\r\nvolume 100\r\n", loud, 0},  // written on Windows
        // A later format's lines are left alone; what this one knows is read.
        {"brumvik-settings 7\nvolume 100\nmusic 40\nhaptics on\n", loud, 0},
        {"brumvik-settings 1\nvolume 101\nshake off\n", off, 1},
        {"brumvik-settings 1\nvolume -5\nvolume 1e3\nvolume 0x10\nvolume\n", defaults, 4},
        {"brumvik-settings 1\nmuted maybe\npalette sepia\nshake\nhit-stop 0\n", defaults, 4},
        // A file from before hit-stop was a setting has it on.
        {"brumvik-settings 1\nvolume 80\nmuted no\npalette standard\nshake on\n", defaults, 0},
        {"brumvik-settings 1\nhit-stop off\n", unheld, 0},
        {"brumvik-settings 1\nshake off  # comment\n", off, 0},
        {"brumvik-settings 1\nkey fire 1 J\n", fire_on_j, 0},
        // J now fires; its default key Space still does too.
        {"brumvik-settings 1\nkey fire 1 J\nkey fire 3 K\n", defaults, 2},
        {"brumvik-settings 1\nkey fire 1 Escape\n", defaults, 2},  // Esc is the game's own
        {"brumvik-settings 1\nkey fire 1 NoSuchKey\n", defaults, 2},
        {"brumvik-settings 1\nkey teleport 1 J\n", defaults, 2},
        // One key to two actions: the whole table is the defaults.
        {"brumvik-settings 1\nkey fire 1 Left\n", defaults, 1},
    };
    for (const Case &c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(parse_settings(c.text, &problems), c.want) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
}

TEST(Settings, AFileOfAnySizeOrShapeIsReadWithoutFailing) {
    std::string lines = "brumvik-settings 1\n";
    for (int i = 0; i < 2000; ++i) lines += "key fire 1 " + std::string(i % 7, 'Q') + "\n";
    lines += std::string(100000, 'x');  // a last line with no end
    std::vector<std::string> problems;
    EXPECT_EQ(parse_settings(lines, &problems).keys, KeyBindings{});
    EXPECT_FALSE(problems.empty());
}

TEST(KeyBindings, ABoundKeySwapsWithTheSlotThatHadItAndEveryKeyDoesOneThing) {
    KeyBindings keys;
    EXPECT_EQ(keys.input_bits(SDL_SCANCODE_Z), game::kInputFire);
    // Z to bomb's first slot: fire's second slot gets X, bomb's old key.
    ASSERT_TRUE(keys.bind(Action::Bomb, 0, SDL_SCANCODE_Z));
    EXPECT_EQ(keys.key(Action::Bomb, 0), SDL_SCANCODE_Z);
    EXPECT_EQ(keys.key(Action::Fire, 1), SDL_SCANCODE_X);
    EXPECT_EQ(keys.input_bits(SDL_SCANCODE_Z), game::kInputBomb);
    EXPECT_EQ(keys.input_bits(SDL_SCANCODE_X), game::kInputFire);
    // A free key into an empty slot; the key that had it is then free.
    ASSERT_TRUE(keys.bind(Action::Pause, 1, SDL_SCANCODE_F1));
    ASSERT_TRUE(keys.bind(Action::Restart, 1, SDL_SCANCODE_F1));
    EXPECT_EQ(keys.key(Action::Pause, 1), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(command_for(SDL_SCANCODE_F1, keys), Command::Restart);
    // Within one action the two slots swap.
    ASSERT_TRUE(keys.bind(Action::Left, 0, SDL_SCANCODE_A));
    EXPECT_EQ(keys.key(Action::Left, 1), SDL_SCANCODE_LEFT);
    // The game's own keys stay its own.
    for (SDL_Scancode reserved : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_M,
                                  SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_UNKNOWN})
        EXPECT_FALSE(keys.bind(Action::Fire, 0, reserved)) << reserved;
    EXPECT_TRUE(KeyBindings::of(keys.table()).has_value());
    // The menus keep the arrows whatever the bindings, and follow the move keys.
    ASSERT_TRUE(keys.bind(Action::Up, 1, SDL_SCANCODE_I));
    EXPECT_EQ(command_for(SDL_SCANCODE_I, keys), Command::Up);
    EXPECT_EQ(command_for(SDL_SCANCODE_W, keys), Command::None);
    EXPECT_EQ(command_for(SDL_SCANCODE_ESCAPE, keys), Command::Back);
}

}  // namespace
}  // namespace brumvik::play
