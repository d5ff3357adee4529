#include "hud.h"

#include "field_art.h"
#include "palette.h"

namespace brumvik::play {

namespace {

constexpr size_t kScoreDigits = 6;
constexpr size_t kWaveChars = 24;  // room right of the WEAPON item
constexpr int kMaxLifeIcons = 8;
constexpr int kLifeIconPitch = 16;

void item(SDL_Renderer *r, Text &text, const std::string &label, const std::string &value, int x,
          Rgb value_colour = kHudText) {
  int top = hud_text_top(text);
  text.draw(r, label, TextSize::Hud, kHudDim, x, top);
  text.draw(r, value, TextSize::Hud, value_colour, x + text.width(label, TextSize::Hud) + kHudValueGap,
            top);
}

}  // namespace

std::string score_text(int32_t score) {
  std::string digits = std::to_string(score);
  if (digits.size() < kScoreDigits) digits.insert(0, kScoreDigits - digits.size(), '0');
  return digits;
}

std::string weapon_name(int32_t weapon) {
  switch (weapon) {
    case BRUMVIK_WEAPON_SPREAD: return "SPREAD";
    case BRUMVIK_WEAPON_WEAVE: return "WEAVE";
    case BRUMVIK_WEAPON_TWIN: return "TWIN";
    default: return "?";
  }
}

std::string wave_text(int32_t wave, const std::string &name) {
  if (wave <= 0) return "";
  std::string s = "WAVE " + std::to_string(wave) + "  " + name;
  // Cut by characters, not bytes, so that a name in UTF-8 stays whole.
  size_t chars = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars == kWaveChars) break;
  }
  if (i < s.size()) s = s.substr(0, i) + "\u2026";
  return s;
}

int hud_score_value_x(const Text &text) {
  return kHudScoreX + text.width("SCORE", TextSize::Hud) + kHudValueGap;
}

int hud_text_top(const Text &text) { return (kHudHeight - text.height(TextSize::Hud)) / 2; }

void draw_hud(SDL_Renderer *renderer, Text &text, const game::View &view) {
  SDL_SetRenderDrawColor(renderer, kHudBar.r, kHudBar.g, kHudBar.b, 255);
  SDL_Rect bar{0, 0, BRUMVIK_FIELD_WIDTH, kHudHeight};
  SDL_RenderFillRect(renderer, &bar);
  SDL_SetRenderDrawColor(renderer, kHudRule.r, kHudRule.g, kHudRule.b, 255);
  SDL_RenderDrawLine(renderer, 0, kHudHeight, BRUMVIK_FIELD_WIDTH - 1, kHudHeight);

  item(renderer, text, "SCORE", score_text(view.score), kHudScoreX);
  item(renderer, text, "LIVES", "", kHudLivesX);
  for (int i = 0; i < std::min(std::max(view.lives, 0), kMaxLifeIcons); ++i) {
    fill_polygon(renderer, kHudLifeIconsX + i * kLifeIconPitch, 0, {{6, 6}, {12, 21}, {0, 21}}, kShip);
  }
  item(renderer, text, "DIFF", std::to_string(view.difficulty), kHudDifficultyX);
  item(renderer, text, "WEAPON", weapon_name(view.weapon), kHudWeaponX);
  text.draw(renderer, wave_text(view.wave, view.wave_name), TextSize::Hud, kHudDim, kHudRight,
            hud_text_top(text), Align::Right);
}

}  // namespace brumvik::play
