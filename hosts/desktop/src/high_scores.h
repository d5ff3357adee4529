// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The ten best games of each wave script, kept between runs in the user's
// data folder ($XDG_DATA_HOME/brumvik, else ~/.local/share/brumvik): a JSON
// table, and beside it each game's recording, so any of them can be watched
// again. Format 2 adds each entry's name and the last name entered; a table
// of format 1 loads with its entries unnamed.
#ifndef BRUMVIK_PLAY_HIGH_SCORES_H
#define BRUMVIK_PLAY_HIGH_SCORES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brumvik::play {

struct ScoreEntry {
    int32_t score = 0;
    int32_t wave = 0;
    int64_t ticks = 0;  // time played, in frames
    uint64_t seed = 0;
    std::string date;  // when the game ended, UTC, "2026-12-24 17:40"
    uint64_t script_hash = 0;
    std::string recording;  // file name in the folder's recordings/
    std::string name;       // three letters (valid_name), or "" for a game kept without one
};

// The data folder from the environment; "" if neither variable is set.
std::string default_data_dir();

class HighScores {
public:
    static constexpr size_t kKept = 10;  // per script

    // An empty folder keeps nothing (and reads nothing).
    explicit HighScores(std::string dir);

    // Reads the table; a missing file is an empty table, a broken one is set
    // aside (renamed *.broken) with a message in *error.
    bool load(std::string *error);

    // The entries of a script, best first (equal scores: the earlier first).
    std::vector<ScoreEntry> of_script(uint64_t script_hash) const;

    // Enters a game if it is among the ten best of its script, keeping its
    // recording; returns its place (1 to 10) or 0 when it did not make it.
    int add(ScoreEntry entry, const std::string &recording_text, std::string *error);

    // Takes out of the table every entry `unsound` says is not what it claims
    // (its recording file stays); returns how many went.
    size_t drop(const std::function<bool(const ScoreEntry &)> &unsound, std::string *error);

    // Names the entry kept with this recording (a valid name, or "" for
    // none) and remembers it as the last name entered; false if there is no
    // such entry or the table cannot be written.
    bool set_name(const std::string &recording, const std::string &name, std::string *error);
    // The name entered last, offered first for the next one; "" before any.
    const std::string &last_name() const { return last_name_; }

    std::string recording_path(const ScoreEntry &entry) const;
    const std::string &dir() const { return dir_; }

private:
    void keep_best_of_each_script();
    bool write_new_recording(ScoreEntry *entry, const std::string &text) const;
    bool save(std::string *error) const;
    std::string dir_;
    std::vector<ScoreEntry> entries_;  // all scripts, each script's best first
    std::string last_name_;
};

// "2026-12-24 17:40" for now, in UTC.
std::string utc_now();

}  // namespace brumvik::play

#endif
