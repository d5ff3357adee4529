// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Recordings as text: a few header lines, then run-length coded input masks
// and steering targets.
#include "brumvik/game/recording.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

namespace brumvik::game {
namespace {

constexpr std::string_view kMagic = "brumvik-recording";
// 2: quoted words, `interrupted`; 3: `rules`, `rewinds`; 4: steering
constexpr int kFormatVersion = 4;
constexpr int kOldestVersion = 1;
constexpr size_t kTokensPerLine = 16;
constexpr size_t kHashesPerLine = 8;

template <typename T> std::optional<T> parse_number(std::string_view word, int base = 10) {
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // From now on a word that opens with '"' runs to its closing quote.
    void read_quotes() { quotes_ = true; }
    // The next line that is not blank or a comment, split into words.
    bool next(std::vector<std::string_view> *words) {
        while (pos_ <= text_.size()) {
            size_t newline = text_.find('\n', pos_);
            if (newline == std::string_view::npos) newline = text_.size();
            std::string_view line = text_.substr(pos_, newline - pos_);
            pos_ = newline + 1;
            ++line_;
            words->clear();
            size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && is_space(line[i])) ++i;
                size_t start = i;
                if (quotes_ && i < line.size() && line[i] == '"') {
                    for (++i; i < line.size() && line[i] != '"'; ++i)
                        if (line[i] == '\\') ++i;
                    if (i < line.size()) ++i;
                }
                while (i < line.size() && !is_space(line[i])) ++i;
                if (i > start)
                    words->push_back(line.substr(start, std::min(i, line.size()) - start));
            }
            if (!words->empty() && words->front().front() != '#') return true;
        }
        return false;
    }
    int line() const { return line_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 0;
    bool quotes_ = false;
};

}  // namespace

