#include "overlays.h"

#include "hud.h"

namespace brumvik::play {

namespace {
constexpr uint8_t kVeilAlpha = 184;  // 0.72 of the background over the field
constexpr int kLinePitch = 34;
constexpr int kSmallLineDrop = 8;    // small lines sit a little lower than big ones
}  // namespace

void draw_overlay(SDL_Renderer *r, Text &text, const std::vector<Line> &lines) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, kBackground.r, kBackground.g, kBackground.b, kVeilAlpha);
  SDL_Rect veil{0, 0, BRUMVIK_FIELD_WIDTH, BRUMVIK_FIELD_HEIGHT};
  SDL_RenderFillRect(r, &veil);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);

  int top = BRUMVIK_FIELD_HEIGHT / 2 - static_cast<int>(lines.size()) * kLinePitch / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line &line = lines[i];
    TextSize size = line.big ? TextSize::Title : TextSize::Line;
    Rgb colour = line.colour.value_or(line.big ? kShip : kHudText);
    int middle = top + static_cast<int>(i) * kLinePitch + (line.big ? 0 : kSmallLineDrop);
    text.draw(r, line.text, size, colour, BRUMVIK_FIELD_WIDTH / 2, middle - text.height(size) / 2,
              Align::Centre);
  }
}

}  // namespace brumvik::play
