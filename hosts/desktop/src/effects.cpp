// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "field_art.h"

#include "scatter.h"

namespace brumvik::play {

namespace {

constexpr int kSparks = 14;
constexpr double kSparkSpeedMin = 1.2, kSparkSpeedRange = 2.6;  // pixels a frame at the start
constexpr double kSparkDrag = 0.93;                             // speed kept each frame
constexpr int kShakePixels = 5;                                 // a hit
constexpr int kKillShake = 1, kKillShakeFrames = 5;
constexpr int kBombShake = 4;
constexpr int kDeathShake = 9, kDeathShakeFrames = 30;  // the last life
constexpr int kRingFrames = 18;
constexpr int kBombRingRadius = 520;  // reaches every corner from mid-field
constexpr int kPopupRise = 30;        // pixels over its life
constexpr int kScorePerKill = 100;
constexpr int kDangerMargin = 6;  // pixels round the hit box that count as "where it would hit"

// Runs draw once for each of four clip rectangles that together cover the
// field but for the ship's hit box.
template <typename Draw> void around_hit_box(SDL_Renderer *r, const game::View &view, Draw draw) {
    SDL_Rect box = ship_hit_box(view.px, view.py);
    const int w = BRUMVIK_FIELD_WIDTH, h = BRUMVIK_FIELD_HEIGHT;
    const SDL_Rect parts[] = {{0, 0, w, std::max(box.y, 0)},
                              {0, box.y + box.h, w, h},
                              {0, box.y, std::max(box.x, 0), box.h},
                              {box.x + box.w, box.y, w, box.h}};
    for (const SDL_Rect &clip : parts) {
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(r, &clip);
        draw();
    }
    SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace

void Effects::add(const std::vector<game::Event> &events, const game::View &view) {
    using Kind = game::Event::Kind;
    forget(view.tick);
    for (const game::Event &e : events) {
        uint32_t seed = scatter_hash(static_cast<uint32_t>(view.tick) * 977u +
                                     static_cast<uint32_t>(e.slot + 1));
        if (e.kind == Kind::Destroyed || e.kind == Kind::Rammed) {
            int cx = e.x + kEnemyWidth / 2, cy = e.y + kEnemyHeight / 2;
            bursts_.push_back({cx, cy, enemy_colour(e.pattern), view.tick, seed});  // debris
            if (e.kind == Kind::Destroyed) {
                popups_.push_back({cx, cy, kScorePerKill * view.multiplier, view.tick});
                kicks_.push_back({kKillShake, kKillShakeFrames, view.tick});
            }
        } else if (e.kind == Kind::PlayerHit) {
            const int cx = e.x + kShipWidth / 2, cy = e.y + kShipHeight / 2;
            bursts_.push_back({cx, cy, palette().hit_spark, view.tick, seed});
            bursts_.push_back({cx, cy, palette().hit_spark, view.tick, scatter_hash(seed)});
            const bool last = view.lives <= 0;
            kicks_.push_back({last ? kDeathShake : kShakePixels,
                              last ? kDeathShakeFrames : kShakeFrames, view.tick});
            if (view.respawn > 0) rings_.push_back({cx, cy, game::kDeathClearRadius, view.tick});
        } else if (e.kind == Kind::Bomb) {
            rings_.push_back(
                {e.x + kShipWidth / 2, e.y + kShipHeight / 2, kBombRingRadius, view.tick});
            kicks_.push_back({kBombShake, kShakeFrames, view.tick});
        } else if (e.kind == Kind::Respawned) {
            rings_.push_back({game::kStartX + kShipWidth / 2, game::kStartY + kShipHeight / 2,
                              game::kRespawnClearRadius, view.tick});
        }
    }
}

void Effects::forget(int64_t tick) {
    // Also those from "later" ticks, should the game have been set back.
    auto gone = [tick](int64_t start, int frames) {
        return start > tick || tick - start >= frames;
    };
    bursts_.erase(std::remove_if(bursts_.begin(), bursts_.end(),
                                 [&](const Burst &b) { return gone(b.tick, kBurstFrames); }),
                  bursts_.end());
    popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                 [&](const Popup &p) { return gone(p.tick, kPopupFrames); }),
                  popups_.end());
    rings_.erase(std::remove_if(rings_.begin(), rings_.end(),
                                [&](const Ring &g) { return gone(g.tick, kRingFrames); }),
                 rings_.end());
    kicks_.erase(std::remove_if(kicks_.begin(), kicks_.end(),
                                [&](const Kick &k) { return gone(k.tick, k.frames); }),
                 kicks_.end());
}

void Effects::draw_under(SDL_Renderer *r, const game::View &view) {
    forget(view.tick);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const Ring &g : rings_) {  // the cleared ground's edge, spreading out to its radius
        const int age = static_cast<int>(view.tick - g.tick);
        const double t = static_cast<double>(age + 1) / kRingFrames;
        const double radius = g.radius * std::sqrt(t);
        SDL_SetRenderDrawColor(r, palette().shield.r, palette().shield.g, palette().shield.b,
                               static_cast<uint8_t>(220 * (1.0 - t)));
        std::array<SDL_Point, 49> pts{};
        for (size_t i = 0; i < pts.size(); ++i) {
            const double a = 2.0 * M_PI * static_cast<double>(i) / (pts.size() - 1);
            pts[i] = {g.x + static_cast<int>(std::lround(radius * std::cos(a))),
                      g.y + static_cast<int>(std::lround(radius * std::sin(a)))};
        }
        SDL_RenderDrawLines(r, pts.data(), static_cast<int>(pts.size()));
    }
    if (bursts_.empty()) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        return;
    }
    around_hit_box(r, view, [&] {
        for (const Burst &b : bursts_) {
            int age = static_cast<int>(view.tick - b.tick);
            double t = static_cast<double>(age) / kBurstFrames;
            auto alpha = static_cast<uint8_t>(230 * (1.0 - t));
            // Distance flown after `age` frames of a speed that drags.
            double flown = (1.0 - std::pow(kSparkDrag, age)) / (1.0 - kSparkDrag);
            SDL_SetRenderDrawColor(r, b.colour.r, b.colour.g, b.colour.b, alpha);
            for (int k = 0; k < kSparks; ++k) {
                uint32_t h = scatter_hash(b.seed + static_cast<uint32_t>(k));
                double angle = 2.0 * M_PI * (k + (h & 0xff) / 256.0) / kSparks;
                double speed = kSparkSpeedMin + kSparkSpeedRange * ((h >> 8) & 0xff) / 256.0;
                int size = age < kBurstFrames / 2 ? 3 : 2;
                SDL_Rect spark{
                    b.x + static_cast<int>(std::lround(std::cos(angle) * speed * flown)) - 1,
                    b.y + static_cast<int>(std::lround(std::sin(angle) * speed * flown)) - 1, size,
                    size};
                SDL_RenderFillRect(r, &spark);
            }
            if (age < 5) {  // the first moment: a white flash the size of an enemy
                SDL_SetRenderDrawColor(r, 255, 255, 255, static_cast<uint8_t>(200 - 35 * age));
                SDL_Rect puff{b.x - kEnemyWidth / 2 + 2 * age, b.y - kEnemyHeight / 2 + age,
                              kEnemyWidth - 4 * age, kEnemyHeight - 2 * age};
                SDL_RenderFillRect(r, &puff);
            }
        }
    });
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

