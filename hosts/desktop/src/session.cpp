#include "session.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "brumvik/game/campaign.h"

namespace brumvik::play {

namespace {

bool read_file(const std::string &path, std::string *text, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool load_script(const std::string &path, game::Script *out, std::string *error) {
    std::string text;
    if (!read_file(path, &text, error)) return false;
    game::ScriptError e;
    if (!game::Script::parse(text, path, out, &e)) {
        *error = e.describe();
        return false;
    }
    return true;
}

}  // namespace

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
        if (!read_file(options.replay_path, &text, error)) return false;
        game::Recording recording;
        if (!game::parse_recording(text, options.replay_path, &recording, error)) return false;
        // The recording names its script; without --script, the built-in
        // campaign or the file of that name.
        if (options.script_path.empty() && recording.script_name != game::kDefaultCampaignName) {
            if (!load_script(recording.script_name, &s.script, error)) {
                *error += " (the script of " + options.replay_path + "; give it with --script)";
                return false;
            }
        }
        const game::Script *edition = game::builtin_campaign(recording.script_hash);
        if (options.script_path.empty() && edition != nullptr) s.script = *edition;
        if (s.script.hash() != recording.script_hash) {
            *error = options.replay_path + ": recorded with another script than " +
                     s.script.name() + " (its text differs)";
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
