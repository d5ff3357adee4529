// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The player's settings (the options screen's), kept between runs in the
// data folder beside the high scores, as settings.txt: a small text file of
// its own, read as outside input (unknown lines ignored, a bad value
// replaced by its default, never a failure).
//
//   brumvik-settings 1
//   volume 80            # percent of the sound effects
//   muted no
//   palette standard     # or colour-blind
//   shake on             # the field's shake on hits and kills; or off
//   hit-stop on          # the game held a few frames on hard hits; or off
//   key left 1 Left      # ACTION SLOT KEY: an SDL key name, or "none"
//   key left 2 A
#ifndef BRUMVIK_PLAY_SETTINGS_H
#define BRUMVIK_PLAY_SETTINGS_H

#include <string>
#include <vector>

#include "keyboard.h"

namespace brumvik::play {

inline constexpr int kSettingsFormat = 1;
inline constexpr int kVolumeStep = 10;  // percent per step of the options screen, - and +

struct Settings {
    int volume_percent = 80;
    bool muted = false;
    bool colour_blind = false;  // the palette for red-green colour-vision deficiencies
    bool shake = true;
    bool hit_stop = true;  // a run's own --hit-stop, or --unpaced, overrides it
    KeyBindings keys;
    bool operator==(const Settings &o) const {
        return volume_percent == o.volume_percent && muted == o.muted &&
               colour_blind == o.colour_blind && shake == o.shake && hit_stop == o.hit_stop &&
               keys == o.keys;
    }
};

std::string settings_text(const Settings &settings);

// The settings a text holds; what it lacks or gets wrong is the default.
// Each line that was not understood is noted in *problems ("line 3: ...").
// Key bindings that would give one key to two actions are all the defaults.
Settings parse_settings(const std::string &text, std::vector<std::string> *problems);

// The settings file of a data folder ("" if the folder is "").
std::string settings_path(const std::string &data_dir);

// Reads the file; a missing one is the defaults. Problems go to *problems.
Settings load_settings(const std::string &path, std::vector<std::string> *problems);
bool save_settings(const std::string &path, const Settings &settings, std::string *error);

}  // namespace brumvik::play

#endif
