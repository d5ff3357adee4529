// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Command-line options of brumvik-play.
#ifndef BRUMVIK_PLAY_OPTIONS_H
#define BRUMVIK_PLAY_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>

namespace brumvik::play {

struct Options {
    std::optional<uint64_t> seed;       // none: a new random seed for every game
    std::string script_path;            // empty: the built-in campaign
    std::string scripts_dir;            // where a replay's script is looked up by its hash
    std::optional<int32_t> difficulty;  // start difficulty, 0 unless given
    bool bot = false;                   // the bot pilot plays
    std::string replay_path;            // play a recording back
    std::optional<int64_t> from_frame;  // ... starting after this many of its frames
    std::string record_path;            // write each game's recording here
    std::optional<int64_t> frames;      // quit after this many frames
    std::string screenshot_path;        // PNG of the last frame
    std::string state_path;             // JSON of the game at the last frame
    std::string key_script_path;        // scripted key presses
    bool unpaced = false;               // step frames without waiting for the clock
    std::optional<bool> hit_stop;       // none: the saved setting's, but off with --unpaced
    std::optional<int> refresh_rate;    // frames a second where vsync does not pace them
    std::string font_path;
    int scale_percent = 100;  // initial window size
    bool fullscreen = false;
    std::optional<int> volume_percent;  // of the sound effects for this run; none: the saved one
    std::string scores_server;          // a brumvik-scores server's address; empty: none
    // The name games are submitted under; empty: the name last entered for
    // the table, else "anonymous".
    std::string player;
};

// Parses argv; returns an exit code to leave with at once (after --help, or
// 2 after a usage error already printed), or nothing to go on.
std::optional<int> parse_options(int argc, char **argv, Options *out);

}  // namespace brumvik::play

#endif
