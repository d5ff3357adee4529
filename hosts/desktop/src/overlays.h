// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The screens around a game: title, pause and game over, as lines of text on
// a dimmed field.
#ifndef BRUMVIK_PLAY_OVERLAYS_H
#define BRUMVIK_PLAY_OVERLAYS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "high_scores.h"
#include "palette.h"
#include "text.h"

namespace brumvik::play {

struct Line {
    Line(std::string text_, bool big_ = false, std::optional<Rgb> colour_ = std::nullopt)
        : text(std::move(text_)), big(big_), colour(colour_) {}
    std::string text;
    bool big;
    std::optional<Rgb> colour;  // default: the ship's colour when big, else the HUD's
};

inline constexpr int kOverlayLinePitch = 34;  // pixels from one line of a screen to the next

// Dims the field (the renderer's viewport) and writes the lines centred on
// it, or from `top` down, `pitch` pixels apart.
void draw_overlay(SDL_Renderer *renderer, Text &text, const std::vector<Line> &lines, int top = -1,
                  int pitch = kOverlayLinePitch);

// The line of such an overlay under field row y, or -1 (as the mouse finds it).
int overlay_line_at(int y, size_t lines, int top = -1, int pitch = kOverlayLinePitch);

// The high-score table from `top` down; `highlight` is a place (1-10) to mark.
void draw_score_table(SDL_Renderer *renderer, Text &text, const std::vector<ScoreEntry> &entries,
                      int top, int highlight);
std::string score_row(int place, const ScoreEntry &entry);

}  // namespace brumvik::play

#endif
