// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "hud.h"
#include "pacing.h"

#include <algorithm>

#include "field_art.h"
#include "palette.h"

namespace brumvik::play {

namespace {

constexpr size_t kScoreDigits = 6;
constexpr int kMaxLifeIcons = 8;
constexpr int kLifeIconPitch = 16;
constexpr int kWarningBlinkFrames = 6;

// Draws "LABEL value" at x; returns where the next item may begin.
int item(SDL_Renderer *r, Text &text, const std::string &label, const std::string &value, int x,
         Rgb label_colour = palette().hud_dim) {
    int top = hud_text_top(text);
    text.draw(r, label, TextSize::Hud, label_colour, x, top);
    int value_x = x + text.width(label, TextSize::Hud) + kHudValueGap;
    text.draw(r, value, TextSize::Hud, palette().hud_text, value_x, top);
    return value_x + text.width(value, TextSize::Hud) + kHudItemGap;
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
    return "WAVE " + std::to_string(wave) + "  " + name;
}

std::string time_text(int64_t ticks) {
    int64_t seconds = ticks / kTicksPerSecond;
    char b[32];
    std::snprintf(b, sizeof b, "%lldm%02llds", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return b;
}

std::string fit_text(const Text &text, const std::string &s, TextSize size, int room) {
    if (text.width(s, size) <= room) return s;
    // Cut by characters, not bytes, so that a name in UTF-8 stays whole.
    std::string cut = s;
    while (!cut.empty()) {
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.resize(end);
        if (text.width(cut + "\u2026", size) <= room) return cut + "\u2026";
    }
    return "";
}

int hud_score_value_x(const Text &text) {
    return kHudScoreX + text.width("SCORE", TextSize::Hud) + kHudValueGap;
}

int hud_text_top(const Text &text) { return (kHudHeight - text.height(TextSize::Hud)) / 2; }

std::string draw_hud(SDL_Renderer *renderer, Text &text, const game::View &view,
                     const HudExtras &extras) {
    bool warn = extras.danger && (extras.frame / kWarningBlinkFrames) % 2 == 0;
    Rgb bar = warn ? palette().hit_flash : palette().hud_bar;
    SDL_SetRenderDrawColor(renderer, bar.r, bar.g, bar.b, 255);
    SDL_Rect strip{0, 0, kFrameWidth, kHudHeight};
    SDL_RenderFillRect(renderer, &strip);
    SDL_SetRenderDrawColor(renderer, palette().hud_rule.r, palette().hud_rule.g, palette().hud_rule.b, 255);
    SDL_RenderDrawLine(renderer, 0, kHudHeight - 1, kFrameWidth - 1, kHudHeight - 1);

    int x = item(renderer, text, "SCORE", score_text(view.score), kHudScoreX);
    x = item(renderer, text, "LIVES", "", x, warn ? palette().warning : palette().hud_dim) - kHudItemGap;
    int lives = std::clamp(view.lives, 0, kMaxLifeIcons);
    for (int i = 0; i < lives; ++i) {
        fill_polygon(renderer, x + i * kLifeIconPitch, (kHudHeight - 15) / 2,
                     {{6, 0}, {12, 15}, {0, 15}}, palette().ship);
    }
    x += std::max(lives * kLifeIconPitch, 12) + kHudItemGap;
    x = item(renderer, text, "DIFF", std::to_string(view.difficulty), x);
    x = item(renderer, text, "WEAPON", weapon_name(view.weapon), x);

    // The right-hand side: a warning or a notice, else the mode and the wave,
    // cut to the room that is left.
    std::string right = extras.danger            ? "SHIELD HOLDING - MOVE!"
                        : !extras.notice.empty() ? extras.notice
                                                 : (extras.mode.empty() ? "" : extras.mode + "  ") +
                                                       wave_text(view.wave, view.wave_name);
    Rgb colour = extras.danger ? palette().warning : extras.notice.empty() ? palette().hud_dim : palette().hud_text;
    std::string shown = fit_text(text, right, TextSize::Hud, kHudRight - x);
    text.draw(renderer, shown, TextSize::Hud, colour, kHudRight, hud_text_top(text), Align::Right);
    return shown;
}

}  // namespace brumvik::play
