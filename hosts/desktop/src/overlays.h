// The screens around a game: title, pause and game over.
#ifndef BRUMVIK_PLAY_OVERLAYS_H
#define BRUMVIK_PLAY_OVERLAYS_H

#include <cstdint>
#include <string>

#include <SDL.h>

#include "text.h"

namespace brumvik::play {

struct TitleInfo {
  std::string campaign;   // the script's title or name
  int32_t difficulty = 0;
  std::string seed;       // "random" or the number
};

void draw_title(SDL_Renderer *renderer, Text &text, const TitleInfo &info, int64_t frame);
void draw_pause(SDL_Renderer *renderer, Text &text);

enum class Ending { Defeated, Cleared, ReplayEnded };
void draw_game_over(SDL_Renderer *renderer, Text &text, Ending ending, int32_t score,
                    int32_t wave);

}  // namespace brumvik::play

#endif
