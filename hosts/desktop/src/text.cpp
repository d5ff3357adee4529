// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "text.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace brumvik::play {

namespace {

constexpr const char *kBuiltInFont = BRUMVIK_PLAY_FONT;
constexpr const char *kUsualFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/TTF/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
};
struct Face {
    TextSize size;
    int pixels;
    bool bold;
};
constexpr Face kFaces[] = {{TextSize::Small, 14, false},
                           {TextSize::Hud, 16, true},
                           {TextSize::Line, 18, false},
                           {TextSize::Title, 44, true}};

std::string bold_variant(const std::string &path) {
    size_t dot = path.rfind(".ttf");
    if (dot == std::string::npos) return "";
    std::string base = path.substr(0, dot);
    for (const char *suffix : {"-Regular", "-Book"}) {
        std::string s = suffix;
        if (base.size() > s.size() && base.compare(base.size() - s.size(), s.size(), s) == 0) {
            base.resize(base.size() - s.size());
        }
    }
    return base + "-Bold.ttf";
}
// Beyond this many distinct strings the cache starts afresh.
constexpr size_t kCacheLimit = 256;

bool readable(const std::string &path) { return !path.empty() && std::ifstream(path).good(); }

uint32_t pack(Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

}  // namespace

std::string find_font(const std::string &requested, std::string *tried) {
    if (!requested.empty()) {
        if (readable(requested)) return requested;
        *tried = requested;
        return "";
    }
    std::vector<std::string> candidates;
    if (const char *env = std::getenv("BRUMVIK_FONT")) candidates.emplace_back(env);
    candidates.emplace_back(kBuiltInFont);
    for (const char *p : kUsualFonts) candidates.emplace_back(p);
    tried->clear();
    for (const std::string &path : candidates) {
        if (readable(path)) return path;
        if (path.empty()) continue;
        if (!tried->empty()) *tried += ", ";
        *tried += path;
    }
    return "";
}

Text::Text(const std::string &font_path) {
    std::string bold_path = bold_variant(font_path);
    bool have_bold = readable(bold_path);
    for (const Face &face : kFaces) {
        const std::string &path = face.bold && have_bold ? bold_path : font_path;
        TTF_Font *f = TTF_OpenFont(path.c_str(), face.pixels);
        if (f == nullptr) {
            error_ = "cannot open font " + path + ": " + TTF_GetError();
            return;
        }
        if (face.bold && !have_bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        fonts_[face.size] = f;
    }
    ok_ = true;
}

Text::~Text() {
    for (auto &[key, cached] : cache_) SDL_DestroyTexture(cached.texture);
    for (auto &[size, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font *Text::font(TextSize size) const {
    auto it = fonts_.find(size);
    return it == fonts_.end() ? nullptr : it->second;
}

SDL_Surface *Text::render(const std::string &text, TextSize size, Rgb colour) const {
    TTF_Font *f = font(size);
    if (f == nullptr || text.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
}

int Text::width(const std::string &text, TextSize size) const {
    int w = 0, h = 0;
    TTF_Font *f = font(size);
    if (f == nullptr || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Text::height(TextSize size) const {
    TTF_Font *f = font(size);
    return f == nullptr ? 0 : TTF_FontHeight(f);
}

void Text::draw(SDL_Renderer *renderer, const std::string &text, TextSize size, Rgb colour, int x,
                int y, Align align, uint8_t alpha) {
    if (text.empty()) return;
    Key key{text, static_cast<int>(size), pack(colour)};
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        SDL_Surface *surface = render(text, size, colour);
        if (surface == nullptr) return;
        if (cache_.size() >= kCacheLimit) {
            for (auto &[k, cached] : cache_) SDL_DestroyTexture(cached.texture);
            cache_.clear();
        }
        SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
        Cached cached{texture, surface->w, surface->h};
        SDL_FreeSurface(surface);
        if (texture == nullptr) return;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = cache_.emplace(key, cached).first;
    }
    const Cached &c = it->second;
    int left = align == Align::Left ? x : align == Align::Centre ? x - c.w / 2 : x - c.w;
    SDL_Rect dst{left, y, c.w, c.h};
    SDL_SetTextureAlphaMod(c.texture, alpha);
    SDL_RenderCopy(renderer, c.texture, nullptr, &dst);
}

}  // namespace brumvik::play
