// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Reads wave scripts: one command per line, checked as it is read so that a
// bad script is refused with its file, line and what was expected.
#include "brumvik/game/script.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>

namespace brumvik::game {
namespace {

using Op = ScriptCommand::Op;

constexpr int32_t kLastMovePattern = 16;
constexpr int32_t kLastAiType = 7;
constexpr int32_t kLastShotPattern = 7;
constexpr int32_t kMaxSpawnCount = 1000;  // enemies one spawn line may place
constexpr int32_t kMaxJitter = 400;       // px or ticks a variation may move a spawn

std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The text after the command word, trimmed.
std::string rest_of_line(std::string_view line, std::string_view command) {
    size_t start = line.find(command) + command.size();
    while (start < line.size() && is_space(line[start])) ++start;
    size_t end = line.size();
    while (end > start && is_space(line[end - 1])) --end;
    return std::string(line.substr(start, end - start));
}

// A whole decimal number that fits in int32, with an optional sign.
std::optional<int32_t> parse_int(std::string_view word) {
    bool plus = !word.empty() && word.front() == '+';
    if (plus) word.remove_prefix(1);
    if (word.empty() || (plus && word.front() == '-')) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

class Reader {
public:
    Reader(std::string_view name, ScriptError *error) : name_(name), error_(error) {}

    bool fail(int line, std::string message) {
        if (error_ != nullptr) *error_ = ScriptError{name_, line, std::move(message)};
        return false;
    }

    bool read(std::string_view text, std::string *title, std::vector<ScriptCommand> *commands) {
        int line_number = 0;
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t newline = text.find('\n', pos);
            if (newline == std::string_view::npos) newline = text.size();
            std::string_view line = text.substr(pos, newline - pos);
            pos = newline + 1;
            ++line_number;
            if (size_t hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            std::vector<std::string_view> words = split_words(line);
            if (words.empty()) continue;
            if (!read_command(line_number, line, words, title, commands)) return false;
        }
        if (!open_repeats_.empty()) {
            const ScriptCommand &repeat = (*commands)[static_cast<size_t>(open_repeats_.back())];
            return fail(repeat.line, std::string(repeat.op == Op::Mix ? "'mix'" : "'repeat'") +
                                         " is never closed by 'end'");
        }
        return true;
    }

private:
    bool read_command(int line, std::string_view text, const std::vector<std::string_view> &words,
                      std::string *title, std::vector<ScriptCommand> *commands) {
        ScriptCommand command;
        command.line = line;
        std::string_view word = words[0];
        if (word == "name") {
            *title = rest_of_line(text, word);
            if (title->empty()) return fail(line, "expected a title after 'name'");
            return true;
        }
        if (word == "wave") {
            command.op = Op::Wave;
            command.text = rest_of_line(text, word);
            if (!open_repeats_.empty()) {
                ScriptCommand &block = (*commands)[static_cast<size_t>(open_repeats_.back())];
                if (block.op == Op::Mix) {
                    if (block.sections.size() >= ScriptProgress::kMostMixedWaves)
                        return fail(line, "a 'mix' holds at most " +
                                              std::to_string(ScriptProgress::kMostMixedWaves) +
                                              " waves");
                    block.sections.push_back(static_cast<int32_t>(commands->size()));
                }
            }
        } else if (word == "spawn") {
            if (!read_spawn(line, words, &command)) return false;
        } else if (word == "wait") {
            if (!read_wait(line, words, &command)) return false;
        } else if (word == "difficulty") {
            if (!read_difficulty(line, words, &command)) return false;
        } else if (word == "repeat") {
            if (!read_repeat(line, words, &command)) return false;
            open_repeats_.push_back(static_cast<int32_t>(commands->size()));
            advances_in_repeat_.push_back(false);
        } else if (word == "mix") {
            if (words.size() > 1)
                return fail(line, "unexpected " + quoted(words[1]) + " after 'mix'");
            command.op = Op::Mix;
            open_repeats_.push_back(static_cast<int32_t>(commands->size()));
            advances_in_repeat_.push_back(false);
        } else if (word == "end") {
            if (words.size() > 1)
                return fail(line, "unexpected " + quoted(words[1]) + " after 'end'");
            if (open_repeats_.empty()) return fail(line, "'end' without an open 'repeat' or 'mix'");
            int32_t repeat_index = open_repeats_.back();
            ScriptCommand &repeat = (*commands)[static_cast<size_t>(repeat_index)];
            bool advances = advances_in_repeat_.back();
            if (repeat.op == Op::Mix && repeat.sections.empty())
                return fail(repeat.line, "'mix' needs a 'wave' to mix");
            if (repeat.op == Op::Repeat && repeat.value == ScriptCommand::kForever && !advances)
                return fail(repeat.line,
                            "'repeat forever' needs a 'wait' of 1 tick or more that every "
                            "round reaches, or no frame could pass");
            open_repeats_.pop_back();
            advances_in_repeat_.pop_back();
            // A round of `repeat 0` never runs, so its waits move no clock.
            if (!advances_in_repeat_.empty() && advances &&
                (repeat.op == Op::Mix || repeat.value != 0))
                advances_in_repeat_.back() = true;
            command.op = Op::End;
            command.partner = repeat_index;
            repeat.partner = static_cast<int32_t>(commands->size());
        } else {
            return fail(line,
                        "unknown command " + quoted(word) +
                            "; expected name, wave, spawn, wait, difficulty, repeat, mix or end");
        }
        // Only a plain wait surely lets a tick pass: `wait clear` on an empty field does not.
        if (command.op == Op::Wait && command.value > 0 && !advances_in_repeat_.empty())
            advances_in_repeat_.back() = true;
        commands->push_back(std::move(command));
        return true;
    }

    bool read_spawn(int line, const std::vector<std::string_view> &words, ScriptCommand *command) {
        struct Setting {
            std::string_view key;
            int32_t *field;
            int32_t low, high;  // accepted range
            bool required;
            bool seen = false;
        };
        constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
        constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
        Setting settings[] = {
            {"move", &command->move, 0, kLastMovePattern, true},
            {"ai", &command->ai, 0, kLastAiType, true},
            {"shot", &command->shot, 0, kLastShotPattern, true},
            {"x", &command->x, kMin, kMax, true},
            {"y", &command->y, kMin, kMax, true},
            {"count", &command->count, 1, kMaxSpawnCount, false},
            {"every", &command->every, 0, kMax, false},
            {"dx", &command->dx, kMin, kMax, false},
            {"dy", &command->dy, kMin, kMax, false},
            {"jx", &command->jx, 0, kMaxJitter, false},
            {"jy", &command->jy, 0, kMaxJitter, false},
            {"jt", &command->jt, 0, kMaxJitter, false},
            {"shuffle", &command->shuffle, 0, 1, false},
        };
        command->op = Op::Spawn;
        for (size_t i = 1; i < words.size(); ++i) {
            std::string_view word = words[i];
            size_t equals = word.find('=');
            if (equals == std::string_view::npos)
                return fail(line, "expected key=value after 'spawn', got " + quoted(word));
            std::string_view key = word.substr(0, equals);
            std::string_view value = word.substr(equals + 1);
            Setting *setting = nullptr;
            for (Setting &s : settings)
                if (s.key == key) setting = &s;
            if (setting == nullptr)
                return fail(line, "unknown spawn setting " + quoted(key) +
                                      "; expected move, ai, shot, x, y, count, every, dx, dy, jx, "
                                      "jy, jt or shuffle");
            if (setting->seen)
                return fail(line, "spawn setting " + quoted(key) + " is given twice");
            setting->seen = true;
            std::optional<int32_t> number = parse_int(value);
            if (!number)
                return fail(line, "expected a whole number for " + std::string(key) + "=, got " +
                                      quoted(value));
            if (*number < setting->low || *number > setting->high)
                return fail(line, "expected " + std::string(key) + "= " + describe_range(*setting) +
                                      ", got " + std::to_string(*number));
            *setting->field = *number;
        }
        for (const Setting &s : settings)
            if (s.required && !s.seen)
                return fail(line, "spawn needs move=, ai=, shot=, x= and y=; " +
                                      std::string(s.key) + "= is missing");
        return true;
    }

    template <typename Setting> static std::string describe_range(const Setting &s) {
        if (s.high == std::numeric_limits<int32_t>::max())
            return "of " + std::to_string(s.low) + " or more";
        return "from " + std::to_string(s.low) + " to " + std::to_string(s.high);
    }

    bool read_wait(int line, const std::vector<std::string_view> &words, ScriptCommand *command) {
        if (words.size() < 2) return fail(line, "expected a tick count or 'clear' after 'wait'");
        size_t next = 2;
        if (words[1] == "clear") {
            command->op = Op::WaitClear;
            command->value = -1;
            if (words.size() > 2) {
                std::optional<int32_t> limit = parse_int(words[2]);
                if (!limit || *limit < 0)
                    return fail(line,
                                "expected a tick limit of 0 or more after 'wait clear', got " +
                                    quoted(words[2]));
                command->value = *limit;
                next = 3;
            }
        } else {
            command->op = Op::Wait;
            std::optional<int32_t> ticks = parse_int(words[1]);
            if (!ticks || *ticks < 0)
                return fail(line,
                            "expected a tick count of 0 or more or 'clear' after 'wait', got " +
                                quoted(words[1]));
            command->value = *ticks;
        }
        if (words.size() > next)
            return fail(line, "unexpected " + quoted(words[next]) + " at the end of 'wait'");
        return true;
    }

    bool read_difficulty(int line, const std::vector<std::string_view> &words,
                         ScriptCommand *command) {
        if (words.size() < 2) return fail(line, "expected N, +N or -N after 'difficulty'");
        std::string_view word = words[1];
        std::optional<int32_t> value = parse_int(word);
        if (!value)
            return fail(line, "expected N, +N or -N after 'difficulty', got " + quoted(word));
        bool relative = word.front() == '+' || word.front() == '-';
        command->op = relative ? Op::AddDifficulty : Op::SetDifficulty;
        command->value = *value;
        if (words.size() > 2 && relative && words[2].substr(0, 4) == "max=") {
            std::optional<int32_t> most = parse_int(words[2].substr(4));
            if (!most)
                return fail(line, "expected a whole number after 'max=', got " +
                                      quoted(words[2].substr(4)));
            command->most = *most;
            if (words.size() > 3)
                return fail(line, "unexpected " + quoted(words[3]) + " at the end of 'difficulty'");
            return true;
        }
        if (words.size() > 2)
            return fail(line, "unexpected " + quoted(words[2]) + " at the end of 'difficulty'");
        return true;
    }

    bool read_repeat(int line, const std::vector<std::string_view> &words, ScriptCommand *command) {
        command->op = Op::Repeat;
        if (words.size() < 2)
            return fail(line, "expected a count of 0 or more or 'forever' after 'repeat'");
        if (words[1] == "forever") {
            command->value = ScriptCommand::kForever;
        } else {
            std::optional<int32_t> count = parse_int(words[1]);
            if (!count || *count < 0)
                return fail(line,
                            "expected a count of 0 or more or 'forever' after 'repeat', got " +
                                quoted(words[1]));
            command->value = *count;
        }
        if (words.size() > 2)
            return fail(line, "unexpected " + quoted(words[2]) + " at the end of 'repeat'");
        return true;
    }

    std::string name_;
    ScriptError *error_;
    std::vector<int32_t> open_repeats_;     // indices of the repeats not yet closed
    std::vector<bool> advances_in_repeat_;  // whether each open repeat surely waits a tick so far
};

}  // namespace

std::string ScriptError::describe() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

uint64_t hash_script_text(std::string_view text) {
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = kOffsetBasis;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    return hash;
}

bool Script::parse(std::string_view text, std::string_view name, Script *out, ScriptError *error) {
    Script script;
    script.name_ = std::string(name);
    script.hash_ = hash_script_text(text);
    Reader reader(name, error);
    if (!reader.read(text, &script.title_, &script.commands_)) return false;
    for (const ScriptCommand &c : script.commands_)
        script.varies_ |= c.op == Op::Mix || (c.jx | c.jy | c.jt | c.shuffle) != 0;
    if (out != nullptr) *out = std::move(script);
    return true;
}

}  // namespace brumvik::game
