// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "session.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "bounded_read.h"
#include "brumvik/game/campaign.h"
#include "high_scores.h"

namespace brumvik::play {

namespace {

bool load_script(const std::string &path, game::Script *out, std::string *error) {
    std::string text;
    if (!tool::read_bounded(path, tool::kLargestScript, &text, error)) return false;
    game::ScriptError e;
    if (!game::Script::parse(text, path, out, &e)) {
        *error = e.describe();
        return false;
    }
    return true;
}

// The script a recording was made with, found by its hash among the scripts
// this program knows: the one given with --script (already in *script), the
// built-in campaign, and the files of the scripts folder. The name in the
// recording is only shown: recordings are shared, and a path in one is never
// opened.
bool find_recorded_script(const game::Recording &recording, const std::string &scripts_dir,
                          game::Script *script) {
    if (script->hash() == recording.script_hash) return true;
    if (const game::Script *edition = game::builtin_campaign(recording.script_hash)) {
        *script = *edition;  // the built-in campaign, or an earlier edition of it
        return true;
    }
    if (scripts_dir.empty()) return false;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(scripts_dir, ec)) {
        std::string text, ignored;
        game::Script candidate;
        game::ScriptError parse_error;
        if (entry.is_regular_file(ec) &&
            tool::read_bounded(entry.path().string(), tool::kLargestScript, &text, &ignored) &&
            game::Script::parse(text, entry.path().string(), &candidate, &parse_error) &&
            candidate.hash() == recording.script_hash) {
            *script = std::move(candidate);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string default_scripts_dir() {
    const std::string data = default_data_dir();
    return data.empty() ? "" : data + "/scripts";
}

uint64_t fresh_seed() {
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device();
}

bool load_session(const Options &options, Session *out, std::string *error) {
    Session s;
    if (!options.script_path.empty()) {
        if (!load_script(options.script_path, &s.script, error)) return false;
    } else {
        s.script = game::default_campaign();
    }
    s.config.start_difficulty = options.difficulty.value_or(0);
    s.seed_fixed = options.seed.has_value();
    s.config.seed = options.seed.value_or(fresh_seed());

    if (!options.replay_path.empty()) {
        std::string text;
        if (!tool::read_bounded(options.replay_path, tool::kLargestRecording, &text, error))
            return false;
        game::Recording recording;
        if (!game::parse_recording(text, options.replay_path, &recording, error)) return false;
        if (!find_recorded_script(recording, options.scripts_dir, &s.script)) {
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx",
                          static_cast<unsigned long long>(recording.script_hash));
            *error =
                options.replay_path + ": recorded with another script than any known here (" +
                game::quote_word(recording.script_name) + ", " + hash +
                "): not the built-in campaign, not --script" +
                (options.scripts_dir.empty() ? std::string() : ", none in " + options.scripts_dir) +
                "; give it with --script";
            return false;
        }
        s.config = recording.config();
        s.seed_fixed = true;
        if (options.from_frame &&
            *options.from_frame > static_cast<int64_t>(recording.inputs.size())) {
            *error = options.replay_path + ": --from " + std::to_string(*options.from_frame) +
                     " is past its end (" + std::to_string(recording.inputs.size()) + " frames)";
            return false;
        }
        s.replay = std::move(recording);
    }
    *out = std::move(s);
    return true;
}

}  // namespace brumvik::play
