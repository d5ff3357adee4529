// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The feature vector: the ship, every enemy slot and the nearest enemy bullets.
#include <algorithm>
#include <cstring>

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
constexpr float kBound = BRUMVIK_ENV_FEATURE_BOUND;

// Every value is held to -kBound..kBound where it is computed (the same
// comparisons as std::clamp); 0 and 1 need no holding.
float held(float value) { return value < -kBound ? -kBound : (kBound < value ? kBound : value); }
float ratio(int64_t value, float scale) { return held(static_cast<float>(value) / scale); }

template <size_t N> int count_nonzero(const std::array<int32_t, N> &values) {
    static_assert(N % 8 == 0);
    uint32_t zero[8] = {};  // eight counts, that the loop may keep in vector lanes
    for (size_t i = 0; i < N; i += 8)
        for (size_t j = 0; j < 8; ++j) zero[j] += values[i + j] == 0;
    uint32_t zeros = 0;
    for (uint32_t z : zero) zeros += z;
    return static_cast<int>(N - zeros);
}

void write_ship(const game::View &v, int64_t max_ticks, int enemy_bullets, float *out) {
    int enemies = 0;
    for (const Enemy &e : v.enemies) enemies += e.active != 0;
    out[0] = ratio(v.px, BRUMVIK_PLAYER_MAX_X);
    out[1] = ratio(v.py, BRUMVIK_PLAYER_MAX_Y);
    out[2] = ratio(v.cooldown, kCooldownScale);
    for (int w = 0; w < game::kWeapons; ++w) out[3 + w] = v.weapon == w ? 1.0f : 0.0f;
    out[6] = ratio(v.lives, game::kStartLives);
    out[7] = ratio(v.invincible, BRUMVIK_INVINCIBLE_TICKS);
    out[8] = ratio(v.difficulty, kDifficultyScale);
    out[9] = held(static_cast<float>(static_cast<double>(v.tick) / static_cast<double>(max_ticks)));
    out[10] = ratio(enemies, game::kEnemySlots);
    out[11] = ratio(enemy_bullets, game::kBulletSlots);
    out[12] = ratio(count_nonzero(v.pb_kind), game::kBulletSlots);
}

void write_enemies(const game::View &v, float *out) {
    for (const Enemy &e : v.enemies) {
        if (e.active == 0) {
            std::memset(out, 0, BRUMVIK_ENV_ENEMY_FEATURES * sizeof *out);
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

struct Near {
    int64_t distance2;
    int32_t slot;
    bool operator<(const Near &o) const {
        return distance2 != o.distance2 ? distance2 < o.distance2 : slot < o.slot;
    }
};

// Every bullet in flight with its squared distance from the ship's centre, in
// slot order; returns how many. Most slots are free, so eight are tested at once.
int bullets_in_flight(const game::View &v, int64_t cx, int64_t cy, Near *near) {
    int n = 0;
    for (size_t i = 0; i < game::kBulletSlots; i += 8) {
        int32_t any = 0;
        for (size_t j = i; j < i + 8; ++j) any |= v.eb_active[j];
        if (any == 0) continue;
        for (size_t j = i; j < i + 8; ++j) {
            if (v.eb_active[j] == 0) continue;
            int64_t dx = v.eb_x[j] - cx, dy = v.eb_y[j] - cy;
            near[n++] = Near{dx * dx + dy * dy, static_cast<int32_t>(j)};
        }
    }
    return n;
}

// Nearest first; equal distances by slot, so the order never depends on the sort.
// Returns the bullets in flight.
int write_nearest_bullets(const game::View &v, const game::EnemyBullets &previous, float *out) {
    static_assert(game::kBulletSlots % 8 == 0);
    Near near[game::kBulletSlots];
    const int64_t cx = int64_t{v.px} + kShipCentreX, cy = int64_t{v.py} + kShipCentreY;
    const int n = bullets_in_flight(v, cx, cy, near);
    const int shown = std::min(n, BRUMVIK_ENV_NEAREST_BULLETS);
    if (n > shown) std::nth_element(near, near + shown, near + n);
    std::sort(near, near + shown);
    for (int k = 0; k < shown; ++k, out += BRUMVIK_ENV_BULLET_FEATURES) {
        size_t i = static_cast<size_t>(near[k].slot);
        bool moved = previous.active[i] != 0;
        out[0] = 1.0f;
        out[1] = ratio(v.eb_x[i] - cx, BRUMVIK_FIELD_WIDTH);
        out[2] = ratio(v.eb_y[i] - cy, BRUMVIK_FIELD_HEIGHT);
        out[3] = moved ? ratio(int64_t{v.eb_x[i]} - previous.x[i], kBulletMoveScale) : 0.0f;
        out[4] = moved ? ratio(int64_t{v.eb_y[i]} - previous.y[i], kBulletMoveScale) : 0.0f;
    }
    std::memset(out, 0,
                static_cast<size_t>(BRUMVIK_ENV_NEAREST_BULLETS - shown) *
                    BRUMVIK_ENV_BULLET_FEATURES * sizeof *out);
    return n;
}

}  // namespace

void write_features(const game::View &view, const game::EnemyBullets &previous, int64_t max_ticks,
                    float *out) {
    const int enemy_bullets = write_nearest_bullets(
        view, previous,
        out + BRUMVIK_ENV_SHIP_FEATURES + game::kEnemySlots * BRUMVIK_ENV_ENEMY_FEATURES);
    write_ship(view, max_ticks, enemy_bullets, out);
    write_enemies(view, out + BRUMVIK_ENV_SHIP_FEATURES);
}

}  // namespace brumvik::env
