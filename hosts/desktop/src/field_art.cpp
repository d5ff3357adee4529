#include "field_art.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace brumvik::play {

namespace {

using game::View;

constexpr int kStarCount = 90;
constexpr int kFieldW = BRUMVIK_FIELD_WIDTH;
constexpr int kFieldH = BRUMVIK_FIELD_HEIGHT;

void set_colour(SDL_Renderer *r, Rgb c, uint8_t alpha = 255) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, alpha);
}

// A convex polygon, as a fan of triangles from its first corner.
void fill_polygon(SDL_Renderer *r, int x, int y, std::initializer_list<SDL_FPoint> corners,
                  Rgb c) {
  std::array<SDL_Vertex, 12> v{};
  int n = 0;
  for (const SDL_FPoint &p : corners) {
    if (n == static_cast<int>(v.size())) break;
    v[n].position = {static_cast<float>(x) + p.x, static_cast<float>(y) + p.y};
    v[n].color = {c.r, c.g, c.b, 255};
    ++n;
  }
  std::array<int, 30> idx{};
  int m = 0;
  for (int i = 1; i + 1 < n; ++i) {
    idx[m++] = 0;
    idx[m++] = i;
    idx[m++] = i + 1;
  }
  SDL_RenderGeometry(r, nullptr, v.data(), n, idx.data(), m);
}

// A filled disc from horizontal spans, so every pixel is the exact colour.
void fill_disc(SDL_Renderer *r, int cx, int cy, int radius, Rgb c) {
  set_colour(r, c);
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)) + 0.5);
    SDL_RenderDrawLine(r, cx - half, cy + dy, cx + half, cy + dy);
  }
}

void draw_ring(SDL_Renderer *r, int cx, int cy, int radius, Rgb c, uint8_t alpha) {
  constexpr int kSegments = 20;
  set_colour(r, c, alpha);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  std::array<SDL_Point, kSegments + 1> pts{};
  for (int i = 0; i <= kSegments; ++i) {
    double a = 2.0 * M_PI * i / kSegments;
    pts[i] = {cx + static_cast<int>(std::lround(radius * std::cos(a))),
              cy + static_cast<int>(std::lround(radius * std::sin(a)))};
  }
  SDL_RenderDrawLines(r, pts.data(), static_cast<int>(pts.size()));
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

// Four outlines, chosen by movement pattern together with the colour, so that
// neighbouring patterns differ in both.
void draw_enemy(SDL_Renderer *r, const Enemy &e, int32_t spawn_pattern) {
  Rgb c = enemy_colour(spawn_pattern);
  int shape = spawn_pattern < 0 ? 0 : spawn_pattern % 4;
  switch (shape) {
    case 0:  // dart, point down
      fill_polygon(r, e.x, e.y, {{0, 0}, {30, 0}, {15, 20}}, c);
      break;
    case 1:  // diamond
      fill_polygon(r, e.x, e.y, {{15, 0}, {30, 10}, {15, 20}, {0, 10}}, c);
      break;
    case 2:  // saucer
      fill_polygon(r, e.x, e.y, {{6, 2}, {24, 2}, {30, 10}, {24, 18}, {6, 18}, {0, 10}}, c);
      break;
    default:  // bat: two wings on a body
      fill_polygon(r, e.x, e.y, {{0, 2}, {15, 8}, {15, 14}, {6, 18}}, c);
      fill_polygon(r, e.x, e.y, {{15, 8}, {30, 2}, {24, 18}, {15, 14}}, c);
      fill_polygon(r, e.x, e.y, {{11, 5}, {19, 5}, {19, 15}, {11, 15}}, c);
      break;
  }
  set_colour(r, kEnemyEye);
  SDL_Rect eyes[2] = {{e.x + 10, e.y + 6, 3, 3}, {e.x + 17, e.y + 6, 3, 3}};
  SDL_RenderFillRects(r, eyes, 2);
}

void draw_player_bullet(SDL_Renderer *r, int32_t kind, int32_t x, int32_t y) {
  if (kind < BRUMVIK_BULLET_PLAIN || kind > BRUMVIK_BULLET_WEAVE_RIGHT) return;
  Rgb c = kPlayerBullet[static_cast<size_t>(kind)];
  if (kind == BRUMVIK_BULLET_PLAIN) {
    set_colour(r, c);
    SDL_Rect rect{x, y, kPlayerBulletWidth, kPlayerBulletHeight};
    SDL_RenderFillRect(r, &rect);
  } else {  // weaving bullets are diamonds
    fill_polygon(r, x, y, {{2, -1}, {6, 5}, {2, 11}, {-2, 5}}, c);
  }
}

void draw_enemy_bullet(SDL_Renderer *r, int32_t x, int32_t y) {
  fill_disc(r, x, y, kEnemyBulletRadius, kEnemyBullet);
  fill_disc(r, x - 1, y - 1, 1, kEnemyBulletCore);
}

}  // namespace

