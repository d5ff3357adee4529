// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "brumvik/game/timeline.h"

#include <algorithm>

namespace brumvik::game {

// One slot more than the frames to go back, as the current state takes one too.
RewindRing::RewindRing(size_t frames) : ring_(std::max<size_t>(frames, 1) + 1) {}

void RewindRing::reset(const Game &game) {
    newest_ = 0;
    kept_ = 0;
    any_ = true;
    game.save(&ring_[0]);
}

void RewindRing::record(const Game &game) {
    if (!any_) return reset(game);
    newest_ = (newest_ + 1) % ring_.size();
    game.save(&ring_[newest_]);
    kept_ = std::min(kept_ + 1, ring_.size() - 1);
}

bool RewindRing::back(Game &game) {
    if (kept_ == 0) return false;
    const size_t older = (newest_ + ring_.size() - 1) % ring_.size();
    if (!game.rewind(ring_[older])) return false;
    newest_ = older;
    --kept_;
    return true;
}

size_t RewindRing::bytes() const {
    size_t total = ring_.capacity() * sizeof(GameSnapshot);
    for (const GameSnapshot &s : ring_) {
        total += s.world.capacity() + s.script.loops.capacity() * sizeof(ScriptProgress::Loop) +
                 s.script.followers.capacity() * sizeof(ScriptProgress::Follower);
        if (s.wave_name.capacity() > 15) total += s.wave_name.capacity();
    }
    return total;
}

ReplayKeyframes::ReplayKeyframes(const Script &script, const Recording &recording)
    : script_(script), recording_(recording) {}

void ReplayKeyframes::seek(Game &game, int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, frames());
    if (keyframes_.empty()) {
        Game start(script_, recording_.config());
        keyframes_.emplace_back();
        start.save(&keyframes_.back());
    }
    const auto wanted = static_cast<size_t>(frame / kEvery);
    size_t from = std::min(wanted, keyframes_.size() - 1);
    // The game's inputs and checkpoints become the recording's up to the
    // keyframe, wherever the game stood before.
    game.restore(keyframes_[from], recording_.inputs, recording_.steering, checkpoints_);
    while (game.view().tick < frame && !game.over()) {
        play_frame(game, recording_, static_cast<size_t>(game.view().tick));
        if (game.view().tick % kEvery == 0 &&
            static_cast<size_t>(game.view().tick / kEvery) == keyframes_.size()) {
            keyframes_.emplace_back();
            game.save(&keyframes_.back());
        }
    }
    if (game.checkpoints().size() > checkpoints_.size()) checkpoints_ = game.checkpoints();
}

}  // namespace brumvik::game
