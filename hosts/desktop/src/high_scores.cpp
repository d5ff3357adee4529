// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "high_scores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "bounded_read.h"
#include "name_entry.h"

namespace brumvik::play {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char *kTableFile = "high-scores.json";
constexpr const char *kRecordingsDir = "recordings";
constexpr size_t kLongestText = 256;  // a date or a recording's name
constexpr int kFormat = 2;            // 2: names; 1 loads with every entry unnamed

// A whole JSON number from lo to hi: no fraction, no exponent beyond the
// range, no conversion that wraps or is undefined.
template <class T> std::optional<T> whole_in(const json &v, T lo, T hi) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<uint64_t>();
        if (n > static_cast<uint64_t>(hi)) return std::nullopt;
        return static_cast<T>(n);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<int64_t>();
    if (n < static_cast<int64_t>(lo) || n > static_cast<int64_t>(hi)) return std::nullopt;
    return static_cast<T>(n);
}

// A string of digits only (no sign, no space) in the given base, fitting 64 bits.
std::optional<uint64_t> digits_in(const json &v, int base) {
    if (!v.is_string()) return std::nullopt;
    const std::string &text = v.get_ref<const std::string &>();
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, base);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() ||
        end != text.data() + text.size())
        return std::nullopt;
    return n;
}

std::optional<std::string> text_in(const json &v) {
    if (!v.is_string() || v.get_ref<const std::string &>().size() > kLongestText)
        return std::nullopt;
    return v.get<std::string>();
}

// Only a plain file name: the table never points outside its folder.
bool plain_file_name(const std::string &name) {
    return !name.empty() && name != "." && name.rfind("..", 0) != 0 &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// A name as read from a table: "" when absent or blank; nothing when it is
// there but not three allowed characters.
std::optional<std::string> name_in(const json &v) {
    if (v.is_null() || (v.is_string() && v.get_ref<const std::string &>().empty()))
        return std::string();
    if (!v.is_string() || !valid_name(v.get_ref<const std::string &>())) return std::nullopt;
    return v.get<std::string>();
}

// One entry of the table, each field typed and in its range; none if any is
// not. A name that is not one is blanked (*bad_name set): the game stays.
std::optional<ScoreEntry> entry_of(const json &e, bool *bad_name) {
    if (!e.is_object()) return std::nullopt;
    const auto field = [&](const char *name) -> const json & {
        static const json missing;
        auto at = e.find(name);
        return at == e.end() ? missing : *at;
    };
    constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
    auto score = whole_in<int32_t>(field("score"), 0, kInt32Max);
    auto wave = whole_in<int32_t>(field("wave"), 0, kInt32Max);
    auto ticks = whole_in<int64_t>(field("ticks"), 0, std::numeric_limits<int64_t>::max());
    auto seed = digits_in(field("seed"), 10);
    auto script_hash = digits_in(field("script_hash"), 16);
    auto date = text_in(field("date"));
    auto recording = text_in(field("recording"));
    if (!score || !wave || !ticks || !seed || !script_hash || !date || !recording ||
        !plain_file_name(*recording))
        return std::nullopt;
    auto name = name_in(field("name"));
    *bad_name = !name;
    return ScoreEntry{*score, *wave,        *ticks,     *seed,
                      *date,  *script_hash, *recording, name.value_or("")};
}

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
    last_name_.clear();
    if (dir_.empty()) return true;
    fs::path file = fs::path(dir_) / kTableFile;
    std::error_code missing;
    if (!fs::exists(fs::symlink_status(file, missing))) return true;
    std::string text, why;
    size_t dropped = 0, blanked = 0;
    bool unreadable = true;
    if (tool::read_bounded(file.string(), tool::kLargestHighScoreTable, &text, &why)) {
        const json table = json::parse(text, nullptr, false);
        const auto list = table.is_object() ? table.find("entries") : table.end();
        unreadable = list == table.end() || !list->is_array();
        why = "not a table of entries";
        if (!unreadable) {
            for (const json &e : *list) {
                bool bad_name = false;
                if (auto entry = entry_of(e, &bad_name)) entries_.push_back(std::move(*entry));
                else ++dropped;
                if (bad_name) ++blanked;
            }
            const auto last = table.find("last_name");
            if (last != table.end()) {
                if (auto name = name_in(*last)) last_name_ = *name;
                else ++blanked;
            }
            why = dropped > 0 ? std::to_string(dropped) + " entr" + (dropped == 1 ? "y" : "ies") +
                                    " with a field of the wrong type or out of range dropped"
                              : "";
            if (blanked > 0)
                why += (why.empty() ? "" : ", ") + std::to_string(blanked) + " name" +
                       (blanked == 1 ? "" : "s") + " not of three letters blanked";
        }
    }
    keep_best_of_each_script();
    if (!unreadable && dropped == 0 && blanked == 0) return true;
    // The file is kept as it was beside the table, which is written anew
    // with what could be read.
    std::error_code ignored;
    fs::path broken = fs::path(file).concat(".broken");
    fs::remove(broken, ignored);
    if (unreadable) fs::rename(file, broken, ignored);
    else fs::copy_file(file, broken, ignored);
    *error = file.string() +
             (unreadable ? ": unreadable high-score table, set aside ("
                         : ": high-score table kept as .broken (") +
             why + ")";
    return false;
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

size_t HighScores::drop(const std::function<bool(const ScoreEntry &)> &unsound,
                        std::string *error) {
    const size_t before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), unsound), entries_.end());
    const size_t dropped = before - entries_.size();
    if (dropped > 0) save(error);
    return dropped;
}

bool HighScores::set_name(const std::string &recording, const std::string &name,
                          std::string *error) {
    if (!name.empty() && !valid_name(name)) return false;
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const ScoreEntry &e) { return e.recording == recording; });
    if (entry == entries_.end()) return false;
    entry->name = name;
    if (!name.empty()) last_name_ = name;
    return save(error);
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
             {"recording", e.recording},
             {"name", e.name}});
    }
    json table{{"format", kFormat}, {"entries", list}};
    if (!last_name_.empty()) table["last_name"] = last_name_;
    return replace_file((fs::path(dir_) / kTableFile).string(), table.dump(1) + "\n", error);
}

}  // namespace brumvik::play
