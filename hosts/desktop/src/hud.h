// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The heads-up display: a strip above the field with the score, lives,
// difficulty, weapon and wave, laid out as on the web page.
#ifndef BRUMVIK_PLAY_HUD_H
#define BRUMVIK_PLAY_HUD_H

#include <cstdint>
#include <string>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "layout.h"
#include "text.h"

namespace brumvik::play {

inline constexpr int kHudScoreX = 10;
inline constexpr int kHudRight = kFrameWidth - 10;
inline constexpr int kHudValueGap = 6;  // between a label and its value
inline constexpr int kHudItemGap = 22;  // between one item and the next

std::string score_text(int32_t score);    // the score's digits, at least six
std::string weapon_name(int32_t weapon);  // "SPREAD", "WEAVE", "TWIN"
std::string wave_text(int32_t wave, const std::string &name);
std::string time_text(int64_t ticks);  // "4m07s" of play at 60 frames a second

// The longest start of `s` (whole UTF-8 characters, then "…") that is at most
// `room` pixels wide.
std::string fit_text(const Text &text, const std::string &s, TextSize size, int room);

// Where the score's digits begin and the top of the HUD's text.
int hud_score_value_x(const Text &text);
int hud_text_top(const Text &text);

struct HudExtras {
    std::string mode;     // "BOT", "REPLAY" or empty
    std::string notice;   // a passing message, e.g. "VOLUME 60%"
    bool danger = false;  // the shield is holding off a hit: flash a warning
    int64_t frame = 0;    // drives the warning's flashing
};

// Draws the strip; returns the text its right-hand side shows, as cut to fit.
std::string draw_hud(SDL_Renderer *renderer, Text &text, const game::View &view,
                     const HudExtras &extras);

}  // namespace brumvik::play

#endif
