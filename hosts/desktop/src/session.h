// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What a run of brumvik-play plays: the script, the seed and start
// difficulty, and the recording to play back, from the options.
#ifndef BRUMVIK_PLAY_SESSION_H
#define BRUMVIK_PLAY_SESSION_H

#include <optional>
#include <string>

#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"
#include "brumvik/game/script.h"
#include "options.h"

namespace brumvik::play {

struct Session {
    game::Script script;
    game::GameConfig config;
    bool seed_fixed = false;  // else every new game draws a fresh seed
    std::optional<game::Recording> replay;
};

// False with *error (ready to print) when a file cannot be read or parsed, or
// a recording does not match its script.
bool load_session(const Options &options, Session *out, std::string *error);

// Where brumvik-play looks for the script a recording names: scripts/ in the
// data folder (see high_scores.h); "" without one.
std::string default_scripts_dir();

// A seed from the operating system, for games without --seed.
uint64_t fresh_seed();

}  // namespace brumvik::play

#endif
