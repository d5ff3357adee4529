#include "overlays.h"

#include "field_art.h"
#include "palette.h"

namespace brumvik::play {

namespace {

constexpr int kCentreX = BRUMVIK_FIELD_WIDTH / 2;
constexpr uint8_t kVeilAlpha = 170;
// The prompt blinks once a second.
constexpr int64_t kPromptPeriod = 60;

void veil(SDL_Renderer *r) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, kVeilAlpha);
  SDL_RenderFillRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

}  // namespace

void draw_title(SDL_Renderer *r, Text &text, const TitleInfo &info, int64_t frame) {
  text.draw(r, "BRUMVIK", TextSize::Title, kTitle, kCentreX, 110, Align::Centre);
  text.draw(r, info.campaign, TextSize::Large, kHudText, kCentreX, 190, Align::Centre);
  text.draw(r, "difficulty " + std::to_string(info.difficulty) + "   seed " + info.seed,
            TextSize::Small, kHudDim, kCentreX, 226, Align::Centre);
  draw_ship(r, kCentreX - kShipWidth / 2, 268, frame, true);

  const char *keys[][2] = {
      {"Arrows / WASD", "move"},      {"Shift", "slow (half speed)"},
      {"Space / Z", "fire"},          {"1 2 3 / Tab", "spread, weave, twin"},
      {"P", "pause"},                 {"R", "restart"},
      {"Esc", "quit"},
  };
  int y = 320;
  for (auto &k : keys) {
    text.draw(r, k[0], TextSize::Hud, kHudText, kCentreX - 16, y, Align::Right);
    text.draw(r, k[1], TextSize::Hud, kHudDim, kCentreX + 16, y);
    y += 24;
  }
  if (frame % kPromptPeriod < kPromptPeriod * 2 / 3) {
    text.draw(r, "Press Space to start", TextSize::Large, kTitle, kCentreX, 510, Align::Centre);
  }
}

void draw_pause(SDL_Renderer *r, Text &text) {
  veil(r);
  text.draw(r, "PAUSED", TextSize::Title, kTitle, kCentreX, 230, Align::Centre);
  text.draw(r, "P to resume   R to restart   Esc to quit", TextSize::Hud, kHudText, kCentreX, 310,
            Align::Centre);
}

void draw_game_over(SDL_Renderer *r, Text &text, Ending ending, int32_t score, int32_t wave) {
  veil(r);
  const char *headline = ending == Ending::Cleared       ? "CAMPAIGN CLEARED"
                         : ending == Ending::ReplayEnded ? "END OF RECORDING"
                                                         : "GAME OVER";
  text.draw(r, headline, TextSize::Title, ending == Ending::Defeated ? kWarning : kTitle, kCentreX,
            200, Align::Centre);
  text.draw(r, "FINAL SCORE " + std::to_string(score), TextSize::Large, kHudText, kCentreX, 290,
            Align::Centre);
  text.draw(r, "reached wave " + std::to_string(wave), TextSize::Hud, kHudDim, kCentreX, 326,
            Align::Centre);
  text.draw(r, "R or Enter to play again   Esc to quit", TextSize::Hud, kHudText, kCentreX, 380,
            Align::Centre);
}

}  // namespace brumvik::play
