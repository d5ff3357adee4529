// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// brumvik-scores-verify: replays one recording from standard input and says,
// as one line of JSON on standard output, what it reaches or why it is
// refused. The leaderboard service runs it in a process of its own, under
// limits on time and memory, for every submission.
//
//   brumvik-scores-verify [--script FILE] [--max-bytes N] [--max-frames N]
//   brumvik-scores-verify --describe [--script FILE]
//
// Without --script the built-in campaign is played. --describe prints the
// script's name, title and hash instead. Exit status 0 whenever a verdict was
// printed (verified or refused); anything else means no verdict.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"
#include "brumvik/game/script.h"
#include "brumvik/game/verify.h"

namespace game = brumvik::game;
using nlohmann::json;

namespace {

constexpr int kExitUsage = 2;

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

json refusal(const std::string &code, const std::string &reason) {
    return json{{"result", "refused"}, {"code", code}, {"reason", reason}};
}

// Reads at most limit bytes; false if there were more.
bool read_limited(std::istream &in, uint64_t limit, std::string *out) {
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        out->append(buffer, static_cast<size_t>(in.gcount()));
        if (out->size() > limit) return false;
    }
    return true;
}

// Without --script (built_in), any edition of the built-in campaign plays its
// own recordings.
json verify(const game::Script &campaign, bool built_in, const std::string &text,
            uint64_t max_frames) {
    game::Recording r;
    std::string error;
    if (!game::parse_recording(text, "recording", &r, &error)) return refusal("malformed", error);
    const game::Script *edition = built_in ? game::builtin_campaign(r.script_hash) : nullptr;
    const game::Script &script = edition != nullptr ? *edition : campaign;
    if (r.script_hash != script.hash())
        return refusal("unknown-script", "the recording names script " + r.script_name + " (" +
                                             hex(r.script_hash) + "), not " + script.name() + " (" +
                                             hex(script.hash()) + ")");
    if (!r.interrupted.empty())
        return refusal("unfinished", "the recorded run was cut short (" + r.interrupted + ")");
    if (r.inputs.size() > max_frames)
        return refusal("too-large", "the recording holds " + std::to_string(r.inputs.size()) +
                                        " frames; this server takes at most " +
                                        std::to_string(max_frames));
    game::GameConfig config = r.config();
    config.keep_inputs = false;
    config.checkpoint_interval = 0;
    game::Game g(script, config);
    // No checkpoints (version 1, or a game shorter than one interval): the
    // replay alone decides the score.
    const uint64_t every =
        r.checkpoints.empty() ? UINT64_MAX : static_cast<uint64_t>(r.checkpoint_interval);
    for (uint64_t frame = 0; frame < r.inputs.size(); ++frame) {
        if (!game::play_frame(g, r, static_cast<size_t>(frame))) {
            json out =
                refusal("ended-early", "the game is over after frame " + std::to_string(frame) +
                                           ", but the recording " + "claims " +
                                           std::to_string(r.inputs.size()) + " frames");
            out["frame"] = frame;
            return out;
        }
        if ((frame + 1) % every != 0) continue;
        const uint64_t recorded = r.checkpoints[(frame + 1) / every - 1];
        const uint64_t replayed = g.state_hash();
        if (recorded == replayed) continue;
        std::string reason = "checkpoint mismatch at frame " + std::to_string(frame + 1) +
                             ": state hash recorded " + hex(recorded) + ", replay gives " +
                             hex(replayed);
        // Played once more from the last good checkpoint: a build that plays
        // the same inputs two ways names the first value that differs.
        const game::ReplayCheck check = game::check_replay(script, r);
        if (!check.field.empty())
            reason += "; replayed again, frame " + std::to_string(check.divergent_frame) +
                      " differs in " + check.field;
        json out = refusal("checkpoint-mismatch", reason);
        out["frame"] = frame + 1;
        out["recorded"] = hex(recorded);
        out["replayed"] = hex(replayed);
        return out;
    }
    const game::View &v = g.view();
    return json{{"result", "verified"},
                {"score", v.score},
                {"wave", v.wave},
                {"frames", r.inputs.size()},
                {"lives", v.lives},
                {"over", g.over()},
                {"seed", std::to_string(r.seed)},
                {"difficulty", r.start_difficulty},
                {"script_name", r.script_name},
                {"script_hash", hex(r.script_hash)},
                {"checkpoints", r.checkpoints.size()},
                {"canonical", game::format_recording(r)}};
}

uint64_t number_option(const char *text, const char *option) {
    char *end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') {
        std::fprintf(stderr, "brumvik-scores-verify: %s needs a whole number\n", option);
        std::exit(kExitUsage);
    }
    return value;
}

}  // namespace

int main(int argc, char **argv) {
    std::string script_file;
    bool describe = false;
    uint64_t max_bytes = 4u << 20;
    uint64_t max_frames = game::kMaxRecordedFrames;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--describe") describe = true;
        else if (arg == "--script" && has_value) script_file = argv[++i];
        else if (arg == "--max-bytes" && has_value)
            max_bytes = number_option(argv[++i], "--max-bytes");
        else if (arg == "--max-frames" && has_value)
            max_frames = number_option(argv[++i], "--max-frames");
        else {
            std::fprintf(stderr,
                         "usage: brumvik-scores-verify [--describe] [--script FILE] "
                         "[--max-bytes N] [--max-frames N] < recording\n");
            return kExitUsage;
        }
    }
    try {
        game::Script script = game::default_campaign();
        if (!script_file.empty()) {
            std::ifstream in(script_file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            game::ScriptError error;
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "brumvik-scores-verify: cannot read %s\n",
                             script_file.c_str());
                return kExitUsage;
            }
            if (!game::Script::parse(text, script_file, &script, &error)) {
                std::fprintf(stderr, "brumvik-scores-verify: %s\n", error.describe().c_str());
                return kExitUsage;
            }
        }
        json out;
        if (describe) {
            out = json{
                {"name", script.name()}, {"title", script.title()}, {"hash", hex(script.hash())}};
            if (script_file.empty()) {  // the campaign's earlier editions play too
                json editions = json::array();
                for (uint64_t hash : game::builtin_campaign_hashes())
                    if (hash != script.hash()) editions.push_back(hex(hash));
                out["editions"] = editions;
            }
        } else {
            std::string text;
            if (!read_limited(std::cin, max_bytes, &text))
                out = refusal("too-large", "the recording is longer than " +
                                               std::to_string(max_bytes) + " bytes");
            else out = verify(script, script_file.empty(), text, max_frames);
        }
        std::cout << out.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        std::cout.flush();
        return std::cout.good() ? 0 : 1;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "brumvik-scores-verify: out of memory\n");
        return 3;
    }
}
