// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Reads a frame saved by brumvik-play (--screenshot) together with the game
// state of that frame (--state-json) and checks that the picture shows the
// game: the ship where the game has it (and nowhere else), enemies in their
// pattern's colour, both sides' bullets, the hit box while the ship flies
// slowly, and the HUD's score as the game holds it, compared with a
// reference rendering of the expected digits, all in the palette the state
// names. The field lies below the HUD's strip, shifted by the state's shake.
//
//   brumvik-play-check FRAME.png STATE.json [--font F] [--expect KEY=VALUE]...
//                      [--bullet-kinds 1,2,3]
//
// Prints what it checked; exits 1 on the first failed check.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include "field_art.h"
#include "hud.h"
#include "layout.h"
#include "palette.h"
#include "text.h"

using namespace brumvik::play;
using nlohmann::json;

namespace {

// The HUD's text is anti-aliased: a reference and the frame may differ by a
// rounding step in blending, never by a glyph.
constexpr int kTextChannelTolerance = 24;
constexpr double kTextMatchShare = 0.98;
constexpr int kShipMinPixels = 150;  // of the arrowhead's ~300 inside its box
constexpr int kShipBoxMargin = 2;

int failures = 0;

void check(bool ok, const std::string &what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// Where field pixels are in the frame: below the HUD, moved by the shake.
Point field_origin{0, kFieldTop};

struct Image {
    SDL_Surface *s = nullptr;  // RGB24
    int w() const { return s->w; }
    int h() const { return s->h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < s->w && y < s->h; }
    Rgb at(int x, int y) const {
        const auto *p = static_cast<const uint8_t *>(s->pixels) + y * s->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }
};

Image load_rgb(const std::string &path) {
    SDL_Surface *raw = IMG_Load(path.c_str());
    if (raw == nullptr) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), IMG_GetError());
        std::exit(2);
    }
    Image img{SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0)};
    SDL_FreeSurface(raw);
    return img;
}

// A field point as a frame pixel.
Point in_frame(Point p) { return {p.x + field_origin.x, p.y + field_origin.y}; }
bool on_field(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < BRUMVIK_FIELD_WIDTH && p.y < BRUMVIK_FIELD_HEIGHT;
}
Rgb field_at(const Image &img, Point p) {
    Point f = in_frame(p);
    return img.at(f.x, f.y);
}

std::string hex(Rgb c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
    return b;
}

void check_ship(const Image &img, const json &st) {
    int px = st["px"], py = st["py"];
    bool drawn = st["ship_drawn"];
    int inside = 0, outside = 0;
    for (int y = 0; y < BRUMVIK_FIELD_HEIGHT; ++y) {
        for (int x = 0; x < BRUMVIK_FIELD_WIDTH; ++x) {
            Point f = in_frame({x, y});
            if (!img.inside(f.x, f.y) || img.at(f.x, f.y) != palette().ship) continue;
            bool in_box = x >= px - kShipBoxMargin && x < px + kShipWidth + kShipBoxMargin &&
                          y >= py - kShipBoxMargin && y < py + kShipHeight + kShipBoxMargin;
            (in_box ? inside : outside)++;
        }
    }
    if (drawn) {
        Point s = ship_sample(px, py);
        check(field_at(img, s) == palette().ship,
              "ship's colour " + hex(palette().ship) + " at (" + std::to_string(s.x) + ", " +
                  std::to_string(s.y) + "): " + hex(field_at(img, s)));
        check(inside >= kShipMinPixels, "ship drawn in its box at (" + std::to_string(px) + ", " +
                                            std::to_string(py) + "): " + std::to_string(inside) +
                                            " pixels");
    } else {
        check(inside == 0, "ship hidden (game over): " + std::to_string(inside) + " pixels");
    }
    check(outside == 0, "no ship colour outside its box: " + std::to_string(outside) + " pixels");
    if (drawn) {
        Point h = hit_box_sample(px, py);
        bool want = st["hit_box_drawn"];
        check((field_at(img, h) == palette().hit_box) == want,
              std::string("hit box ") + (want ? "drawn" : "not drawn") + " while " +
                  (want ? "slow" : "at full speed") + ": " + hex(field_at(img, h)));
    }
}

// At least half of the objects whose sample point is on the field are drawn
// at their place in their colour (others may be covered by what is drawn
// after them), and at least one if any is on the field.
template <typename Sample, typename Colour>
void check_objects(const Image &img, const json &list, const std::string &name, Sample sample,
                   Colour colour) {
    int on_field_count = 0, matched = 0;
    for (const json &o : list) {
        Point p = sample(o);
        if (!on_field(p)) continue;
        ++on_field_count;
        if (field_at(img, p) == colour(o)) ++matched;
    }
    check((on_field_count == 0 || matched >= 1) && 2 * matched >= on_field_count,
          name + ": " + std::to_string(matched) + " of " + std::to_string(on_field_count) +
              " on the field drawn at their place in their colour");
}

