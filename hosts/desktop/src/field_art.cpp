// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "field_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scatter.h"

namespace brumvik::play {

namespace {

using game::View;

constexpr int kFieldW = BRUMVIK_FIELD_WIDTH;
constexpr int kFieldH = BRUMVIK_FIELD_HEIGHT;

// The sky: stars scattered by a hash (no rows, however often a game starts
// again), in three layers that drift down at different speeds, the near ones
// faster, larger and brighter, and shift sideways against the ship's motion.
constexpr int kStarCount = 110;
constexpr std::array<double, 3> kLayerSpeed{0.12, 0.3, 0.65};     // pixels a frame
constexpr std::array<double, 3> kLayerSideways{0.0, 0.03, 0.08};  // of the ship's offset
constexpr std::array<int, 3> kLayerSize{1, 2, 2};

constexpr int kEnemyBulletGlowRadius = kEnemyBulletRadius + 1;
constexpr int kEnemyBulletCoreRadius = 2;

void set_colour(SDL_Renderer *r, Rgb c, uint8_t alpha = 255) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, alpha);
}

// An ellipse from horizontal spans, so that every pixel has the exact colour.
void fill_ellipse(SDL_Renderer *r, int cx, int cy, int rx, int ry, Rgb c) {
    set_colour(r, c);
    for (int dy = -ry; dy <= ry; ++dy) {
        double t = 1.0 - static_cast<double>(dy * dy) / (ry * ry);
        int half = static_cast<int>(std::lround(rx * std::sqrt(t)));
        SDL_RenderDrawLine(r, cx - half, cy + dy, cx + half, cy + dy);
    }
}

// A wedge pointing down at the player, with swept wings and a dark visor.
void draw_enemy(SDL_Renderer *r, const Enemy &e, int32_t spawn_pattern) {
    Rgb c = enemy_colour(spawn_pattern);
    fill_polygon(r, e.x, e.y, {{0, 0}, {30, 0}, {24, 10}, {15, 20}, {6, 10}}, c);
    set_colour(r, palette().background);
    SDL_Rect visor{e.x + kEnemyWidth / 2 - 3, e.y + 4, 6, 4};
    SDL_RenderFillRect(r, &visor);
}

void draw_player_bullet(SDL_Renderer *r, int32_t kind, int32_t x, int32_t y) {
    if (kind < BRUMVIK_BULLET_PLAIN || kind > BRUMVIK_BULLET_WEAVE_RIGHT) return;
    Rgb c = player_bullet_colour(kind);
    if (kind == BRUMVIK_BULLET_PLAIN) {
        set_colour(r, c);
        SDL_Rect rect{x, y, kPlayerBulletWidth, kPlayerBulletHeight};
        SDL_RenderFillRect(r, &rect);
    } else {
        fill_ellipse(r, x + 2, y + 4, 3, 5, c);
    }
}

void draw_enemy_bullet(SDL_Renderer *r, int32_t x, int32_t y) {
    fill_circle(r, x, y, kEnemyBulletGlowRadius, palette().enemy_bullet_glow);
    fill_circle(r, x, y, kEnemyBulletCoreRadius, palette().enemy_bullet);
}

void draw_ship(SDL_Renderer *r, int x, int y, int64_t frame) {
    float flame = 4.0f + static_cast<float>(frame % 3) * 2.0f;
    fill_polygon(r, x, y, {{17, 15}, {23, 15}, {20, 16 + flame}}, palette().ship_flame);
    // An arrowhead: two halves meeting at the notch in its tail.
    fill_polygon(r, x, y, {{20, 0}, {40, 20}, {20, 15}}, palette().ship);
    fill_polygon(r, x, y, {{20, 0}, {20, 15}, {0, 20}}, palette().ship);
    set_colour(r, palette().ship_cockpit);
    SDL_Rect cockpit{x + kShipWidth / 2 - 2, y + 6, 4, 6};
    SDL_RenderFillRect(r, &cockpit);
}

