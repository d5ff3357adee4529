// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A small software rasteriser: shapes in field coordinates, sampled at pixel
// centres with integer tests only.
#include "frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include <brumvik.h>

#include "brumvik/game/colours.h"
#include "brumvik/game/palette.h"

namespace brumvik::env {
namespace {

using Rgb = game::Colour;
namespace colours = game::colours;
constexpr Rgb kBackground = colours::kBackground;
constexpr std::array<Rgb, 4> kPlayerBullet{
    {colours::kBackground, colours::kPlainBullet, colours::kWeaveLeftBullet,
     colours::kWeaveRightBullet}};  // by bullet kind; kind 0 is never drawn

// The desktop game's shapes, in field pixels (hosts/desktop/src/field_art.cpp).
struct Corner {
    int32_t x, y;
};
constexpr int32_t kEnemyBulletGlowRadius = 5, kEnemyBulletCoreRadius = 2;
constexpr int32_t kShieldRadius = 27;  // a ring two pixels wide
constexpr int32_t kShipWidth = 40, kShipHeight = 20;

constexpr int64_t kFieldW = BRUMVIK_FIELD_WIDTH, kFieldH = BRUMVIK_FIELD_HEIGHT;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A canvas of w x h pixels over the field. Pixel (i, j)'s centre lies at field
// ((i + 1/2) W / w, (j + 1/2) H / h); tests work in units of 1 / (2w) field
// pixels across and 1 / (2h) down, where that centre is ((2i + 1) W, (2j + 1) H)
// and field point (x, y) is (2 w x, 2 h y): every test is exact.
class Canvas {
public:
    Canvas(int32_t w, int32_t h, Pixels format, uint8_t *out)
        : w_(w), h_(h), format_(format), out_(out) {}

    void clear(Rgb c) {
        if (format_ == Pixels::Grey) {
            std::memset(out_, grey(c), static_cast<size_t>(w_) * static_cast<size_t>(h_));
            return;
        }
        for (int64_t p = 0; p < int64_t{w_} * h_; ++p) put(p, c);
    }

    // Every pixel whose centre lies in the field box [x0, x1] x [y0, y1] and
    // passes inside(X, Y); the pixel of the box's middle if none does.
    template <class Inside>
    void fill(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Rgb c, Inside inside) {
        int64_t i0 = std::max<int64_t>(0, -floor_div(kFieldW - 2 * w_ * x0, 2 * kFieldW));
        int64_t i1 = std::min<int64_t>(w_ - 1, floor_div(2 * w_ * x1 - kFieldW, 2 * kFieldW));
        int64_t j0 = std::max<int64_t>(0, -floor_div(kFieldH - 2 * h_ * y0, 2 * kFieldH));
        int64_t j1 = std::min<int64_t>(h_ - 1, floor_div(2 * h_ * y1 - kFieldH, 2 * kFieldH));
        bool any = false;
        for (int64_t j = j0; j <= j1; ++j) {
            int64_t Y = (2 * j + 1) * kFieldH;
            for (int64_t i = i0; i <= i1; ++i) {
                if (!inside((2 * i + 1) * kFieldW, Y)) continue;
                put(j * w_ + i, c);
                any = true;
            }
        }
        if (any) return;
        int64_t mx = x0 + x1, my = y0 + y1;  // twice the middle
        if (mx < 0 || my < 0 || mx >= 2 * kFieldW || my >= 2 * kFieldH) return;
        put(floor_div(my * h_, 2 * kFieldH) * w_ + floor_div(mx * w_, 2 * kFieldW), c);
    }

    // Field point to test units.
    int64_t X(int64_t x) const { return 2 * w_ * x; }
    int64_t Y(int64_t y) const { return 2 * h_ * y; }

    void rect(int64_t x, int64_t y, int64_t rw, int64_t rh, Rgb c) {
        int64_t l = X(x), r = X(x + rw), t = Y(y), b = Y(y + rh);
        fill(x, y, x + rw, y + rh, c,
             [=](int64_t px, int64_t py) { return px >= l && px < r && py >= t && py < b; });
    }

    // An ellipse centred on (cx, cy) with radii rx, ry (both at most 8).
    void ellipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, Rgb c) {
        int64_t ox = X(cx), oy = Y(cy), ax = X(rx), ay = Y(ry);
        fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](int64_t px, int64_t py) {
            int64_t dx = px - ox, dy = py - oy;
            return dx * dx * (ay * ay) + dy * dy * (ax * ax) <= (ax * ay) * (ax * ay);
        });
    }

    // A ring centred on (cx, cy) from radius r0 to r1.
    void ring(int64_t cx, int64_t cy, int64_t r0, int64_t r1, Rgb c) {
        int64_t ox = X(cx), oy = Y(cy), sx = 2 * w_, sy = 2 * h_;
        fill(cx - r1, cy - r1, cx + r1, cy + r1, c, [=](int64_t px, int64_t py) {
            int64_t dx = px - ox, dy = py - oy;
            int64_t d = dx * dx * (sy * sy) + dy * dy * (sx * sx), unit = (sx * sy) * (sx * sy);
            return d >= r0 * r0 * unit && d < r1 * r1 * unit;
        });
    }

    // A convex polygon, corners relative to (x, y) in either turning order.
    void polygon(int64_t x, int64_t y, std::initializer_list<Corner> corners, Rgb c) {
        std::array<int64_t, 8> vx{}, vy{};
        size_t n = 0;
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        for (const Corner &k : corners) {
            vx[n] = X(x + k.x);
            vy[n] = Y(y + k.y);
            x0 = std::min(x0, x + k.x);
            x1 = std::max(x1, x + k.x);
            y0 = std::min(y0, y + k.y);
            y1 = std::max(y1, y + k.y);
            ++n;
        }
        fill(x0, y0, x1, y1, c, [&](int64_t px, int64_t py) {
            bool left = false, right = false;
            for (size_t e = 0; e < n; ++e) {
                size_t f = (e + 1) % n;
                int64_t cross = (vx[f] - vx[e]) * (py - vy[e]) - (vy[f] - vy[e]) * (px - vx[e]);
                left |= cross > 0;
                right |= cross < 0;
            }
            return !(left && right);
        });
    }

