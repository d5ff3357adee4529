// Recordings as text: a few header lines, then run-length coded input masks.
#include "brumvik/game/recording.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

namespace brumvik::game {
namespace {

constexpr std::string_view kMagic = "brumvik-recording";
constexpr int kFormatVersion = 3;  // 2: quoted words, `interrupted`; 3: `rules`, `rewinds`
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
    return r;
}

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

bool parse_recording(std::string_view text, std::string_view name, Recording *out,
                     std::string *error) {
    LineReader reader(text);
    std::vector<std::string_view> words;
    auto fail = [&](std::string message) {
        if (error != nullptr)
            *error = std::string(name) + ":" + std::to_string(reader.line()) + ": " + message;
        return false;
    };
    auto got = [](std::string_view word) { return ", got '" + std::string(word) + "'"; };
    Recording r;
    r.rules = kFirstRules;  // unless the header says otherwise
    if (!reader.next(&words) || words.size() != 2 || words[0] != kMagic)
        return fail("expected 'brumvik-recording " + std::to_string(kFormatVersion) +
                    "' at the start");
    std::optional<int> version = parse_number<int>(words[1]);
    if (!version || *version < kOldestVersion || *version > kFormatVersion)
        return fail("expected format version 1 to " + std::to_string(kFormatVersion) +
                    got(words[1]));
    if (*version >= 2) reader.read_quotes();
    // A script name: quoted from version 2 on, a bare word before.
    auto read_name = [&](std::string_view word, std::string *into) {
        if (*version < 2) {
            *into = std::string(word);
            return true;
        }
        return unquote_word(word, into);
    };

    std::optional<uint64_t> frames;
    std::set<std::string, std::less<>> seen;
    for (;;) {
        if (!reader.next(&words)) return fail("expected 'inputs' before the end of the file");
        std::string_view key = words[0];
        if (key == "inputs" && words.size() == 1) break;
        if (!seen.insert(std::string(key)).second)
            return fail("'" + std::string(key) + "' is given twice");
        if (key == "seed" && words.size() == 2) {
            auto seed = parse_number<uint64_t>(words[1]);
            if (!seed)
                return fail("expected a seed from 0 to 18446744073709551615" + got(words[1]));
            r.seed = *seed;
        } else if (key == "difficulty" && words.size() == 2) {
            auto difficulty = parse_number<int32_t>(words[1]);
            if (!difficulty)
                return fail("expected a whole number after 'difficulty'" + got(words[1]));
            r.start_difficulty = *difficulty;
        } else if (key == "script" && words.size() == 3) {
            if (!read_name(words[1], &r.script_name))
                return fail("expected the script's name in double quotes" + got(words[1]));
            auto hash = parse_number<uint64_t>(words[2], 16);
            if (!hash || words[2].size() != 16)
                return fail("expected 16 hex digits of the script's hash" + got(words[2]));
            r.script_hash = *hash;
        } else if (key == "frames" && words.size() == 2) {
            frames = parse_number<uint64_t>(words[1]);
            if (!frames || *frames > kMaxRecordedFrames)
                return fail("expected a frame count from 0 to " +
                            std::to_string(kMaxRecordedFrames) + got(words[1]));
        } else if (key == "interrupted" && words.size() == 2 && *version >= 2) {
            if (!unquote_word(words[1], &r.interrupted) || r.interrupted.empty())
                return fail("expected why the run was interrupted, in double quotes" +
                            got(words[1]));
        } else if (key == "rules" && words.size() == 2 && *version >= 3) {
            auto rules = parse_number<int32_t>(words[1]);
            if (!rules || *rules < kFirstRules || *rules > kCurrentRules)
                return fail("expected rules from " + std::to_string(kFirstRules) + " to " +
                            std::to_string(kCurrentRules) + got(words[1]));
            r.rules = *rules;
        } else if (key == "rewinds" && words.size() >= 3 && *version >= 3) {
            auto count = parse_number<uint64_t>(words[1]);
            if (!count || *count != words.size() - 2)
                return fail("expected 'rewinds COUNT FRAME...' with COUNT frames" + got(words[1]));
            for (size_t i = 2; i < words.size(); ++i) {
                auto frame = parse_number<uint64_t>(words[i]);
                if (!frame || *frame > kMaxRecordedFrames)
                    return fail("expected a frame from 0 to " + std::to_string(kMaxRecordedFrames) +
                                " a rewind went back from" + got(words[i]));
                r.rewinds.push_back(static_cast<int64_t>(*frame));
            }
        } else {
            return fail("expected seed N, difficulty N, script NAME HASH, frames N" +
                        std::string(*version >= 2 ? ", interrupted WHY" : "") +
                        std::string(*version >= 3 ? ", rules N, rewinds COUNT FRAME..." : "") +
                        " or inputs" + got(key));
        }
    }
    for (const char *required : {"seed", "difficulty", "script"})
        if (seen.count(required) == 0)
            return fail(std::string("the header lacks its '") + required + "' line");

    const uint64_t limit = frames.value_or(kMaxRecordedFrames);
    // The bomb's bit came with version 3.
    const uint32_t mask_limit = *version >= 3 ? kInputMask : kInputMask & ~uint32_t{kInputBomb};
    bool in_checkpoints = false;
    for (;;) {
        if (!reader.next(&words)) return fail("expected 'end' after the inputs");
        if (words.size() == 1 && words[0] == "end") break;
        if (words[0] == "checkpoints" && *version >= 2 && !in_checkpoints) {
            auto every = words.size() == 2 ? parse_number<int32_t>(words[1]) : std::nullopt;
            if (!every || *every < 1 || *every > kMaxCheckpointInterval)
                return fail("expected 'checkpoints N', frames between state hashes from 1 to " +
                            std::to_string(kMaxCheckpointInterval));
            in_checkpoints = true;
            r.checkpoint_interval = *every;
            continue;
        }
        if (in_checkpoints) {
            for (std::string_view word : words) {
                auto hash = word.size() == 16 ? parse_number<uint64_t>(word, 16) : std::nullopt;
                if (!hash) return fail("expected a state hash of 16 hex digits" + got(word));
                if (r.checkpoints.size() >=
                    r.inputs.size() / static_cast<uint64_t>(r.checkpoint_interval))
                    return fail("more state hashes than the " + std::to_string(r.inputs.size()) +
                                " frames have checkpoints");
                r.checkpoints.push_back(*hash);
            }
            continue;
        }
        for (std::string_view token : words) {
            size_t star = token.find('*');
            auto mask = parse_number<uint32_t>(token.substr(0, star));
            std::optional<uint64_t> run = star == std::string_view::npos
                                              ? std::optional<uint64_t>(1)
                                              : parse_number<uint64_t>(token.substr(star + 1));
            if (!mask || !run || *run == 0 || *mask > mask_limit)
                return fail("expected an input mask from 0 to " + std::to_string(mask_limit) +
                            ", optionally *COUNT" + got(token));
            if (*run > limit - r.inputs.size())  // never wraps: inputs.size() <= limit
                return fail(frames ? "more inputs than the " + std::to_string(*frames) +
                                         " frames announced"
                                   : "more than the " + std::to_string(kMaxRecordedFrames) +
                                         " frames a recording may hold");
            r.inputs.insert(r.inputs.end(), static_cast<size_t>(*run), *mask);
        }
    }
    if (frames && r.inputs.size() != *frames)
        return fail("expected " + std::to_string(*frames) + " frames of input, got " +
                    std::to_string(r.inputs.size()));
    if (in_checkpoints &&
        r.checkpoints.size() != r.inputs.size() / static_cast<uint64_t>(r.checkpoint_interval))
        return fail("expected " +
                    std::to_string(r.inputs.size() / static_cast<uint64_t>(r.checkpoint_interval)) +
                    " state hashes, one every " + std::to_string(r.checkpoint_interval) +
                    " frames, got " + std::to_string(r.checkpoints.size()));
    if (out != nullptr) *out = std::move(r);
    return true;
}

}  // namespace brumvik::game
