// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The pause menu's entries, top to bottom: Esc, P and the pad's Start open it
// during a game, and leaving the game is one of its choices, never a key alone.
#ifndef BRUMVIK_PLAY_PAUSE_MENU_H
#define BRUMVIK_PLAY_PAUSE_MENU_H

#include <array>

namespace brumvik::play {

enum class PauseChoice { Resume, Restart, Options, QuitToTitle };

struct PauseEntry {
    PauseChoice choice;
    const char *label;
};

inline constexpr std::array<PauseEntry, 4> kPauseMenu{{
    {PauseChoice::Resume, "RESUME"},
    {PauseChoice::Restart, "RESTART"},
    {PauseChoice::Options, "OPTIONS"},
    {PauseChoice::QuitToTitle, "QUIT TO TITLE"},
}};

}  // namespace brumvik::play

#endif