std::string quote_word(std::string_view word) {
    std::string out = "\"";
    for (char c : word) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escape[5];
                    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

bool unquote_word(std::string_view quoted, std::string *out) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    std::string word;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') return false;
        if (c != '\\') {
            word += c;
            continue;
        }
        if (++i + 1 >= quoted.size()) return false;
        switch (quoted[i]) {
            case '\\': word += '\\'; break;
            case '"': word += '"'; break;
            case 't': word += '\t'; break;
            case 'n': word += '\n'; break;
            case 'r': word += '\r'; break;
            case 'x': {
                if (i + 3 >= quoted.size()) return false;
                auto byte = parse_number<uint8_t>(quoted.substr(i + 1, 2), 16);
                if (!byte) return false;
                word += static_cast<char>(*byte);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    *out = std::move(word);
    return true;
}

Recording Recording::of(const Game &game) {
    Recording r;
    r.seed = game.config().seed;
    r.start_difficulty = game.config().start_difficulty;
    r.script_name = game.script().name();
    r.script_hash = game.script().hash();
    r.inputs = game.inputs();
    r.checkpoint_interval = game.config().checkpoint_interval;
    r.checkpoints = game.checkpoints();
    if (r.checkpoints.empty()) r.checkpoint_interval = 0;
    r.rules = game.config().rules;
    r.rewinds = game.rewinds();
    r.steering = game.steering();
    return r;
}

Steer Recording::target_of(size_t frame) const {
    auto after = std::upper_bound(steering.begin(), steering.end(), static_cast<int64_t>(frame),
                                  [](int64_t f, const SteerPoint &p) { return f < p.frame; });
    return after == steering.begin() ? Steer{} : std::prev(after)->to;
}

bool play_frame(Game &game, const Recording &recording, size_t frame) {
    const uint32_t input = recording.inputs[frame];
    return (input & kInputSteer) != 0 ? game.step(input, recording.target_of(frame))
                                      : game.step(input);
}

namespace {

// The steering section's tokens: X,Y or X,Y*N for each run of steered frames
// with one target.
void write_steering(std::ostream &out, const Recording &recording) {
    size_t on_line = 0;
    auto next = recording.steering.begin();
    Steer target;
    int64_t run = 0;
    auto flush = [&] {
        if (run == 0) return;
        if (on_line > 0) out << (on_line % kTokensPerLine == 0 ? '\n' : ' ');
        out << target.x << ',' << target.y;
        if (run > 1) out << '*' << run;
        ++on_line;
        run = 0;
    };
    for (size_t frame = 0; frame < recording.inputs.size(); ++frame) {
        if ((recording.inputs[frame] & kInputSteer) == 0) continue;
        if (next != recording.steering.end() && next->frame <= static_cast<int64_t>(frame)) {
            while (next != recording.steering.end() && next->frame <= static_cast<int64_t>(frame))
                ++next;
            if (std::prev(next)->to != target) flush();
            target = std::prev(next)->to;
        }
        ++run;
    }
    flush();
    out << '\n';
}

}  // namespace

std::string format_recording(const Recording &recording) {
    std::ostringstream out;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, recording.script_hash);
    out << kMagic << ' ' << kFormatVersion << '\n'
        << "seed " << recording.seed << '\n'
        << "difficulty " << recording.start_difficulty << '\n'
        << "script " << quote_word(recording.script_name) << ' ' << hash << '\n'
        << "frames " << recording.inputs.size() << '\n';
    if (!recording.interrupted.empty())
        out << "interrupted " << quote_word(recording.interrupted) << '\n';
    out << "rules " << recording.rules << '\n';
    if (!recording.rewinds.empty()) {
        out << "rewinds " << recording.rewinds.size();
        for (int64_t frame : recording.rewinds) out << ' ' << frame;
        out << '\n';
    }
    out << "inputs\n";
    size_t on_line = 0;
    for (size_t i = 0; i < recording.inputs.size();) {
        size_t run = 1;
        while (i + run < recording.inputs.size() &&
               recording.inputs[i + run] == recording.inputs[i])
            ++run;
        out << recording.inputs[i];
        if (run > 1) out << '*' << run;
        i += run;
        out << (++on_line % kTokensPerLine == 0 || i == recording.inputs.size() ? '\n' : ' ');
    }
    const bool steered = std::any_of(recording.inputs.begin(), recording.inputs.end(),
                                     [](uint32_t input) { return (input & kInputSteer) != 0; });
    if (steered) {
        out << "steering\n";
        write_steering(out, recording);
    }
    if (!recording.checkpoints.empty()) {
        out << "checkpoints " << recording.checkpoint_interval << '\n';
        for (size_t i = 0; i < recording.checkpoints.size(); ++i) {
            char word[17];
            std::snprintf(word, sizeof word, "%016" PRIx64, recording.checkpoints[i]);
            out << word
                << ((i + 1) % kHashesPerLine == 0 || i + 1 == recording.checkpoints.size() ? '\n'
                                                                                           : ' ');
        }
    }
    out << "end\n";
    return out.str();
}

namespace {

using Words = std::vector<std::string_view>;

std::string got(std::string_view word) { return ", got '" + std::string(word) + "'"; }

// A recording read in named steps: the first line, the header's key lines
// (one table of keys), the inputs and checkpoints, and the totals.
class RecordingParser {
public:
    RecordingParser(std::string_view text, std::string_view name, std::string *error)
        : reader_(text), name_(name), error_(error) {}

    bool parse(Recording *out) {
        if (!read_first_line() || !read_header() || !read_body() || !check_totals()) return false;
        if (out != nullptr) *out = std::move(r_);
        return true;
    }

private:
    struct HeaderKey {
        std::string_view key;
        size_t words;       // the key included; 0: three or more
        int since_version;  // the oldest format version that has it
        bool (RecordingParser::*read)(const Words &);
    };

    // Unless the header says otherwise, a game of the first rules.
    static Recording first_rules() {
        Recording r;
        r.rules = kFirstRules;
        return r;
    }

    bool fail(const std::string &message) {
        if (error_ != nullptr)
            *error_ = std::string(name_) + ":" + std::to_string(reader_.line()) + ": " + message;
        return false;
    }

    bool read_first_line() {
        if (!reader_.next(&words_) || words_.size() != 2 || words_[0] != kMagic)
            return fail("expected 'brumvik-recording " + std::to_string(kFormatVersion) +
                        "' at the start");
        std::optional<int> version = parse_number<int>(words_[1]);
        if (!version || *version < kOldestVersion || *version > kFormatVersion)
            return fail("expected format version 1 to " + std::to_string(kFormatVersion) +
                        got(words_[1]));
        version_ = *version;
        if (version_ >= 2) reader_.read_quotes();
        return true;
    }

    // The table of header keys: a line is one of these, of its length.
    const HeaderKey *header_key(std::string_view key, size_t words) const {
        static constexpr HeaderKey kHeaderKeys[] = {
            {"seed", 2, 1, &RecordingParser::read_seed},
            {"difficulty", 2, 1, &RecordingParser::read_difficulty},
            {"script", 3, 1, &RecordingParser::read_script},
            {"frames", 2, 1, &RecordingParser::read_frames},
            {"interrupted", 2, 2, &RecordingParser::read_interrupted},
            {"rules", 2, 3, &RecordingParser::read_rules},
            {"rewinds", 0, 3, &RecordingParser::read_rewinds},
        };

        for (const HeaderKey &k : kHeaderKeys)
            if (k.key == key && (k.words == words || (k.words == 0 && words >= 3)) &&
                version_ >= k.since_version)
                return &k;
        return nullptr;
    }

    bool read_header() {
        for (;;) {
            if (!reader_.next(&words_)) return fail("expected 'inputs' before the end of the file");
            const std::string_view key = words_[0];
            if (key == "inputs" && words_.size() == 1) break;
            if (!seen_.insert(std::string(key)).second)
                return fail("'" + std::string(key) + "' is given twice");
            const HeaderKey *known = header_key(key, words_.size());
            if (known == nullptr)
                return fail("expected seed N, difficulty N, script NAME HASH, frames N" +
                            std::string(version_ >= 2 ? ", interrupted WHY" : "") +
                            std::string(version_ >= 3 ? ", rules N, rewinds COUNT FRAME..." : "") +
                            " or inputs" + got(key));
            if (!(this->*known->read)(words_)) return false;
        }
        for (const char *required : {"seed", "difficulty", "script"})
            if (seen_.count(required) == 0)
                return fail(std::string("the header lacks its '") + required + "' line");
        return true;
    }

    bool read_seed(const Words &w) {
        auto seed = parse_number<uint64_t>(w[1]);
        if (!seed) return fail("expected a seed from 0 to 18446744073709551615" + got(w[1]));
        r_.seed = *seed;
        return true;
    }

    // The same range as the tools' --difficulty.
    bool read_difficulty(const Words &w) {
        auto difficulty = parse_number<int32_t>(w[1]);
        if (!difficulty || *difficulty < 0 || *difficulty > kMaxStartDifficulty)
            return fail("expected a start difficulty from 0 to " +
                        std::to_string(kMaxStartDifficulty) + got(w[1]));
        r_.start_difficulty = *difficulty;
        return true;
    }

    // A script name: quoted from version 2 on, a bare word before.
    bool read_script(const Words &w) {
        const bool named = version_ < 2 ? (r_.script_name = std::string(w[1]), true)
                                        : unquote_word(w[1], &r_.script_name);
        if (!named) return fail("expected the script's name in double quotes" + got(w[1]));
        auto hash = parse_number<uint64_t>(w[2], 16);
        if (!hash || w[2].size() != 16)
            return fail("expected 16 hex digits of the script's hash" + got(w[2]));
        r_.script_hash = *hash;
        return true;
    }

    bool read_frames(const Words &w) {
        frames_ = parse_number<uint64_t>(w[1]);
        if (!frames_ || *frames_ > kMaxRecordedFrames)
            return fail("expected a frame count from 0 to " + std::to_string(kMaxRecordedFrames) +
                        got(w[1]));
        return true;
    }

    bool read_interrupted(const Words &w) {
        if (!unquote_word(w[1], &r_.interrupted) || r_.interrupted.empty())
            return fail("expected why the run was interrupted, in double quotes" + got(w[1]));
        return true;
    }

    bool read_rules(const Words &w) {
        auto rules = parse_number<int32_t>(w[1]);
        if (!rules || *rules < kFirstRules || *rules > kCurrentRules)
            return fail("expected rules from " + std::to_string(kFirstRules) + " to " +
                        std::to_string(kCurrentRules) + got(w[1]));
        r_.rules = *rules;
        return true;
    }

    // How many rewinds, then the frame from which each went back.
    bool read_rewinds(const Words &w) {
        auto count = parse_number<uint64_t>(w[1]);
        if (!count || *count != w.size() - 2)
            return fail("expected 'rewinds COUNT FRAME...' with COUNT frames" + got(w[1]));
        for (size_t i = 2; i < w.size(); ++i) {
            auto frame = parse_number<uint64_t>(w[i]);
            if (!frame || *frame > kMaxRecordedFrames)
                return fail("expected a frame from 0 to " + std::to_string(kMaxRecordedFrames) +
                            " a rewind went back from" + got(w[i]));
            r_.rewinds.push_back(static_cast<int64_t>(*frame));
        }
        return true;
    }

    // Input lines, then from version 4 on an optional 'steering' and its
    // targets, then from version 2 on an optional 'checkpoints N' and its
    // hashes, then 'end'.
    bool read_body() {
        for (;;) {
            if (!reader_.next(&words_)) return fail("expected 'end' after the inputs");
            if (words_.size() == 1 && words_[0] == "end") return true;
            const bool steering_starts = words_.size() == 1 && words_[0] == "steering" &&
                                         version_ >= 4 && !in_steering_ && !in_checkpoints_;
            const bool ok = steering_starts ? start_steering()
                            : words_[0] == "checkpoints" && version_ >= 2 && !in_checkpoints_
                                ? read_checkpoint_interval()
                            : in_checkpoints_ ? read_checkpoints()
                            : in_steering_    ? read_steering()
                                              : read_inputs();
            if (!ok) return false;
        }
    }

    size_t steered_frames() const {
        return static_cast<size_t>(
            std::count_if(r_.inputs.begin(), r_.inputs.end(),
                          [](uint32_t input) { return (input & kInputSteer) != 0; }));
    }

    bool start_steering() {
        in_steering_ = true;
        targets_due_ = steered_frames();
        return true;
    }

    // The first steered frame from `frame` on.
    size_t steered_from(size_t frame) const {
        while (frame < r_.inputs.size() && (r_.inputs[frame] & kInputSteer) == 0) ++frame;
        return frame;
    }

    // Targets X,Y or X,Y*N, given to the steered frames in order; a point is
    // kept where the target changes.
    bool read_steering() {
        for (std::string_view token : words_) {
            const size_t comma = token.find(',');
            const size_t star = token.find('*');
            const std::string_view y_text =
                comma == std::string_view::npos
                    ? std::string_view()
                    : token.substr(comma + 1, star - std::min(star, comma + 1));
            auto x = parse_number<int32_t>(token.substr(0, comma));
            auto y = parse_number<int32_t>(y_text);
            std::optional<uint64_t> run = star == std::string_view::npos
                                              ? std::optional<uint64_t>(1)
                                              : parse_number<uint64_t>(token.substr(star + 1));
            if (comma == std::string_view::npos ||
                (star != std::string_view::npos && star < comma) || !x || !y || !run || *run == 0 ||
                *x < 0 || *x > BRUMVIK_PLAYER_MAX_X || *y < 0 || *y > BRUMVIK_PLAYER_MAX_Y)
                return fail("expected a steering target X,Y with X from 0 to " +
                            std::to_string(BRUMVIK_PLAYER_MAX_X) + " and Y from 0 to " +
                            std::to_string(BRUMVIK_PLAYER_MAX_Y) + ", optionally *COUNT" +
                            got(token));
            if (*run > targets_due_ - targets_read_)
                return fail("more steering targets than the " + std::to_string(targets_due_) +
                            " steered frames of the inputs");
            const Steer target{*x, *y};
            steer_cursor_ = steered_from(steer_cursor_);
            if (r_.steering.empty() || r_.steering.back().to != target)
                r_.steering.push_back(SteerPoint{static_cast<int64_t>(steer_cursor_), target});
            for (uint64_t i = 0; i < *run; ++i) steer_cursor_ = steered_from(steer_cursor_) + 1;
            targets_read_ += static_cast<size_t>(*run);
        }
        return true;
    }

    bool read_checkpoint_interval() {
        auto every = words_.size() == 2 ? parse_number<int32_t>(words_[1]) : std::nullopt;
        if (!every || *every < 1 || *every > kMaxCheckpointInterval)
            return fail("expected 'checkpoints N', frames between state hashes from 1 to " +
                        std::to_string(kMaxCheckpointInterval));
        in_checkpoints_ = true;
        r_.checkpoint_interval = *every;
        return true;
    }

    uint64_t checkpoints_due() const {
        return r_.inputs.size() / static_cast<uint64_t>(r_.checkpoint_interval);
    }

    bool read_checkpoints() {
        for (std::string_view word : words_) {
            auto hash = word.size() == 16 ? parse_number<uint64_t>(word, 16) : std::nullopt;
            if (!hash) return fail("expected a state hash of 16 hex digits" + got(word));
            if (r_.checkpoints.size() >= checkpoints_due())
                return fail("more state hashes than the " + std::to_string(r_.inputs.size()) +
                            " frames have checkpoints");
            r_.checkpoints.push_back(*hash);
        }
        return true;
    }

    bool read_inputs() {
        const uint64_t limit = frames_.value_or(kMaxRecordedFrames);
        // The bomb's bit came with version 3, steering with version 4.
        const uint32_t most = version_ >= 4   ? kInputMask
                              : version_ >= 3 ? kInputMask & ~uint32_t{kInputSteer}
                                              : kInputMask & ~uint32_t{kInputSteer | kInputBomb};
        for (std::string_view token : words_) {
            const size_t star = token.find('*');
            auto mask = parse_number<uint32_t>(token.substr(0, star));
            std::optional<uint64_t> run = star == std::string_view::npos
                                              ? std::optional<uint64_t>(1)
                                              : parse_number<uint64_t>(token.substr(star + 1));
            if (!mask || !run || *run == 0 || *mask > most)
                return fail("expected an input mask from 0 to " + std::to_string(most) +
                            ", optionally *COUNT" + got(token));
            if (*run > limit - r_.inputs.size())  // never wraps: inputs.size() <= limit
                return fail(frames_ ? "more inputs than the " + std::to_string(*frames_) +
                                          " frames announced"
                                    : "more than the " + std::to_string(kMaxRecordedFrames) +
                                          " frames a recording may hold");
            r_.inputs.insert(r_.inputs.end(), static_cast<size_t>(*run), *mask);
        }
        return true;
    }

    bool check_totals() {
        if (frames_ && r_.inputs.size() != *frames_)
            return fail("expected " + std::to_string(*frames_) + " frames of input, got " +
                        std::to_string(r_.inputs.size()));
        const size_t due = in_steering_ ? targets_due_ : steered_frames();
        if (targets_read_ != due)
            return fail("expected " + std::to_string(due) +
                        " steering targets, one for each steered frame of the inputs, got " +
                        std::to_string(targets_read_));
        if (in_checkpoints_ && r_.checkpoints.size() != checkpoints_due())
            return fail("expected " + std::to_string(checkpoints_due()) +
                        " state hashes, one every " + std::to_string(r_.checkpoint_interval) +
                        " frames, got " + std::to_string(r_.checkpoints.size()));
        return true;
    }

    LineReader reader_;
    std::string_view name_;
    std::string *error_;
    Words words_;
    Recording r_ = first_rules();
    int version_ = kFormatVersion;
    std::optional<uint64_t> frames_;
    std::set<std::string, std::less<>> seen_;
    bool in_checkpoints_ = false;
    bool in_steering_ = false;
    size_t targets_due_ = 0;   // steered frames in the inputs
    size_t targets_read_ = 0;  // steering targets read so far
    size_t steer_cursor_ = 0;  // the frame after the last one given a target
};

}  // namespace

bool parse_recording(std::string_view text, std::string_view name, Recording *out,
                     std::string *error) {
    return RecordingParser(text, name, error).parse(out);
}

}  // namespace brumvik::game