private:
    static uint8_t grey(Rgb c) {
        return static_cast<uint8_t>((77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8);
    }
    void put(int64_t p, Rgb c) {
        if (format_ == Pixels::Grey) {
            out_[p] = grey(c);
        } else if (format_ == Pixels::RgbPlanes) {
            int64_t plane = w_ * h_;
            out_[p] = c.r;
            out_[plane + p] = c.g;
            out_[2 * plane + p] = c.b;
        } else {
            uint8_t *o = out_ + 3 * p;
            o[0] = c.r;
            o[1] = c.g;
            o[2] = c.b;
        }
    }

    int64_t w_, h_;
    Pixels format_;
    uint8_t *out_;
};

void draw_enemy(Canvas &k, const Enemy &e, int32_t pattern) {
    game::Colour p = game::pattern_colour(pattern);
    k.polygon(e.x, e.y, {{0, 0}, {30, 0}, {24, 10}, {15, 20}, {6, 10}}, p);
    k.rect(int64_t{e.x} + 12, int64_t{e.y} + 4, 6, 4, kBackground);  // the visor
}

void draw_player_bullet(Canvas &k, int32_t kind, int32_t x, int32_t y) {
    if (kind < BRUMVIK_BULLET_PLAIN || kind > BRUMVIK_BULLET_WEAVE_RIGHT) return;
    Rgb c = kPlayerBullet[static_cast<size_t>(kind)];
    if (kind == BRUMVIK_BULLET_PLAIN) k.rect(x, y, 4, 10, c);
    else k.ellipse(int64_t{x} + 2, int64_t{y} + 4, 3, 5, c);
}

void draw_ship(Canvas &k, const game::View &v) {
    int32_t flame = 4 + static_cast<int32_t>(v.tick % 3) * 2;
    k.polygon(v.px, v.py, {{17, 15}, {23, 15}, {20, 16 + flame}}, colours::kShipFlame);
    k.polygon(v.px, v.py, {{20, 0}, {40, 20}, {20, 15}}, colours::kShip);
    k.polygon(v.px, v.py, {{20, 0}, {20, 15}, {0, 20}}, colours::kShip);
    k.rect(int64_t{v.px} + 18, int64_t{v.py} + 6, 4, 6, colours::kShipCockpit);
    // The shield while invulnerable, blinking in its last third.
    if (v.invincible > 0 &&
        !(v.invincible < BRUMVIK_INVINCIBLE_TICKS / 3 && (v.invincible / 4) % 2))
        k.ring(int64_t{v.px} + kShipWidth / 2, int64_t{v.py} + kShipHeight / 2, kShieldRadius,
               kShieldRadius + 2, colours::kShield);
}

// Digits 3 x 5, a bit a cell, rows from the top (bit 2 the left column).
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};
constexpr int32_t kCell = 3, kHudMargin = 8;

// The score at the top left, a small ship for each life at the top right.
void draw_hud(Canvas &k, const game::View &v) {
    char digits[16];
    int n = 0;
    uint32_t score = static_cast<uint32_t>(std::max(v.score, 0));
    do {
        digits[n++] = static_cast<char>(score % 10);
        score /= 10;
    } while (score > 0 && n < 16);
    for (int d = 0; d < n; ++d) {
        const auto &glyph = kDigits[static_cast<size_t>(digits[n - 1 - d])];
        int32_t left = kHudMargin + d * 4 * kCell;
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t col = 0; col < 3; ++col)
                if (glyph[static_cast<size_t>(row)] & (4 >> col))
                    k.rect(left + col * kCell, kHudMargin + row * kCell, kCell, kCell,
                           colours::kHudText);
    }
    for (int32_t life = 0; life < std::min(v.lives, 10); ++life) {
        int32_t x = BRUMVIK_FIELD_WIDTH - kHudMargin - 16 - life * 20;
        k.polygon(x, kHudMargin, {{8, 0}, {16, 12}, {0, 12}}, colours::kShip);
    }
}

}  // namespace

void draw_game_frame(const game::View &v, int32_t width, int32_t height, Pixels format,
                     uint8_t *out) {
    Canvas k(width, height, format, out);
    k.clear(kBackground);
    for (size_t i = 0; i < v.enemies.size(); ++i)
        if (v.enemies[i].active != 0) draw_enemy(k, v.enemies[i], v.spawn_pattern[i]);
    for (size_t i = 0; i < v.pb_kind.size(); ++i)
        draw_player_bullet(k, v.pb_kind[i], v.pb_x[i], v.pb_y[i]);
    // Enemy bullets over everything but the ship, so that none hides behind a shot.
    for (size_t i = 0; i < v.eb_active.size(); ++i) {
        if (v.eb_active[i] == 0) continue;
        k.ellipse(v.eb_x[i], v.eb_y[i], kEnemyBulletGlowRadius, kEnemyBulletGlowRadius,
                  colours::kEnemyBulletGlow);
        k.ellipse(v.eb_x[i], v.eb_y[i], kEnemyBulletCoreRadius, kEnemyBulletCoreRadius,
                  colours::kEnemyBullet);
    }
    if (!v.over) draw_ship(k, v);
    draw_hud(k, v);
}

}  // namespace brumvik::env
