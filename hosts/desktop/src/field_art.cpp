#include "field_art.h"

#include <array>
#include <cmath>

namespace brumvik::play {

namespace {

using game::View;

constexpr int kStarCount = 90;
constexpr int kStarSize = 2;
constexpr int kFieldW = BRUMVIK_FIELD_WIDTH;
constexpr int kFieldH = BRUMVIK_FIELD_HEIGHT;
constexpr int kEnemyBulletRimRadius = kEnemyBulletRadius + 1;
constexpr int kBlastThickness = 3;
constexpr int kBlastGrowth = 22;  // pixels the ring's radius grows over its life
constexpr int kBlastAlpha = 224;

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

void draw_ring(SDL_Renderer *r, int cx, int cy, int radius, Rgb c, uint8_t alpha) {
  constexpr int kSegments = 24;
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

// A wedge pointing down at the player, with swept wings and a dark visor.
void draw_enemy(SDL_Renderer *r, const Enemy &e, int32_t spawn_pattern) {
  Rgb c = enemy_colour(spawn_pattern);
  fill_polygon(r, e.x, e.y, {{0, 0}, {30, 0}, {24, 10}, {15, 20}, {6, 10}}, c);
  set_colour(r, kBackground);
  SDL_Rect visor{e.x + kEnemyWidth / 2 - 3, e.y + 4, 6, 4};
  SDL_RenderFillRect(r, &visor);
}

void draw_player_bullet(SDL_Renderer *r, int32_t kind, int32_t x, int32_t y) {
  if (kind < BRUMVIK_BULLET_PLAIN || kind > BRUMVIK_BULLET_WEAVE_RIGHT) return;
  Rgb c = kPlayerBullet[static_cast<size_t>(kind)];
  if (kind == BRUMVIK_BULLET_PLAIN) {
    set_colour(r, c);
    SDL_Rect rect{x, y, kPlayerBulletWidth, kPlayerBulletHeight};
    SDL_RenderFillRect(r, &rect);
  } else {
    fill_ellipse(r, x + 2, y + 4, 3, 5, c);
  }
}

void draw_enemy_bullet(SDL_Renderer *r, int32_t x, int32_t y) {
  fill_ellipse(r, x, y, kEnemyBulletRimRadius, kEnemyBulletRimRadius, kEnemyBulletRim);
  fill_ellipse(r, x, y, kEnemyBulletRadius, kEnemyBulletRadius, kEnemyBullet);
}

}  // namespace

void fill_polygon(SDL_Renderer *r, int x, int y, std::initializer_list<SDL_FPoint> corners, Rgb c) {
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
  for (int i = 1; i + 1 < n; ++i) {  // a fan from the first corner
    idx[m++] = 0;
    idx[m++] = i;
    idx[m++] = i + 1;
  }
  SDL_RenderGeometry(r, nullptr, v.data(), n, idx.data(), m);
}

void draw_stars(SDL_Renderer *renderer, int64_t frame) {
  set_colour(renderer, kBackground);
  SDL_RenderClear(renderer);
  set_colour(renderer, kStar);
  for (int i = 0; i < kStarCount; ++i) {
    // A fixed scatter drifting down at 0.3 to 1.2 pixels a frame.
    double speed = 0.3 + ((i * 31) % 10) / 10.0;
    int x = (i * 7919) % kFieldW;
    int y = static_cast<int>(std::fmod((i * 104729) % kFieldH + static_cast<double>(frame) * speed,
                                       kFieldH));
    SDL_Rect star{x, y, kStarSize, kStarSize};
    SDL_RenderFillRect(renderer, &star);
  }
}

void draw_ship(SDL_Renderer *r, int x, int y, int64_t frame) {
  float flame = 4.0f + static_cast<float>(frame % 3) * 2.0f;
  fill_polygon(r, x, y, {{17, 15}, {23, 15}, {20, 16 + flame}}, kShipFlame);
  // An arrowhead: two halves meeting at the notch in its tail.
  fill_polygon(r, x, y, {{20, 0}, {40, 20}, {20, 15}}, kShip);
  fill_polygon(r, x, y, {{20, 0}, {20, 15}, {0, 20}}, kShip);
  set_colour(r, kShipCockpit);
  SDL_Rect cockpit{x + kShipWidth / 2 - 2, y + 6, 4, 6};
  SDL_RenderFillRect(r, &cockpit);
}

void draw_field(SDL_Renderer *renderer, const View &view, const std::vector<Explosion> &explosions,
                int64_t frame) {
  draw_stars(renderer, frame);
  for (size_t i = 0; i < view.enemies.size(); ++i) {
    if (view.enemies[i].active != 0) draw_enemy(renderer, view.enemies[i], view.spawn_pattern[i]);
  }
  for (size_t i = 0; i < view.eb_active.size(); ++i) {
    if (view.eb_active[i] != 0) draw_enemy_bullet(renderer, view.eb_x[i], view.eb_y[i]);
  }
  for (size_t i = 0; i < view.pb_kind.size(); ++i) {
    draw_player_bullet(renderer, view.pb_kind[i], view.pb_x[i], view.pb_y[i]);
  }
  if (ship_visible(view)) draw_ship(renderer, view.px, view.py, frame);
  for (const Explosion &e : explosions) {
    int radius = 6 + kBlastGrowth * e.age / kExplosionFrames;
    // Never fully opaque, so that a blast is never taken for what it covers.
    auto alpha = static_cast<uint8_t>(kBlastAlpha - kBlastAlpha * e.age / kExplosionFrames);
    for (int k = 0; k < kBlastThickness; ++k) draw_ring(renderer, e.x, e.y, radius + k, e.colour, alpha);
  }
}

}  // namespace brumvik::play
