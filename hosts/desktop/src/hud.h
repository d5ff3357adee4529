// The heads-up display: a bar across the top of the field with the score,
// lives, difficulty, weapon and wave.
#ifndef BRUMVIK_PLAY_HUD_H
#define BRUMVIK_PLAY_HUD_H

#include <cstdint>
#include <string>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "text.h"

namespace brumvik::play {

inline constexpr int kHudHeight = 26;
inline constexpr int kHudTextY = 4;
inline constexpr int kHudScoreX = 10;
inline constexpr int kHudLivesX = 172;
inline constexpr int kHudDifficultyX = 262;
inline constexpr int kHudWeaponX = 402;
inline constexpr int kHudRight = BRUMVIK_FIELD_WIDTH - 10;

std::string score_text(int32_t score);
std::string lives_text(int32_t lives);
std::string difficulty_text(int32_t difficulty);
std::string weapon_name(int32_t weapon);  // "SPREAD", "WEAVE", "TWIN"
std::string wave_text(int32_t wave, const std::string &name, size_t max_chars);

void draw_hud(SDL_Renderer *renderer, Text &text, const game::View &view);

}  // namespace brumvik::play

#endif
