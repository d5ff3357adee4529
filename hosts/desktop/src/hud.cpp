#include "hud.h"

#include "palette.h"

namespace brumvik::play {

namespace {
// Room for the wave's name between its x and the right edge, in characters of
// the monospaced HUD font.
constexpr size_t kWaveChars = 24;
}  // namespace

std::string score_text(int32_t score) { return "SCORE " + std::to_string(score); }

std::string lives_text(int32_t lives) { return "LIVES " + std::to_string(lives < 0 ? 0 : lives); }

std::string difficulty_text(int32_t difficulty) { return "DIFFICULTY " + std::to_string(difficulty); }

std::string weapon_name(int32_t weapon) {
  switch (weapon) {
    case BRUMVIK_WEAPON_SPREAD: return "SPREAD";
    case BRUMVIK_WEAPON_WEAVE: return "WEAVE";
    case BRUMVIK_WEAPON_TWIN: return "TWIN";
    default: return "?";
  }
}

std::string wave_text(int32_t wave, const std::string &name, size_t max_chars) {
  std::string s = "WAVE " + std::to_string(wave);
  if (!name.empty()) s += " " + name;
  if (s.size() > max_chars) s = s.substr(0, max_chars - 1) + "~";
  return s;
}

void draw_hud(SDL_Renderer *renderer, Text &text, const game::View &view) {
  SDL_SetRenderDrawColor(renderer, kHudBar.r, kHudBar.g, kHudBar.b, 255);
  SDL_Rect bar{0, 0, BRUMVIK_FIELD_WIDTH, kHudHeight};
  SDL_RenderFillRect(renderer, &bar);
  SDL_SetRenderDrawColor(renderer, kHudRule.r, kHudRule.g, kHudRule.b, 255);
  SDL_RenderDrawLine(renderer, 0, kHudHeight, BRUMVIK_FIELD_WIDTH - 1, kHudHeight);

  text.draw(renderer, score_text(view.score), TextSize::Hud, kHudText, kHudScoreX, kHudTextY);
  text.draw(renderer, lives_text(view.lives), TextSize::Hud, view.lives <= 1 ? kWarning : kHudText,
            kHudLivesX, kHudTextY);
  text.draw(renderer, difficulty_text(view.difficulty), TextSize::Hud, kHudText, kHudDifficultyX,
            kHudTextY);
  Rgb weapon_colour = view.weapon >= 0 && view.weapon < game::kWeapons
                          ? kPlayerBullet[view.weapon == BRUMVIK_WEAPON_WEAVE ? 2 : 1]
                          : kHudText;
  text.draw(renderer, "WEAPON", TextSize::Hud, kHudDim, kHudWeaponX, kHudTextY);
  text.draw(renderer, weapon_name(view.weapon), TextSize::Hud, weapon_colour,
            kHudWeaponX + text.width("WEAPON ", TextSize::Hud), kHudTextY);
  text.draw(renderer, wave_text(view.wave, view.wave_name, kWaveChars), TextSize::Hud, kHudText,
            kHudRight, kHudTextY, Align::Right);
}

}  // namespace brumvik::play