void Effects::draw_over(SDL_Renderer *r, Text &text, const game::View &view) {
    forget(view.tick);
    if (popups_.empty()) return;
    around_hit_box(r, view, [&] {
        for (const Popup &p : popups_) {
            int age = static_cast<int>(view.tick - p.tick);
            auto alpha = static_cast<uint8_t>(255 * (kPopupFrames - age) / kPopupFrames);
            text.draw(r, "+" + std::to_string(p.points), TextSize::Small, palette().hud_text, p.x,
                      p.y - 18 - kPopupRise * age / kPopupFrames, Align::Centre, alpha);
        }
    });
}

SDL_Point shake_by(const game::View &view, int reach, int held = 0);

int frames_since_hit(const game::View &view) {
    if (view.over || view.hit_tick < 0 || view.tick - view.hit_tick >= BRUMVIK_INVINCIBLE_TICKS)
        return -1;
    return static_cast<int>(view.tick - view.hit_tick);
}

// The field shakes sideways and down, never up under the HUD, and never so
// far that the ship's hit box would leave the frame.
SDL_Point shake_offset(const game::View &view) {
    int since = frames_since_hit(view);
    if (since < 0 || since >= kShakeFrames) return {0, 0};
    return shake_by(view, kShakePixels * (kShakeFrames - since) / kShakeFrames);
}

SDL_Point Effects::shake(const game::View &view, int held) const {
    int reach = 0;
    for (const Kick &k : kicks_) {
        const int age = static_cast<int>(view.tick - k.tick);
        if (age >= 0 && age < k.frames)
            reach = std::max(reach, (k.pixels * (k.frames - age) + k.frames - 1) / k.frames);
    }
    return shake_by(view, reach, held);
}

SDL_Point shake_by(const game::View &view, int reach, int held) {
    if (reach <= 0) return {0, 0};
    uint32_t h = scatter_hash(static_cast<uint32_t>(view.tick));
    if (held > 0) h = scatter_hash(h + static_cast<uint32_t>(held));
    SDL_Rect box = ship_hit_box(view.px, view.py);
    int dx = static_cast<int>(h % static_cast<uint32_t>(2 * reach + 1)) - reach;
    int dy = static_cast<int>((h >> 16) % static_cast<uint32_t>(reach + 1));
    dx = std::clamp(dx, -std::max(box.x, 0), std::max(BRUMVIK_FIELD_WIDTH - (box.x + box.w), 0));
    dy = std::min(dy, std::max(BRUMVIK_FIELD_HEIGHT - (box.y + box.h), 0));
    return {dx, dy};
}

Rgb field_background(const game::View &view) {
    int since = frames_since_hit(view);
    if (since < 0 || since >= kFlashFrames) return palette().background;
    auto blend = [since](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(to + (from - to) * since / kFlashFrames);
    };
    return {blend(palette().hit_flash.r, palette().background.r), blend(palette().hit_flash.g, palette().background.g),
            blend(palette().hit_flash.b, palette().background.b)};
}

bool shield_holding_off(const game::View &view) {
    if (view.over || view.invincible <= 0 || view.respawn > 0) return false;
    SDL_Rect box = ship_hit_box(view.px, view.py);
    SDL_Rect near{box.x - kDangerMargin, box.y - kDangerMargin, box.w + 2 * kDangerMargin,
                  box.h + 2 * kDangerMargin};
    for (size_t i = 0; i < view.eb_active.size(); ++i) {
        SDL_Point p{view.eb_x[i], view.eb_y[i]};
        if (view.eb_active[i] != 0 && SDL_PointInRect(&p, &near)) return true;
    }
    SDL_Rect ship{view.px - kDangerMargin, view.py - kDangerMargin, kShipWidth + 2 * kDangerMargin,
                  kShipHeight + 2 * kDangerMargin};
    for (const Enemy &e : view.enemies) {
        SDL_Rect body{e.x, e.y, kEnemyWidth, kEnemyHeight};
        if (e.active != 0 && SDL_HasIntersection(&body, &ship)) return true;
    }
    return false;
}

}  // namespace brumvik::play
