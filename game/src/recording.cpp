// Recordings as text: a few header lines, then run-length coded input masks.
#include "brumvik/game/recording.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>

namespace brumvik::game {
namespace {

constexpr std::string_view kMagic = "brumvik-recording";
constexpr int kFormatVersion = 1;
constexpr size_t kTokensPerLine = 16;

template <typename T>
std::optional<T> parse_number(std::string_view word, int base = 10) {
  T value{};
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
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
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words->push_back(line.substr(start, i - start));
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
};

}  // namespace

Recording Recording::of(const Game &game) {
  Recording r;
  r.seed = game.config().seed;
  r.start_difficulty = game.config().start_difficulty;
  r.script_name = game.script().name();
  r.script_hash = game.script().hash();
  r.inputs = game.inputs();
  return r;
}

std::string format_recording(const Recording &recording) {
  std::ostringstream out;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, recording.script_hash);
  out << kMagic << ' ' << kFormatVersion << '\n'
      << "seed " << recording.seed << '\n'
      << "difficulty " << recording.start_difficulty << '\n'
      << "script " << recording.script_name << ' ' << hash << '\n'
      << "frames " << recording.inputs.size() << '\n'
      << "inputs\n";
  size_t on_line = 0;
  for (size_t i = 0; i < recording.inputs.size();) {
    size_t run = 1;
    while (i + run < recording.inputs.size() && recording.inputs[i + run] == recording.inputs[i]) ++run;
    out << recording.inputs[i];
    if (run > 1) out << '*' << run;
    i += run;
    out << (++on_line % kTokensPerLine == 0 || i == recording.inputs.size() ? '\n' : ' ');
  }
  out << "end\n";
  return out.str();
}

bool parse_recording(std::string_view text, std::string_view name, Recording *out,
                     std::string *error) {
  LineReader reader(text);
  std::vector<std::string_view> words;
  auto fail = [&](std::string message) {
    if (error != nullptr) *error = std::string(name) + ":" + std::to_string(reader.line()) + ": " + message;
    return false;
  };
  Recording r;
  if (!reader.next(&words) || words.size() != 2 || words[0] != kMagic)
    return fail("expected 'brumvik-recording 1' at the start");
  if (parse_number<int>(words[1]) != kFormatVersion)
    return fail("expected format version 1, got '" + std::string(words[1]) + "'");

  std::optional<uint64_t> frames;
  bool have_seed = false, have_difficulty = false, have_script = false;
  for (;;) {
    if (!reader.next(&words)) return fail("expected 'inputs' before the end of the file");
    std::string_view key = words[0];
    if (key == "inputs" && words.size() == 1) break;
    if (key == "seed" && words.size() == 2) {
      auto seed = parse_number<uint64_t>(words[1]);
      if (!seed) return fail("expected a seed from 0 to 18446744073709551615, got '" + std::string(words[1]) + "'");
      r.seed = *seed;
      have_seed = true;
    } else if (key == "difficulty" && words.size() == 2) {
      auto difficulty = parse_number<int32_t>(words[1]);
      if (!difficulty) return fail("expected a whole number after 'difficulty', got '" + std::string(words[1]) + "'");
      r.start_difficulty = *difficulty;
      have_difficulty = true;
    } else if (key == "script" && words.size() == 3) {
      auto hash = parse_number<uint64_t>(words[2], 16);
      if (!hash || words[2].size() != 16) return fail("expected 16 hex digits of the script's hash, got '" + std::string(words[2]) + "'");
      r.script_name = std::string(words[1]);
      r.script_hash = *hash;
      have_script = true;
    } else if (key == "frames" && words.size() == 2) {
      frames = parse_number<uint64_t>(words[1]);
      if (!frames) return fail("expected a frame count, got '" + std::string(words[1]) + "'");
    } else {
      return fail("expected seed N, difficulty N, script NAME HASH, frames N or inputs, got '" + std::string(key) + "'");
    }
  }
  if (!have_seed || !have_difficulty || !have_script)
    return fail(std::string("the header lacks its '") +
                (!have_seed ? "seed" : !have_difficulty ? "difficulty" : "script") + "' line");

  for (;;) {
    if (!reader.next(&words)) return fail("expected 'end' after the inputs");
    if (words.size() == 1 && words[0] == "end") break;
    for (std::string_view token : words) {
      size_t star = token.find('*');
      auto mask = parse_number<uint32_t>(token.substr(0, star));
      std::optional<uint64_t> run = star == std::string_view::npos ? std::optional<uint64_t>(1)
                                                                   : parse_number<uint64_t>(token.substr(star + 1));
      if (!mask || !run || *run == 0 || *mask > kInputMask)
        return fail("expected an input mask from 0 to " + std::to_string(kInputMask) +
                    ", optionally *COUNT, got '" + std::string(token) + "'");
      if (r.inputs.size() + *run > (frames ? *frames : std::numeric_limits<uint32_t>::max()))
        return fail("more inputs than the " + std::to_string(frames ? *frames : 0) + " frames announced");
      r.inputs.insert(r.inputs.end(), static_cast<size_t>(*run), *mask);
    }
  }
  if (frames && r.inputs.size() != *frames)
    return fail("expected " + std::to_string(*frames) + " frames of input, got " + std::to_string(r.inputs.size()));
  if (out != nullptr) *out = std::move(r);
  return true;
}

}  // namespace brumvik::game
