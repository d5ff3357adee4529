// The heads-up display: a bar across the top of the field with the score,
// lives, difficulty, weapon and wave, laid out as on the web page.
#ifndef BRUMVIK_PLAY_HUD_H
#define BRUMVIK_PLAY_HUD_H

#include <cstdint>
#include <string>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "text.h"

namespace brumvik::play {

inline constexpr int kHudHeight = 28;
inline constexpr int kHudScoreX = 10;
inline constexpr int kHudLivesX = 175;
inline constexpr int kHudLifeIconsX = 236;
inline constexpr int kHudDifficultyX = 330;
inline constexpr int kHudWeaponX = 420;
inline constexpr int kHudRight = BRUMVIK_FIELD_WIDTH - 10;
inline constexpr int kHudValueGap = 6;  // between a label and its value

std::string score_text(int32_t score);  // the score's digits, at least six
std::string weapon_name(int32_t weapon);  // "SPREAD", "WEAVE", "TWIN"
std::string wave_text(int32_t wave, const std::string &name);

// Where the score's digits begin and the top of the HUD's text.
int hud_score_value_x(const Text &text);
int hud_text_top(const Text &text);

void draw_hud(SDL_Renderer *renderer, Text &text, const game::View &view);

}  // namespace brumvik::play

#endif
