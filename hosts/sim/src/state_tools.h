// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// brumvik-sim's state tools: comparing saves, the rollback check, and replays
// that check themselves.
#ifndef BRUMVIK_SIM_STATE_TOOLS_H
#define BRUMVIK_SIM_STATE_TOOLS_H

#include <cstdint>
#include <string>

#include "brumvik/game/game.h"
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

// A replay's checkpoints checked as it plays, so that it is played once: the
// game keeps its state hashes at the recording's interval
// (checkpoint_interval), and after every frame the newest is compared with
// the recording's.
class CheckpointFollower {
public:
    explicit CheckpointFollower(const game::Recording &recording) : recording_(&recording) {}
    bool checks() const { return !recording_->checkpoints.empty(); }
    int32_t checkpoint_interval() const { return recording_->checkpoint_interval; }
    // After every frame; false from the first checkpoint that differs on.
    bool after_frame(const game::Game &game);
    bool diverged() const { return diverged_; }
    // Every checkpoint of the recording came and matched.
    bool all_matched() const { return !diverged_ && matched_ == recording_->checkpoints.size(); }
    // The message verify_replay prints for a replay whose checkpoints all match.
    std::string describe_match() const;

private:
    const game::Recording *recording_;
    size_t matched_ = 0;
    bool diverged_ = false;
};

}  // namespace brumvik::sim

#endif
