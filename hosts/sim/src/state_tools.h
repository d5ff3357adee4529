// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// brumvik-sim's state tools: comparing saves, the rollback check, and replays
// that check themselves.
#ifndef BRUMVIK_SIM_STATE_TOOLS_H
#define BRUMVIK_SIM_STATE_TOOLS_H

#include <cstdint>
#include <string>

#include "brumvik/game/recording.h"
#include "brumvik/game/script.h"

namespace brumvik::sim {

// Two games, saves or replays that should agree do not (see --help).
inline constexpr int kExitDiverged = 3;

struct StateToolError {
    int status;
    std::string message;
};

// --diff A B: prints how two save files differ; kExitDiverged if they do.
// Throws StateToolError (usage status) for files that are not intact saves.
int diff_save_files(const std::string &a, const std::string &b, int usage_status);

// --synctest: the bot plays, each frame twice around a snapshot.
int synctest(const game::Script &script, uint64_t seed, int32_t difficulty, int64_t tick_limit);

// Before a replay: checks its checkpoints. Prints the result to stderr and
// returns false if the replay diverged.
bool verify_replay(const game::Script &script, const game::Recording &recording,
                   const std::string &name);

}  // namespace brumvik::sim

#endif
