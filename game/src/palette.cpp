// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "brumvik/game/palette.h"

#include <brumvik.h>

namespace brumvik::game {

Colour pattern_colour(int32_t pattern) {
    static_assert(colours::kPatterns.size() == BRUMVIK_MOVE_PATTERN_COUNT, "one per pattern");
    if (pattern < 0 || pattern >= BRUMVIK_MOVE_PATTERN_COUNT) return colours::kUnknownPattern;
    return colours::kPatterns[static_cast<size_t>(pattern)];
}

}  // namespace brumvik::game
