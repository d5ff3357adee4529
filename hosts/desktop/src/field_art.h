// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Drawing the play field: stars, the ship, the enemies and both sides'
// bullets, in field pixels (the caller's viewport is the 800 x 600 field).
#ifndef BRUMVIK_PLAY_FIELD_ART_H
#define BRUMVIK_PLAY_FIELD_ART_H

#include <cstdint>
#include <initializer_list>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "palette.h"

namespace brumvik::play {

// Sizes of the things the library moves, around its hit boxes: the ship's
// box lies inside its 40 x 20 picture, and it touches enemies 30 x 20 pixels large; plain bullets
// leave the ship's centre line at px + 18.
inline constexpr int kShipWidth = 40;
inline constexpr int kShipHeight = 20;
inline constexpr int kEnemyWidth = 30;
inline constexpr int kEnemyHeight = 20;
inline constexpr int kPlayerBulletWidth = 4;
inline constexpr int kPlayerBulletHeight = 10;
inline constexpr int kEnemyBulletRadius = 4;

struct Point {
    int x, y;
};

// The pixels an enemy bullet hits the ship in (the library's box).
inline SDL_Rect ship_hit_box(int32_t px, int32_t py) {
    return {px + BRUMVIK_SHIP_HIT_X, py + BRUMVIK_SHIP_HIT_Y, BRUMVIK_SHIP_HIT_WIDTH,
            BRUMVIK_SHIP_HIT_HEIGHT};
}

// Points whose pixel shows the object's own fill colour when nothing is drawn
// over it: what a reader of a saved frame samples (field coordinates).
inline Point ship_sample(int32_t px, int32_t py) { return {px + 12, py + 14}; }
inline Point enemy_sample(const Enemy &e) { return {e.x + 15, e.y + 12}; }
inline Point player_bullet_sample(int32_t x, int32_t y) { return {x + 2, y + 4}; }
inline Point enemy_bullet_sample(int32_t x, int32_t y) { return {x, y}; }
// A pixel on the hit box's outline, drawn while the ship flies slowly.
inline Point hit_box_sample(int32_t px, int32_t py) { return {px + 20, py + 3}; }

// The ship is drawn for as long as the game runs; a shield round it shows
// the invulnerability left after a hit.
inline bool ship_visible(const game::View &view) { return !view.over && view.respawn == 0; }

// Draws the stars and every object of the game; `sky_frame` drives the
// scrolling sky, `slow` shows the ship's hit box.
void draw_field(SDL_Renderer *renderer, const game::View &view, int64_t sky_frame, bool slow);

// The sky alone (three layers of stars drifting at different speeds), for
// screens without a game; `ship_x` shifts the near layers a little sideways.
void draw_stars(SDL_Renderer *renderer, int64_t sky_frame, Rgb background = palette().background,
                int ship_x = game::kStartX);

// A convex polygon in one colour, corners relative to (x, y).
void fill_polygon(SDL_Renderer *renderer, int x, int y, std::initializer_list<SDL_FPoint> corners,
                  Rgb colour, uint8_t alpha = 255);

// A filled circle from horizontal spans, so that every pixel has the exact colour.
void fill_circle(SDL_Renderer *renderer, int cx, int cy, int radius, Rgb colour);

}  // namespace brumvik::play

#endif
