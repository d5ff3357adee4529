// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The options screen, opened from the title and the pause menu (O, the
// pad's Y, the pause menu's OPTIONS): a page of settings, and a page of key
// bindings. New toggles go into kSettingsMenu, before KEYS.
#ifndef BRUMVIK_PLAY_SETTINGS_MENU_H
#define BRUMVIK_PLAY_SETTINGS_MENU_H

#include <array>

#include "keyboard.h"

namespace brumvik::play {

enum class SettingsChoice { Volume, Palette, Shake, HitStop, Keys, Back };

struct SettingsEntry {
    SettingsChoice choice;
    const char *label;
};

inline constexpr std::array<SettingsEntry, 6> kSettingsMenu{{
    {SettingsChoice::Volume, "VOLUME"},
    {SettingsChoice::Palette, "COLOURS"},
    {SettingsChoice::Shake, "SCREEN SHAKE"},
    {SettingsChoice::HitStop, "HIT-STOP"},
    {SettingsChoice::Keys, "KEYS ..."},
    {SettingsChoice::Back, "BACK"},
}};

// The key page's rows: one an action, then these two.
inline constexpr int kRestoreKeysRow = kActionCount;
inline constexpr int kKeysBackRow = kActionCount + 1;
inline constexpr int kKeysRows = kActionCount + 2;

struct SettingsMenu {
    bool keys_page = false;
    int row = 0;
    int slot = 0;          // on the key page: the first or the second key of the row's action
    bool waiting = false;  // for the key to bind
};

}  // namespace brumvik::play

#endif
