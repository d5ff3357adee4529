// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Text drawn from a TrueType font through SDL2_ttf.
#ifndef BRUMVIK_PLAY_TEXT_H
#define BRUMVIK_PLAY_TEXT_H

#include <map>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "palette.h"

namespace brumvik::play {

// The font to use: `requested` if given, else $BRUMVIK_FONT, else the one
// found at build time, else the first of a few usual places that exists.
// Returns "" (and lists the places tried in *tried) when there is none.
std::string find_font(const std::string &requested, std::string *tried);

enum class Align { Left, Centre, Right };

// The faces the front end writes in: pixel sizes as on the web page, the HUD
// and headlines in bold.
enum class TextSize { Small, Hud, Line, Title };

class Text {
public:
    // font_path is the regular face; a "-Bold" file beside it serves for bold,
    // else the regular face is emboldened.
    explicit Text(const std::string &font_path);
    ~Text();
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    // False (with error()) if the font could not be opened at every size.
    bool ok() const { return ok_; }
    const std::string &error() const { return error_; }

    // The text as anti-aliased glyphs on a transparent ARGB surface; the caller
    // frees it. NULL for empty text or on failure.
    SDL_Surface *render(const std::string &text, TextSize size, Rgb colour) const;

    // Draws the text with its top at y and x at its left, centre or right end.
    void draw(SDL_Renderer *renderer, const std::string &text, TextSize size, Rgb colour, int x,
              int y, Align align = Align::Left, uint8_t alpha = 255);
    int width(const std::string &text, TextSize size) const;
    int height(TextSize size) const;

private:
    TTF_Font *font(TextSize size) const;
    struct Cached {
        SDL_Texture *texture;
        int w, h;
    };
    using Key = std::tuple<std::string, int, uint32_t>;
    // HUD strings change a few times a second at most; keep their textures.
    std::map<Key, Cached> cache_;
    std::map<TextSize, TTF_Font *> fonts_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace brumvik::play

#endif
