// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "brumvik/game/verify.h"

#include <algorithm>

namespace brumvik::game {
namespace {

int32_t in_flight(const std::array<int32_t, kBulletSlots> &flags) {
    return static_cast<int32_t>(
        std::count_if(flags.begin(), flags.end(), [](int32_t f) { return f != 0; }));
}

}  // namespace

std::string ReplayCheck::describe() const {
    switch (result) {
        case Result::Verified:
            return "replay verified: all " + std::to_string(checkpoints_verified) +
                   " checkpoints match";
        case Result::NoCheckpoints: return "the recording holds no checkpoints: nothing to verify";
        case Result::Diverged: break;
    }
    std::string text = "replay diverged: the state hash at the checkpoint of frame " +
                       std::to_string(checkpoint_frame) + " does not match the recording (" +
                       std::to_string(checkpoints_verified) + " checkpoints before it matched)";
    // divergent_frame is tested first because field is filled in two cases: with a frame when two
    // states differ, and without one when the game ended before the checkpoint.
    if (divergent_frame >= 0)
        return text + "; played again from the last match, the game first differs after frame " +
               std::to_string(divergent_frame) + ": " + field + " (replay vs again)";
    if (!field.empty()) return text + "; " + field;
    return text +
           "; played again from the last match, it agrees with this replay frame by frame, "
           "so the recording was made by a build that plays differently, or the checkpoint is "
           "wrong";
}

ReplayCheck check_replay(const Script &script, const Recording &recording,
                         const std::function<void(Game &)> &after_frame) {
    ReplayCheck check;
    const int64_t every = recording.checkpoint_interval;
    if (recording.checkpoints.empty() || every <= 0) return check;
    GameConfig config = recording.config();
    config.keep_inputs = false;  // the check keeps its own hashes
    Game game(script, config);
    // The state at the last checkpoint that matched: all the check keeps, so its
    // memory does not grow with the interval.
    GameSnapshot last_match;
    game.save(&last_match);
    for (size_t checkpoint = 0; checkpoint < recording.checkpoints.size(); ++checkpoint) {
        const auto start = static_cast<int64_t>(checkpoint) * every;
        int64_t played = 0;
        for (; played < every; ++played) {
            const auto frame = static_cast<size_t>(start + played);
            if (frame >= recording.inputs.size() || !play_frame(game, recording, frame)) break;
            if (after_frame) after_frame(game);
        }
        if (played == every && game.state_hash() == recording.checkpoints[checkpoint]) {
            ++check.checkpoints_verified;
            game.save(&last_match);
            continue;
        }
        check.result = ReplayCheck::Result::Diverged;
        check.checkpoint_frame = start + every;
        // The stretch played twice from the last match, side by side: once as the
        // replay played it (after_frame included) and once on a fresh game.
        Game replay(script, config), again(script, config);
        replay.restore(last_match);
        again.restore(last_match);
        GameSnapshot replayed, state;
        for (int64_t i = 1; i <= played; ++i) {
            const auto frame = static_cast<size_t>(start + i - 1);
            play_frame(replay, recording, frame);
            if (after_frame) after_frame(replay);
            play_frame(again, recording, frame);
            replay.save(&replayed);
            again.save(&state);
            std::string field = describe_difference(replayed, state);
            if (!field.empty()) {
                check.divergent_frame = start + i;
                check.field = field;
                return check;
            }
        }
        if (played < every)
            check.field = "the game was over after frame " + std::to_string(start + played) +
                          ", before the checkpoint";
        return check;
    }
    check.result = ReplayCheck::Result::Verified;
    return check;
}

SyncCheck sync_check(Game &game, int64_t frame_limit,
                     const std::function<uint32_t(const Game &)> &choose) {
    SyncCheck check;
    GameSnapshot before, first, again;
    while (!game.over() && check.frames < frame_limit) {
        const uint32_t input = choose(game);
        game.save(&before);
        game.step(input);
        // Taken before the restore below, which puts the game back to the start of the frame.
        const uint64_t first_hash = game.state_hash();
        game.save(&first);
        game.restore(before);
        // The second run gets the same input, chosen once, and its result is the state the loop
        // goes on from.
        game.step(input);
        ++check.frames;
        const View &v = game.view();
        check.most_player_bullets = std::max(check.most_player_bullets, in_flight(v.pb_kind));
        check.most_enemy_bullets = std::max(check.most_enemy_bullets, in_flight(v.eb_active));
        if (game.state_hash() != first_hash) {
            game.save(&again);
            check.divergent_frame = v.tick;
            check.field = describe_difference(first, again);
            if (check.field.empty()) check.field = "(the state hashes differ, no saved value does)";
            break;
        }
    }
    return check;
}

}  // namespace brumvik::game
