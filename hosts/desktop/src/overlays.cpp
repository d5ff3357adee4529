// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "overlays.h"

#include <cstdio>

#include "hud.h"
#include "name_entry.h"

namespace brumvik::play {

namespace {
constexpr uint8_t kVeilAlpha = 184;  // 0.72 of the background over the field
constexpr int kSmallLineDrop = 8;    // small lines sit a little lower than big ones
constexpr int kTableFirstRow = 26;   // below the table's heading
constexpr int kTableRowPitch = 19;

int first_line_top(size_t lines, int top, int pitch) {
    return top >= 0 ? top : BRUMVIK_FIELD_HEIGHT / 2 - static_cast<int>(lines) * pitch / 2;
}

}  // namespace

int overlay_line_at(int y, size_t lines, int top, int pitch) {
    const int first = first_line_top(lines, top, pitch) + kSmallLineDrop - pitch / 2;
    if (y < first) return -1;
    const int line = (y - first) / pitch;
    return line < static_cast<int>(lines) ? line : -1;
}

void draw_overlay(SDL_Renderer *r, Text &text, const std::vector<Line> &lines, int top_line,
                  int pitch) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, palette().background.r, palette().background.g,
                           palette().background.b, kVeilAlpha);
    SDL_Rect veil{0, 0, BRUMVIK_FIELD_WIDTH, BRUMVIK_FIELD_HEIGHT};
    SDL_RenderFillRect(r, &veil);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);

    const int top = first_line_top(lines.size(), top_line, pitch);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        TextSize size = line.big ? TextSize::Title : TextSize::Line;
        Rgb colour = line.colour.value_or(line.big ? palette().ship : palette().hud_text);
        int middle = top + static_cast<int>(i) * pitch + (line.big ? 0 : kSmallLineDrop);
        text.draw(r, line.text, size, colour, BRUMVIK_FIELD_WIDTH / 2,
                  middle - text.height(size) / 2, Align::Centre);
    }
}

std::string score_row(int place, const ScoreEntry &e) {
    char b[160];
    // Only a valid name is drawn: a table file is outside input.
    const std::string name = valid_name(e.name) ? e.name : std::string(kNoName);
    std::snprintf(b, sizeof b, "%2d  %s  %7d  wave %3d  %8s  seed %-20llu  %s", place, name.c_str(),
                  e.score, e.wave, time_text(e.ticks).c_str(),
                  static_cast<unsigned long long>(e.seed), e.date.c_str());
    return b;
}

void draw_score_table(SDL_Renderer *r, Text &text, const std::vector<ScoreEntry> &entries, int top,
                      int highlight) {
    if (entries.empty()) {
        text.draw(r, "no high scores yet", TextSize::Small, palette().hud_dim,
                  BRUMVIK_FIELD_WIDTH / 2, top, Align::Centre);
        return;
    }
    text.draw(r, "HIGH SCORES", TextSize::Hud, palette().hud_text, BRUMVIK_FIELD_WIDTH / 2, top,
              Align::Centre);
    for (size_t i = 0; i < entries.size(); ++i) {
        int place = static_cast<int>(i) + 1;
        text.draw(r, score_row(place, entries[i]), TextSize::Small,
                  place == highlight ? palette().ship : palette().hud_dim, BRUMVIK_FIELD_WIDTH / 2,
                  top + kTableFirstRow + static_cast<int>(i) * kTableRowPitch, Align::Centre);
    }
}

}  // namespace brumvik::play
