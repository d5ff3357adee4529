// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Going back in a game: the rewind ring of the last seconds played, and
// keyframes that start a replay at any frame.
#ifndef BRUMVIK_GAME_TIMELINE_H
#define BRUMVIK_GAME_TIMELINE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"

namespace brumvik::game {

// A snapshot after every frame, the newest kept over the oldest: holding
// Backspace goes back one frame per frame. Each snapshot is about 9.5 kB
// (a world save and the host's side), so 600 frames take under 6 MB; the
// memory is taken once, the first time round.
class RewindRing {
public:
    static constexpr size_t kDefaultFrames = 600;  // ten seconds at 60 per second
    explicit RewindRing(size_t frames = kDefaultFrames);

    // Forgets everything, and keeps the game's state as it is now.
    void reset(const Game &game);
    // Keeps the state after a frame just played.
    void record(const Game &game);
    // Back one frame: the game is as it was after the frame before the last
    // one kept. False (the game unchanged) when no older frame is kept.
    bool back(Game &game);
    size_t frames_kept() const { return kept_; }  // frames that back() can still undo
    size_t bytes() const;                         // memory the snapshots hold

private:
    std::vector<GameSnapshot> ring_;
    size_t newest_ = 0;  // index of the newest snapshot
    size_t kept_ = 0;    // snapshots older than the newest
    bool any_ = false;
};

// Replays a recording from any frame: a snapshot every kEvery frames, taken
// the first time the replay passes there, then the frames in between played
// again.
class ReplayKeyframes {
public:
    static constexpr int64_t kEvery = 60;
    ReplayKeyframes(const Script &script, const Recording &recording);

    // The game as it was after `frame` frames of the recording (0 to its length,
    // or less if the game ended sooner; the game's own frame count tells), with
    // the recording's inputs so far as its own, so it records as it replayed.
    // Each game sought keeps checkpoints at the same interval.
    void seek(Game &game, int64_t frame);
    int64_t frames() const { return static_cast<int64_t>(recording_.inputs.size()); }

private:
    const Script &script_;
    const Recording &recording_;
    std::vector<GameSnapshot> keyframes_;  // after 0, kEvery, 2 kEvery, ... frames
    std::vector<uint64_t> checkpoints_;    // the game's, as far as a replay has gone
};

}  // namespace brumvik::game

#endif
