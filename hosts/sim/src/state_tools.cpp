// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "state_tools.h"

#include <brumvik.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "bounded_read.h"
#include "brumvik/game/bot.h"
#include "brumvik/game/verify.h"

namespace brumvik::sim {
namespace {

// A save is a few kilobytes; anything far larger is refused while it is read.
std::vector<unsigned char> read_save_file(const std::string &path, int usage_status) {
    std::string text, error;
    if (!tool::read_bounded(path, tool::kLargestSave, &text, &error))
        throw StateToolError{usage_status, error + ", not a save (" +
                                               std::to_string(BrumvikGetSaveSize()) + " bytes)"};
    return std::vector<unsigned char>(text.begin(), text.end());
}

}  // namespace

int diff_save_files(const std::string &a, const std::string &b, int usage_status) {
    const std::vector<unsigned char> first = read_save_file(a, usage_status);
    const std::vector<unsigned char> second = read_save_file(b, usage_status);
    char text[256];
    int32_t differing = 0;
    const int32_t status = BrumvikDiffSaves(first.data(), first.size(), second.data(),
                                            second.size(), text, sizeof text, &differing);
    if (status != BRUMVIK_OK) {
        std::string message = text;  // "first save: ..." or "second save: ..."
        for (const auto &[which, path] :
             {std::pair<std::string, std::string>{"first save", a}, {"second save", b}})
            if (message.rfind(which, 0) == 0) message = path + message.substr(which.size());
        throw StateToolError{usage_status, message};
    }
    if (differing == 0) {
        std::printf("the saves hold the same state\n");
        return 0;
    }
    std::printf("%d value%s differ%s; the first: %s\n", differing, differing == 1 ? "" : "s",
                differing == 1 ? "s" : "", text);
    return kExitDiverged;
}

int synctest(const game::Script &script, uint64_t seed, int32_t difficulty, int64_t tick_limit) {
    game::Game g(script, game::GameConfig{seed, difficulty});
    game::Bot bot;
    const game::SyncCheck check = game::sync_check(
        g, tick_limit, [&](const game::Game &at) { return bot.decide(at.view()); });
    if (check.divergent_frame >= 0) {
        std::printf(
            "synctest failed: frame %lld played again from the snapshot before it came out "
            "otherwise: %s (first vs again)\n",
            static_cast<long long>(check.divergent_frame), check.field.c_str());
        return kExitDiverged;
    }
    std::printf(
        "synctest passed: %lld frames, each played twice around a snapshot with the same "
        "state hash; at most %d player and %d enemy bullets in flight\n",
        static_cast<long long>(check.frames), check.most_player_bullets, check.most_enemy_bullets);
    return 0;
}

bool verify_replay(const game::Script &script, const game::Recording &recording,
                   const std::string &name) {
    const game::ReplayCheck check = game::check_replay(script, recording);
    if (check.result == game::ReplayCheck::Result::NoCheckpoints) return true;
    std::fprintf(stderr, "brumvik-sim: %s: %s\n", name.c_str(), check.describe().c_str());
    return check.result == game::ReplayCheck::Result::Verified;
}

bool CheckpointFollower::after_frame(const game::Game &game) {
    const std::vector<uint64_t> &made = game.checkpoints();
    const std::vector<uint64_t> &recorded = recording_->checkpoints;
    if (!diverged_ && matched_ < recorded.size() && made.size() > matched_) {
        diverged_ = made[matched_] != recorded[matched_];
        if (!diverged_) ++matched_;
    }
    return !diverged_;
}

std::string CheckpointFollower::describe_match() const {
    game::ReplayCheck check;
    check.result = game::ReplayCheck::Result::Verified;
    check.checkpoints_verified = static_cast<int64_t>(matched_);
    return check.describe();
}

}  // namespace brumvik::sim
