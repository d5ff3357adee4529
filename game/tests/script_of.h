// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A wave script from its text, for tests; a text that does not parse fails
// the test with the parser's message.
#ifndef BRUMVIK_GAME_TESTS_SCRIPT_OF_H
#define BRUMVIK_GAME_TESTS_SCRIPT_OF_H

#include <gtest/gtest.h>

#include <string_view>

#include "brumvik/game/script.h"

namespace brumvik::game {

inline Script script_of(std::string_view text) {
    Script script;
    ScriptError error;
    EXPECT_TRUE(Script::parse(text, "test.txt", &script, &error)) << error.describe();
    return script;
}

}  // namespace brumvik::game

#endif
