// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Replays that check themselves, and the rollback check of a game.
//
// check_replay plays a recording and compares the game's state hash with
// every checkpoint it holds. At the first that differs it goes back to the
// last checkpoint that matched and plays that stretch again on a fresh game
// from the state kept there, frame by frame beside what the replay did: the
// first frame where the two differ is where the replay went astray, and
// describe_difference names the first value that differs. If the second run
// agrees with the first all the way, this build plays the recording the same
// way every time and the recording disagrees: it was made by a build that
// plays differently, or its checkpoint is wrong.
#ifndef BRUMVIK_GAME_VERIFY_H
#define BRUMVIK_GAME_VERIFY_H

#include <cstdint>
#include <functional>
#include <string>

#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"

namespace brumvik::game {

struct ReplayCheck {
    enum class Result {
        Verified,       // every checkpoint matched
        NoCheckpoints,  // nothing to check (version 1, or a game shorter than a checkpoint)
        Diverged,       // a checkpoint did not match
    };
    Result result = Result::NoCheckpoints;
    int64_t checkpoints_verified = 0;
    int64_t checkpoint_frame = -1;  // the frame of the first checkpoint that did not match
    int64_t divergent_frame = -1;   // the first frame the second run saw otherwise; -1 if none
    std::string field;              // the first value that differs there, "replay vs again"
    std::string describe() const;   // one paragraph for a person
};

// after_frame, if given, is called on the replaying game after each frame
// (tests use it to plant a fault); after a mismatch it is called again for the
// frames since the last match, replayed from the state kept there, so it must
// do the same each time. Memory stays the same whatever the interval.
ReplayCheck check_replay(const Script &script, const Recording &recording,
                         const std::function<void(Game &)> &after_frame = {});

// The rollback check: each frame is played, then played again after going back
// to a snapshot taken before it; the first frame whose two results differ.
struct SyncCheck {
    int64_t frames = 0;  // frames played
    int64_t divergent_frame = -1;
    std::string field;  // first value that differs, "first vs again"
    int32_t most_player_bullets = 0, most_enemy_bullets = 0;  // in flight at once
};
// choose gives each frame's input from the game's view.
SyncCheck sync_check(Game &game, int64_t frame_limit,
                     const std::function<uint32_t(const Game &)> &choose);

}  // namespace brumvik::game

#endif