// The shield while invulnerable: a ring round the ship whose arc shrinks with
// the time left, and which blinks in its last third as a warning.
constexpr int kShieldRadius = 27;
constexpr int kShieldSegments = 40;
void draw_shield(SDL_Renderer *r, const View &view) {
    if (view.invincible <= 0) return;
    if (view.invincible < BRUMVIK_INVINCIBLE_TICKS / 3 && (view.invincible / 4) % 2 == 1) return;
    int cx = view.px + kShipWidth / 2, cy = view.py + kShipHeight / 2;
    // Whole until its last 60 frames, however long the shield was set for.
    int lit =
        std::min(kShieldSegments, kShieldSegments * view.invincible / BRUMVIK_INVINCIBLE_TICKS);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    set_colour(r, palette().shield, 200);
    for (int ring = 0; ring < 2; ++ring) {
        std::array<SDL_Point, kShieldSegments + 1> pts{};
        for (int i = 0; i <= lit; ++i) {
            double a = -M_PI / 2 + 2.0 * M_PI * i / kShieldSegments;
            pts[static_cast<size_t>(i)] = {
                cx + static_cast<int>(std::lround((kShieldRadius + ring) * std::cos(a))),
                cy + static_cast<int>(std::lround((kShieldRadius + ring) * std::sin(a)))};
        }
        SDL_RenderDrawLines(r, pts.data(), lit + 1);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

// The box enemy bullets hit, outlined, with a dot at its centre.
void draw_hit_box(SDL_Renderer *r, int32_t px, int32_t py) {
    SDL_Rect box = ship_hit_box(px, py);
    set_colour(r, palette().hit_box);
    SDL_RenderDrawRect(r, &box);
    // The centre in a colour of its own on a dark ground, so that the white
    // cockpit under it cannot hide it.
    SDL_Rect ground{box.x + box.w / 2 - 2, box.y + box.h / 2 - 2, 5, 5};
    set_colour(r, palette().background);
    SDL_RenderFillRect(r, &ground);
    SDL_Rect dot{box.x + box.w / 2 - 1, box.y + box.h / 2 - 1, 3, 3};
    set_colour(r, palette().hit_spark);
    SDL_RenderFillRect(r, &dot);
}

// A marker on the edge for an enemy out of sight that is coming in: from
// below (it rises into the field), or above the top while it may already fire.
void draw_entry_markers(SDL_Renderer *r, const View &view) {
    for (const Enemy &e : view.enemies) {
        if (e.active == 0) continue;
        const bool below = e.y >= BRUMVIK_FIELD_HEIGHT, above = e.y + kEnemyHeight <= 0;
        if (!below && !(above && e.move_pattern > 0)) continue;
        const int x = std::clamp(e.x + kEnemyWidth / 2, 8, BRUMVIK_FIELD_WIDTH - 8);
        if (below)
            fill_polygon(r, x - 7, BRUMVIK_FIELD_HEIGHT - 12, {{7, 0}, {14, 10}, {0, 10}},
                         palette().warning);
        else fill_polygon(r, x - 7, 2, {{0, 0}, {14, 0}, {7, 10}}, palette().warning);
    }
}

}  // namespace

void fill_polygon(SDL_Renderer *r, int x, int y, std::initializer_list<SDL_FPoint> corners, Rgb c,
                  uint8_t alpha) {
    std::array<SDL_Vertex, 12> v{};
    int n = 0;
    for (const SDL_FPoint &p : corners) {
        if (n == static_cast<int>(v.size())) break;
        v[n].position = {static_cast<float>(x) + p.x, static_cast<float>(y) + p.y};
        v[n].color = {c.r, c.g, c.b, alpha};
        ++n;
    }
    std::array<int, 30> idx{};
    int m = 0;
    for (int i = 1; i + 1 < n; ++i) {  // a fan from the first corner
        idx[m++] = 0;
        idx[m++] = i;
        idx[m++] = i + 1;
    }
    if (alpha != 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, nullptr, v.data(), n, idx.data(), m);
    if (alpha != 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

void fill_circle(SDL_Renderer *r, int cx, int cy, int radius, Rgb c) {
    fill_ellipse(r, cx, cy, radius, radius, c);
}

void draw_stars(SDL_Renderer *renderer, int64_t sky_frame, Rgb background, int ship_x) {
    set_colour(renderer, background);
    SDL_RenderClear(renderer);
    double ship_offset = ship_x - game::kStartX;
    for (uint32_t i = 0; i < kStarCount; ++i) {
        uint32_t h = scatter_hash(i + 1);
        size_t layer = h % 3;
        double x0 = scatter_hash(h) % kFieldW, y0 = scatter_hash(h ^ 0x9e3779b9u) % kFieldH;
        double x = std::fmod(x0 - ship_offset * kLayerSideways[layer] + kFieldW, kFieldW);
        double y = std::fmod(y0 + static_cast<double>(sky_frame) * kLayerSpeed[layer], kFieldH);
        set_colour(renderer, palette().stars[layer]);
        SDL_Rect star{static_cast<int>(x), static_cast<int>(y), kLayerSize[layer],
                      kLayerSize[layer]};
        SDL_RenderFillRect(renderer, &star);
    }
}

void draw_field(SDL_Renderer *renderer, const View &view, int64_t sky_frame, bool slow) {
    for (size_t i = 0; i < view.enemies.size(); ++i) {
        if (view.enemies[i].active != 0)
            draw_enemy(renderer, view.enemies[i], view.spawn_pattern[i]);
    }
    for (size_t i = 0; i < view.pb_kind.size(); ++i) {
        draw_player_bullet(renderer, view.pb_kind[i], view.pb_x[i], view.pb_y[i]);
    }
    draw_entry_markers(renderer, view);
    // Enemy bullets over everything but the ship, so that none hides behind a shot.
    for (size_t i = 0; i < view.eb_active.size(); ++i) {
        if (view.eb_active[i] != 0) draw_enemy_bullet(renderer, view.eb_x[i], view.eb_y[i]);
    }
    if (!ship_visible(view)) return;
    draw_ship(renderer, view.px, view.py, sky_frame);
    draw_shield(renderer, view);
    if (slow) draw_hit_box(renderer, view.px, view.py);
}

}  // namespace brumvik::play
