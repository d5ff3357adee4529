// Drawing the play field: stars, the ship, the enemies, both sides' bullets
// and explosions, in field pixels (the render target is the 800 x 600 field).
#ifndef BRUMVIK_PLAY_FIELD_ART_H
#define BRUMVIK_PLAY_FIELD_ART_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "palette.h"

namespace brumvik::play {

// Sizes of the things the library moves, from its hit boxes: the ship is hit
// inside (px + 5, py + 2)..(px + 34, py + 17) and touches enemies 30 x 20
// pixels large; plain bullets leave the ship's centre line at px + 18.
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

// Points whose pixel shows the object's own fill colour when nothing is drawn
// over it: what a reader of a saved frame samples.
inline Point ship_sample(int32_t px, int32_t py) { return {px + 12, py + 14}; }
inline Point enemy_sample(const Enemy &e) { return {e.x + 15, e.y + 12}; }
inline Point player_bullet_sample(int32_t x, int32_t y) { return {x + 2, y + 4}; }
inline Point enemy_bullet_sample(int32_t x, int32_t y) { return {x, y}; }

// The ship blinks while invulnerable: shown four frames, hidden four. It is
// gone once the game is over.
inline constexpr int32_t kBlinkFrames = 4;
inline bool ship_visible(const game::View &view) {
  return !view.over && (view.invincible <= 0 || (view.invincible / kBlinkFrames) % 2 == 0);
}

struct Explosion {
  int x, y;     // centre
  Rgb colour;   // of what blew up
  int age = 0;  // frames since it began
};
inline constexpr int kExplosionFrames = 18;

// Draws one frame of the field; `frame` drives the scrolling stars.
void draw_field(SDL_Renderer *renderer, const game::View &view,
                const std::vector<Explosion> &explosions, int64_t frame);

// Only the background, for screens without a game.
void draw_stars(SDL_Renderer *renderer, int64_t frame);

// The ship with its top-left corner at (x, y), also for the title screen.
void draw_ship(SDL_Renderer *renderer, int x, int y, int64_t frame);

// A convex polygon in one colour, corners relative to (x, y).
void fill_polygon(SDL_Renderer *renderer, int x, int y, std::initializer_list<SDL_FPoint> corners,
                  Rgb colour);

}  // namespace brumvik::play

#endif
