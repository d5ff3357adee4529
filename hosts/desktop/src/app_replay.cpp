// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The App going back and forth in time: the rewind, and a replay started
// from a frame.
#include "app.h"

namespace brumvik::play {

// Holding Backspace plays time backwards, a frame per frame, through the last
// ten seconds; on release the game goes on from there, and the frames undone
// leave its inputs, so the recording holds the timeline actually played.
bool App::rewind_frame() {
    if (!keyboard_.held(SDL_SCANCODE_BACKSPACE)) return false;
    if (rewind_.back(*game_)) {
        replay_next_ = static_cast<size_t>(game_->view().tick);
        last_input_ = 0;
        effects_.clear();
        show_notice("REWIND");
    }
    keyboard_.forget_taps();
    return true;
}

// --replay FILE --from FRAME: the frames before FRAME are played at once.
void App::skip_to_replay_start() {
    if (!session_.replay || !options_.from_frame || watching_) return;
    const auto start = static_cast<size_t>(*options_.from_frame);
    while (replay_next_ < start && !game_->over())
        game::play_frame(*game_, *session_.replay, replay_next_++);
}

}  // namespace brumvik::play
