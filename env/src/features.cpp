// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The feature vector: the ship, every enemy slot and the nearest enemy bullets.
#include <algorithm>

#include "observation.h"

namespace brumvik::env {
namespace {

// Scales that bring each value near 0..1 (or -1..1 for offsets).
constexpr float kCooldownScale = 15;  // the longest reload, weave's
constexpr float kDifficultyScale = 20;
constexpr float kVelocityScale = 1000;                   // hundredths of a pixel per frame
constexpr float kShotTimerScale = 80;                    // the longest reload at difficulty 0
constexpr float kBulletMoveScale = 16;                   // pixels per frame
constexpr int32_t kShipCentreX = 20, kShipCentreY = 10;  // half the 40 x 20 ship

float ratio(int64_t value, float scale) { return static_cast<float>(value) / scale; }

void write_ship(const game::View &v, int64_t max_ticks, float *out) {
    int enemies = 0, enemy_bullets = 0, player_bullets = 0;
    for (const Enemy &e : v.enemies) enemies += e.active != 0;
    for (int32_t a : v.eb_active) enemy_bullets += a != 0;
    for (int32_t k : v.pb_kind) player_bullets += k != 0;
    out[0] = ratio(v.px, BRUMVIK_PLAYER_MAX_X);
    out[1] = ratio(v.py, BRUMVIK_PLAYER_MAX_Y);
    out[2] = ratio(v.cooldown, kCooldownScale);
    for (int w = 0; w < game::kWeapons; ++w) out[3 + w] = v.weapon == w ? 1.0f : 0.0f;
    out[6] = ratio(v.lives, game::kStartLives);
    out[7] = ratio(v.invincible, BRUMVIK_INVINCIBLE_TICKS);
    out[8] = ratio(v.difficulty, kDifficultyScale);
    out[9] = static_cast<float>(static_cast<double>(v.tick) / static_cast<double>(max_ticks));
    out[10] = ratio(enemies, game::kEnemySlots);
    out[11] = ratio(enemy_bullets, game::kBulletSlots);
    out[12] = ratio(player_bullets, game::kBulletSlots);
}

void write_enemies(const game::View &v, float *out) {
    for (const Enemy &e : v.enemies) {
        if (e.active == 0) {
            std::fill(out, out + BRUMVIK_ENV_ENEMY_FEATURES, 0.0f);
        } else {
            out[0] = 1.0f;
            out[1] = ratio(int64_t{e.x} - v.px, BRUMVIK_FIELD_WIDTH);
            out[2] = ratio(int64_t{e.y} - v.py, BRUMVIK_FIELD_HEIGHT);
            out[3] = ratio(e.vx, kVelocityScale);
            out[4] = ratio(e.vy, kVelocityScale);
            out[5] = ratio(e.shot_timer, kShotTimerScale);
            out[6] = ratio(e.move_pattern, BRUMVIK_MOVE_PATTERN_COUNT - 1);
            out[7] = ratio(e.ai_type, BRUMVIK_AI_PROFILE_COUNT);
            out[8] = ratio(e.shot_pattern, BRUMVIK_SHOT_PATTERN_COUNT - 1);
        }
        out += BRUMVIK_ENV_ENEMY_FEATURES;
    }
}

// Nearest first; equal distances by slot, so the order never depends on the sort.
void write_nearest_bullets(const game::View &v, const PreviousBullets &previous, float *out) {
    struct Near {
        int64_t distance2;
        int slot;
        bool operator<(const Near &o) const {
            return distance2 != o.distance2 ? distance2 < o.distance2 : slot < o.slot;
        }
    };
    std::array<Near, game::kBulletSlots> near{};
    int n = 0;
    int64_t cx = int64_t{v.px} + kShipCentreX, cy = int64_t{v.py} + kShipCentreY;
    for (int i = 0; i < game::kBulletSlots; ++i) {
        if (v.eb_active[static_cast<size_t>(i)] == 0) continue;
        int64_t dx = v.eb_x[static_cast<size_t>(i)] - cx, dy = v.eb_y[static_cast<size_t>(i)] - cy;
        near[static_cast<size_t>(n++)] = Near{dx * dx + dy * dy, i};
    }
    int shown = std::min(n, BRUMVIK_ENV_NEAREST_BULLETS);
    std::partial_sort(near.begin(), near.begin() + shown, near.begin() + n);
    for (int k = 0; k < BRUMVIK_ENV_NEAREST_BULLETS; ++k, out += BRUMVIK_ENV_BULLET_FEATURES) {
        if (k >= shown) {
            std::fill(out, out + BRUMVIK_ENV_BULLET_FEATURES, 0.0f);
            continue;
        }
        size_t i = static_cast<size_t>(near[static_cast<size_t>(k)].slot);
        bool moved = previous.active[i] != 0;
        out[0] = 1.0f;
        out[1] = ratio(v.eb_x[i] - cx, BRUMVIK_FIELD_WIDTH);
        out[2] = ratio(v.eb_y[i] - cy, BRUMVIK_FIELD_HEIGHT);
        out[3] = moved ? ratio(int64_t{v.eb_x[i]} - previous.x[i], kBulletMoveScale) : 0.0f;
        out[4] = moved ? ratio(int64_t{v.eb_y[i]} - previous.y[i], kBulletMoveScale) : 0.0f;
    }
}

}  // namespace

void write_features(const game::View &view, const PreviousBullets &previous, int64_t max_ticks,
                    float *out) {
    write_ship(view, max_ticks, out);
    write_enemies(view, out + BRUMVIK_ENV_SHIP_FEATURES);
    write_nearest_bullets(
        view, previous,
        out + BRUMVIK_ENV_SHIP_FEATURES + game::kEnemySlots * BRUMVIK_ENV_ENEMY_FEATURES);
    for (int k = 0; k < BRUMVIK_ENV_FEATURES; ++k)
        out[k] =
            std::clamp(out[k], -float{BRUMVIK_ENV_FEATURE_BOUND}, float{BRUMVIK_ENV_FEATURE_BOUND});
}

}  // namespace brumvik::env