// How much of the ink of the reference text or of the frame in its box agrees.
double text_match(const Image &img, SDL_Surface *glyphs, int x0, int y0) {
    SDL_Surface *ref =
        SDL_CreateRGBSurfaceWithFormat(0, glyphs->w, glyphs->h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(
        ref, nullptr,
        SDL_MapRGB(ref->format, palette().hud_bar.r, palette().hud_bar.g, palette().hud_bar.b));
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(glyphs, nullptr, ref, nullptr);
    Image r{ref};
    int same = 0, total = 0;
    for (int y = 0; y < r.h(); ++y) {
        for (int x = 0; x < r.w(); ++x) {
            if (!img.inside(x0 + x, y0 + y)) continue;
            Rgb a = r.at(x, y), b = img.at(x0 + x, y0 + y);
            if (a == palette().hud_bar && b == palette().hud_bar) continue;  // only ink counts
            ++total;
            if (std::abs(a.r - b.r) <= kTextChannelTolerance &&
                std::abs(a.g - b.g) <= kTextChannelTolerance &&
                std::abs(a.b - b.b) <= kTextChannelTolerance)
                ++same;
        }
    }
    SDL_FreeSurface(ref);
    return total == 0 ? 0.0 : static_cast<double>(same) / total;
}

void check_hud_score(const Image &img, const json &st, Text &text) {
    int32_t score = st["score"];
    std::string expected = score_text(score);
    check(st["hud_score_text"] == expected, "state's HUD score text is the score's digits");
    int x = hud_score_value_x(text), y = hud_text_top(text);
    SDL_Surface *right = text.render(expected, TextSize::Hud, palette().hud_text);
    // A score one kill away must not pass: the comparison tells digits apart.
    SDL_Surface *wrong = text.render(score_text(score + 100), TextSize::Hud, palette().hud_text);
    double ok_share = text_match(img, right, x, y), wrong_share = text_match(img, wrong, x, y);
    char line[160];
    std::snprintf(line, sizeof line, "HUD shows score %s: %.1f%% of the ink matches (%s: %.1f%%)",
                  expected.c_str(), 100 * ok_share, score_text(score + 100).c_str(),
                  100 * wrong_share);
    check(ok_share >= kTextMatchShare && wrong_share < kTextMatchShare, line);
    SDL_FreeSurface(right);
    SDL_FreeSurface(wrong);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s FRAME.png STATE.json [--font F] [--expect KEY=VALUE]... "
                     "[--bullet-kinds K,K]\n",
                     argv[0]);
        return 2;
    }
    std::string font_arg;
    std::vector<std::string> expects;
    std::set<int> kinds_wanted;
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--font") font_arg = value;
        else if (flag == "--expect") expects.push_back(value);
        else if (flag == "--bullet-kinds") {
            std::istringstream list(value);
            for (std::string kind; std::getline(list, kind, ',');)
                kinds_wanted.insert(std::stoi(kind));
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (TTF_Init() != 0) return 2;
    std::string tried;
    std::string font = find_font(font_arg, &tried);
    auto text_owner = std::make_unique<Text>(font);  // closed before TTF_Quit
    Text &text = *text_owner;
    if (!text.ok()) {
        std::fprintf(stderr, "%s\n", text.error().c_str());
        return 2;
    }
    Image img = load_rgb(argv[1]);
    json st = json::parse(std::ifstream(argv[2]));

    check(img.w() == kFrameWidth && img.h() == kFrameHeight,
          "frame is " + std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight));
    // Drawn in the palette the player chose.
    const bool colour_blind =
        st.contains("settings") && st["settings"]["palette"] == "colour-blind";
    use_palette(colour_blind ? brumvik::game::kColourBlindPalette
                             : brumvik::game::kStandardPalette);
    std::printf("palette %s\n", colour_blind ? "colour-blind" : "standard");
    if (st.contains("shake"))
        field_origin = {st["shake"][0].get<int>(), kFieldTop + st["shake"][1].get<int>()};
    for (const std::string &e : expects) {
        std::string key = e.substr(0, e.find('=')), want = e.substr(e.find('=') + 1);
        const json &got = st[key];
        std::string have = got.is_string() ? got.get<std::string>() : got.dump();
        check(have == want, key + " is " + want + " (state: " + have + ")");
    }
    if (st.contains("px") && st["screen"] != "title") {
        check_ship(img, st);
        check_objects(
            img, st["enemies"], "enemies",
            [](const json &o) {
                Enemy e{};
                e.x = o["x"];
                e.y = o["y"];
                return enemy_sample(e);
            },
            [](const json &o) { return enemy_colour(o["spawn_pattern"]); });
        check_objects(
            img, st["player_bullets"], "player bullets",
            [](const json &o) { return player_bullet_sample(o["x"], o["y"]); },
            [](const json &o) { return player_bullet_colour(o["kind"].get<int32_t>()); });
        check_objects(
            img, st["enemy_bullets"], "enemy bullets",
            [](const json &o) { return enemy_bullet_sample(o["x"], o["y"]); },
            [](const json &) { return palette().enemy_bullet; });
        for (int kind : kinds_wanted) {
            json of_kind = json::array();
            for (const json &o : st["player_bullets"])
                if (o["kind"] == kind) of_kind.push_back(o);
            check_objects(
                img, of_kind, "player bullets of kind " + std::to_string(kind),
                [](const json &o) { return player_bullet_sample(o["x"], o["y"]); },
                [kind](const json &) { return player_bullet_colour(kind); });
        }
        check_hud_score(img, st, text);
    }
    SDL_FreeSurface(img.s);
    text_owner.reset();
    TTF_Quit();
    std::printf("%s\n", failures == 0 ? "frame matches the game" : "frame does not match the game");
    return failures == 0 ? 0 : 1;
}
