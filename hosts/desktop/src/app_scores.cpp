// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The App's high scores: what a game leaves for the table and the
// recording, and watching a table entry's recording again.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app.h"
#include "bounded_read.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/recording.h"

namespace brumvik::play {

namespace {

// Whether an entry's recording, played again, ends where the entry says: the
// same script, seed, score and time. An entry of a script not known here is
// kept, unchecked.
bool reaches_its_score(const ScoreEntry &entry, const std::string &path, const game::Script &own) {
    const game::Script *script =
        own.hash() == entry.script_hash ? &own : game::builtin_campaign(entry.script_hash);
    if (script == nullptr) return true;
    std::string text, error;
    game::Recording r;
    if (!tool::read_bounded(path, tool::kLargestRecording, &text, &error) ||
        !game::parse_recording(text, path, &r, &error) || r.script_hash != entry.script_hash ||
        r.seed != entry.seed || !r.rewinds.empty())
        return false;
    game::GameConfig config = r.config();
    config.keep_inputs = false;
    game::Game game(*script, config);
    for (size_t frame = 0; frame < r.inputs.size(); ++frame)
        if (!game::play_frame(game, r, frame)) return false;  // over before the recording's end
    return game.view().score == entry.score && game.view().tick == entry.ticks;
}

}  // namespace

// Every entry's recording is played again when the table is read: one that
// does not reach its score (an edited table, a lost or changed file) goes.
void App::drop_unsound_scores() {
    std::string error;
    const size_t dropped = scores_.drop(
        [&](const ScoreEntry &e) {
            return !reaches_its_score(e, scores_.recording_path(e), session_.script);
        },
        &error);
    if (dropped > 0)
        std::fprintf(stderr, "brumvik-play: %zu high score%s dropped: %s\n", dropped,
                     dropped == 1 ? "" : "s", "the recording does not reach it");
    if (!error.empty()) std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
}

void App::end_game() {
    save_recording();
    record_score();
}

// A game played by a person to its end, with no rewind, counts for the table;
// one left before its end (restart, title, quit) or rewound does not.
// Whichever is not rewound is offered to the leaderboard.
void App::record_score() {
    if (!game_ || scored_ || options_.bot || session_.replay) return;
    const game::View &v = game_->view();
    if (v.tick == 0 || v.score <= 0) return;
    scored_ = true;
    if (!game_->rewinds().empty()) {
        show_notice("REWOUND - NOT FOR THE TABLE");
        return;
    }
    std::string recording = game::format_recording(game::Recording::of(*game_));
    // A game left is still offered to a server, which ranks what its recording reaches.
    const auto offer = [&] {
        leaderboard_.offer(std::move(recording), v.score, v.wave, session_.script.hash(),
                           game_->config().start_difficulty);
    };
    if (!v.over) return offer();
    ScoreEntry entry;
    entry.score = v.score;
    entry.wave = v.wave;
    entry.ticks = v.tick;
    entry.seed = session_.config.seed;
    entry.date = utc_now();
    entry.script_hash = session_.script.hash();
    // Kept at once under the last name entered (the program may close
    // before a name is), then named on the name-entry screen.
    entry.name = scores_.last_name();
    std::string error;
    last_place_ = scores_.add(entry, recording, &error);
    if (!error.empty()) std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
    if (last_place_ > 0) {
        const std::vector<ScoreEntry> kept = scores_.of_script(entry.script_hash);
        naming_recording_ = kept[static_cast<size_t>(last_place_ - 1)].recording;
        naming_.emplace(scores_.last_name());
    }
    offer();
}

// Fire still pressed as the game ended is no letter: the name entry takes
// input only after a moment.
void App::show_after_game() {
    constexpr int64_t kNamingDeafFrames = 30;
    screen_ = naming_ ? Screen::Naming : Screen::Over;
    naming_from_ = frame_ + kNamingDeafFrames;
}

void App::keep_name() {
    if (!naming_) return;
    std::string error;
    if (!scores_.set_name(naming_recording_, naming_->name(), &error) && !error.empty())
        std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
    naming_.reset();
    if (screen_ == Screen::Naming) screen_ = Screen::Over;
}

// An explicit --player wins; else the name last entered for the table.
std::string App::player() const {
    if (!options_.player.empty()) return options_.player;
    return scores_.last_name().empty() ? "anonymous" : scores_.last_name();
}

void App::watch(size_t place) {
    std::vector<ScoreEntry> best = scores_.of_script(session_.script.hash());
    if (place >= best.size()) return;
    std::string path = scores_.recording_path(best[place]), error;
    std::string text;
    game::Recording recording;
    if (!tool::read_bounded(path, tool::kLargestRecording, &text, &error) ||
        !game::parse_recording(text, path, &recording, &error)) {
        std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
        return;
    }
    // Played with another script, the inputs would drive a different game.
    if (recording.script_hash != session_.script.hash()) {
        std::fprintf(stderr,
                     "brumvik-play: %s: recorded with another script than %s (its text differs)\n",
                     path.c_str(), session_.script.name().c_str());
        return;
    }
    if (!watching_) {
        own_replay_ = session_.replay;
        own_config_ = session_.config;
        own_seed_fixed_ = session_.seed_fixed;
    }
    watching_ = true;
    session_.config = recording.config();
    session_.seed_fixed = true;
    session_.replay = std::move(recording);
    start_game();
}

void App::stop_watching() {
    if (!watching_) return;
    watching_ = false;
    session_.replay = own_replay_;
    session_.config = own_config_;
    session_.seed_fixed = own_seed_fixed_;
}

void App::save_recording() {
    if (options_.record_path.empty() || !game_ || recorded_ || game_->view().tick == 0) return;
    std::ofstream out(options_.record_path);
    out << game::format_recording(game::Recording::of(*game_));
    if (!out) std::fprintf(stderr, "brumvik-play: cannot write %s\n", options_.record_path.c_str());
    recorded_ = true;
}

}  // namespace brumvik::play