void draw_stars(SDL_Renderer *renderer, int64_t frame) {
  set_colour(renderer, kBackground);
  SDL_RenderClear(renderer);
  for (int i = 0; i < kStarCount; ++i) {
    // A fixed scatter from a small multiplicative hash: the same sky every run.
    uint32_t h = static_cast<uint32_t>(i + 1) * 2654435761u;
    int layer = i % 3;
    int x = static_cast<int>(h % kFieldW);
    int y0 = static_cast<int>((h >> 10) % kFieldH);
    int y = static_cast<int>((y0 + frame * (layer + 1) / 2) % kFieldH);
    set_colour(renderer, kStarColours[static_cast<size_t>(layer)]);
    if (layer == 2) {
      SDL_Rect star{x, y, 2, 2};
      SDL_RenderFillRect(renderer, &star);
    } else {
      SDL_RenderDrawPoint(renderer, x, y);
    }
  }
}

void draw_ship(SDL_Renderer *r, int x, int y, int64_t frame, bool flame) {
  if (flame) {
    float len = 4.0f + static_cast<float>(frame % 3) * 2.0f;
    fill_polygon(r, x, y, {{16, 18}, {24, 18}, {20, 18 + len}}, kShipFlame);
  }
  fill_polygon(r, x, y, {{20, 6}, {40, 19}, {0, 19}}, kShipBody);   // wings
  fill_polygon(r, x, y, {{20, 0}, {27, 19}, {13, 19}}, kShipBody);  // fuselage
  fill_polygon(r, x, y, {{20, 4}, {23, 11}, {17, 11}}, kShipCockpit);
}

void draw_field(SDL_Renderer *renderer, const View &view, const std::vector<Explosion> &explosions,
                int64_t frame) {
  draw_stars(renderer, frame);
  for (const Explosion &e : explosions) {
    int radius = 4 + e.age * 2;
    auto alpha = static_cast<uint8_t>(255 - 255 * e.age / kExplosionFrames);
    draw_ring(renderer, e.x, e.y, radius, kExplosion, alpha);
    draw_ring(renderer, e.x, e.y, radius / 2, kExplosion, alpha);
  }
  for (size_t i = 0; i < view.enemies.size(); ++i) {
    if (view.enemies[i].active != 0) draw_enemy(renderer, view.enemies[i], view.spawn_pattern[i]);
  }
  for (size_t i = 0; i < view.pb_kind.size(); ++i) {
    draw_player_bullet(renderer, view.pb_kind[i], view.pb_x[i], view.pb_y[i]);
  }
  if (ship_visible(view.invincible)) draw_ship(renderer, view.px, view.py, frame, true);
  // Enemy bullets go on top: the danger must never hide behind anything.
  for (size_t i = 0; i < view.eb_active.size(); ++i) {
    if (view.eb_active[i] != 0) draw_enemy_bullet(renderer, view.eb_x[i], view.eb_y[i]);
  }
}

}  // namespace brumvik::play
