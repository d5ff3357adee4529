#include "high_scores.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace brumvik::play {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char *kTableFile = "high-scores.json";
constexpr const char *kRecordingsDir = "recordings";

}  // namespace

std::string default_data_dir() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/brumvik";
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/brumvik";
    return "";
}

std::string utc_now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &tm);
    return b;
}

HighScores::HighScores(std::string dir) : dir_(std::move(dir)) {}

bool HighScores::load(std::string *error) {
    entries_.clear();
    if (dir_.empty()) return true;
    fs::path file = fs::path(dir_) / kTableFile;
    std::ifstream in(file);
    if (!in) return true;
    try {
        json table = json::parse(in);
        for (const json &e : table.at("entries")) {
            ScoreEntry s;
            s.score = e.at("score");
            s.wave = e.at("wave");
            s.ticks = e.at("ticks");
            s.seed = std::stoull(e.at("seed").get<std::string>());
            s.date = e.at("date");
            s.script_hash = std::stoull(e.at("script_hash").get<std::string>(), nullptr, 16);
            s.recording = e.at("recording");
            // Only a plain file name: the table never points outside its folder.
            if (s.recording.find('/') != std::string::npos || s.recording.rfind("..", 0) == 0)
                continue;
            entries_.push_back(std::move(s));
        }
    } catch (const std::exception &e) {
        entries_.clear();
        std::error_code ignored;
        fs::rename(file, fs::path(file).concat(".broken"), ignored);
        *error = file.string() + ": unreadable high-score table, set aside (" + e.what() + ")";
        return false;
    }
    keep_best_of_each_script();
    return true;
}

// A table edited by hand may come in any order and any length: each script's
// entries best first (equal scores in their order in the file), ten at most.
void HighScores::keep_best_of_each_script() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ScoreEntry &a, const ScoreEntry &b) { return a.score > b.score; });
    std::map<uint64_t, size_t> kept;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
                       [&](const ScoreEntry &e) { return ++kept[e.script_hash] > kKept; }),
        entries_.end());
}

std::vector<ScoreEntry> HighScores::of_script(uint64_t script_hash) const {
    std::vector<ScoreEntry> out;
    for (const ScoreEntry &e : entries_)
        if (e.script_hash == script_hash) out.push_back(e);
    return out;
}

int HighScores::add(ScoreEntry entry, const std::string &recording_text, std::string *error) {
    if (dir_.empty()) return 0;
    std::vector<ScoreEntry> mine = of_script(entry.script_hash);
    auto place =
        std::upper_bound(mine.begin(), mine.end(), entry.score,
                         [](int32_t score, const ScoreEntry &e) { return score > e.score; });
    auto rank = static_cast<size_t>(place - mine.begin());
    if (rank >= kKept) return 0;

    std::error_code ec;
    fs::create_directories(fs::path(dir_) / kRecordingsDir, ec);
    if (!write_new_recording(&entry, recording_text)) {
        *error = "cannot write a recording in " + (fs::path(dir_) / kRecordingsDir).string();
        return 0;
    }
    mine.insert(mine.begin() + static_cast<std::ptrdiff_t>(rank), entry);
    if (mine.size() > kKept) {
        fs::remove(recording_path(mine.back()), ec);
        mine.pop_back();
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
                       [&](const ScoreEntry &e) { return e.script_hash == entry.script_hash; }),
        entries_.end());
    entries_.insert(entries_.end(), mine.begin(), mine.end());
    if (!save(error)) return 0;
    return static_cast<int>(rank) + 1;
}

// Names a game's recording after its script, seed, end and score, with a
// count after it when that name is taken: the file is created only if new, so
// no two entries ever share one.
bool HighScores::write_new_recording(ScoreEntry *entry, const std::string &text) const {
    constexpr int kTries = 1000;
    for (int n = 0; n < kTries; ++n) {
        char name[128];
        int length = std::snprintf(name, sizeof name, "%016llx-%llu-%lld-%d",
                                   static_cast<unsigned long long>(entry->script_hash),
                                   static_cast<unsigned long long>(entry->seed),
                                   static_cast<long long>(std::time(nullptr)), entry->score);
        if (n > 0)
            std::snprintf(name + length, sizeof name - static_cast<size_t>(length), "-%d", n);
        entry->recording = std::string(name) + ".rec";
        std::FILE *out =
            std::fopen(recording_path(*entry).c_str(), "wx");  // exclusive: fails if it exists
        if (out == nullptr) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        written = std::fclose(out) == 0 && written;
        if (!written) {
            std::error_code ignored;
            fs::remove(recording_path(*entry), ignored);
        }
        return written;
    }
    return false;
}

std::string HighScores::recording_path(const ScoreEntry &entry) const {
    return (fs::path(dir_) / kRecordingsDir / entry.recording).string();
}

bool HighScores::save(std::string *error) const {
    json list = json::array();
    for (const ScoreEntry &e : entries_) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(e.script_hash));
        list.push_back(
            {{"score", e.score},
             {"wave", e.wave},
             {"ticks", e.ticks},
             {"seed", std::to_string(e.seed)},  // 64 bits: as text, for every JSON reader
             {"date", e.date},
             {"script_hash", hash},
             {"recording", e.recording}});
    }
    // Written beside, then renamed over: a crash never leaves half a table.
    fs::path file = fs::path(dir_) / kTableFile,
             part = fs::path(dir_) / (std::string(kTableFile) + ".new");
    {
        std::ofstream out(part);
        out << json{{"format", 1}, {"entries", list}}.dump(1) << "\n";
        if (!out) {
            *error = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        *error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace brumvik::play
