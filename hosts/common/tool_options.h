// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Options that brumvik-sim and brumvik-play share, with the same ranges and
// the same messages: whole numbers within a stated range, seeds, the start
// difficulty, --version, and output files checked before a game starts.
#ifndef BRUMVIK_TOOL_OPTIONS_H
#define BRUMVIK_TOOL_OPTIONS_H

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::tool {

// The start difficulty a tool accepts: 0 (the rules' own start) to this.
inline constexpr int64_t kMaxStartDifficulty = game::kMaxStartDifficulty;

// A bound as a person reads it: 2147483647 is "2^31 - 1".
std::string describe_bound(int64_t value);
std::string describe_bound(uint64_t value);

// Parses TEXT as a whole number from lo to hi, nothing else around it.
std::optional<int64_t> parse_whole(const std::string &text, int64_t lo, int64_t hi);

// A whole-number option; anything else is refused with
// "--ticks must be a whole number from 0 to 2^31 - 1, not '-5'".
CLI::Option *add_whole(CLI::App &app, const std::string &name, std::optional<int64_t> *out,
                       int64_t lo, int64_t hi, const std::string &help);

// --seed: 0 to 2^64 - 1.
CLI::Option *add_seed(CLI::App &app, std::optional<uint64_t> *out, const std::string &help);

// --difficulty: one start difficulty, or with allow_list a comma-separated
// list of distinct ones, each from 0 to kMaxStartDifficulty.
CLI::Option *add_difficulty(CLI::App &app, std::vector<int32_t> *out, bool allow_list,
                            const std::string &help);

// --version (printing "PROGRAM VERSION"), and usage errors given as
// "PROGRAM: what is wrong (see --help)".
void set_up(CLI::App &app, const std::string &program);

// Whether PATH can be written, tried without leaving a file behind; the
// reason when not ("cannot write out/x.svg: No such file or directory").
std::optional<std::string> unwritable(const std::string &path);

}  // namespace brumvik::tool

#endif
