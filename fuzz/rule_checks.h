// The rules a call must follow, written out here a second time from their
// statement and checked against what the call did: a wrong number in the
// library (points, reloads, offsets, lines, speeds) breaks one of these even
// where the library and the plain path share it.
#ifndef BRUMVIK_FUZZ_RULE_CHECKS_H
#define BRUMVIK_FUZZ_RULE_CHECKS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "brumvik.h"
#include "invariants.h"
#include "state.h"

namespace rules {

constexpr int32_t kPointsPerKill = 100;
constexpr int32_t kInvincibleTicks = 60;
constexpr int32_t kMaxX = 760, kMaxY = 570;  // the ship's clamp
constexpr int32_t kFieldWidth = 800, kFieldHeight = 600;
constexpr int32_t kCullLeft = -100, kCullRight = 900, kCullTop = -100, kCullBottom = 700;
// The ship is hit by a bullet at px + 5 < ix <= px + 34, py + 2 < iy <= py + 17, and
// rammed by an enemy at px - 29 <= x <= px + 39, py - 19 <= y <= py + 19.
constexpr int32_t kShotLeft = 5, kShotRight = 34, kShotTop = 2, kShotBottom = 17;
constexpr int32_t kRamLeft = 29, kRamRight = 39, kRamTop = 19, kRamBottom = 19;

struct Volley {
    int32_t count;
    int32_t kind[3], dx[3], dy[3];
    double vx[3];
    int32_t reload;
};
constexpr Volley kVolleys[3] = {
    {3, {1, 1, 1}, {18, 18, 18}, {-10, -10, -10}, {-3.0, 0.0, 3.0}, 12},  // spread
    {2, {2, 3, 0}, {18, 18, 0}, {-10, -10, 0}, {0.0, 0.0, 0.0}, 15},      // weave
    {2, {1, 1, 0}, {8, 28, 0}, {-15, -15, 0}, {0.0, 0.0, 0.0}, 8},        // twin
};

inline int32_t sat(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(),
                      hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
inline int32_t clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

inline bool same_bullet(const brumvik::World &a, const brumvik::World &b, int32_t i) {
    const brumvik::Bullet p = a.player_bullets[i], q = b.player_bullets[i];
    return p.kind == q.kind && p.x == q.x && p.y == q.y &&
           std::memcmp(&p.vx, &q.vx, sizeof p.vx) == 0;
}

inline bool same_enemy_bullets(const brumvik::World &a, const brumvik::World &b) {
    return std::memcmp(&a.enemy_bullets, &b.enemy_bullets, sizeof a.enemy_bullets) == 0;
}

// The ship's input before a MovePlayerAndShoot call and what it was asked.
struct Move {
    int32_t px, py, cooldown;
    int32_t keys, speed, shot_type;
};

// MovePlayerAndShoot predicted exactly: the ship moved and clamped, the
// cooldown counted down or reloaded to its weapon's value after a complete
// volley, the volley's bullets in the lowest free slots at their offsets,
// only with fire held; nothing else changed.
inline void check_move(const brumvik::World &before, const Move &m, const brumvik::World &after,
                       int32_t px, int32_t py, int32_t cooldown) {
    int32_t x = m.px, y = m.py;
    if (m.keys & BRUMVIK_KEY_LEFT) x = sat(int64_t{x} - m.speed);
    if (m.keys & BRUMVIK_KEY_RIGHT) x = sat(int64_t{x} + m.speed);
    if (m.keys & BRUMVIK_KEY_UP) y = sat(int64_t{y} - m.speed);
    if (m.keys & BRUMVIK_KEY_DOWN) y = sat(int64_t{y} + m.speed);
    x = clamp(x, kMaxX);
    y = clamp(y, kMaxY);
    EXPECT(px == x && py == y);
    const int32_t counted = m.cooldown > 0 ? m.cooldown - 1 : m.cooldown;
    EXPECT(after.p_invincible ==
           (before.p_invincible > 0 ? before.p_invincible - 1 : before.p_invincible));

    const bool fires =
        (m.keys & BRUMVIK_KEY_FIRE) && counted == 0 && m.shot_type >= 0 && m.shot_type <= 2;
    int32_t placed = 0;
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        if (fires && placed < kVolleys[m.shot_type].count && before.player_bullets.kind[i] == 0) {
            const Volley &v = kVolleys[m.shot_type];
            const brumvik::Bullet b = after.player_bullets[i];
            EXPECT(b.kind == v.kind[placed] && b.x == x + v.dx[placed] && b.y == y + v.dy[placed] &&
                   b.vx == v.vx[placed]);
            ++placed;
        } else {
            EXPECT(same_bullet(before, after, i));
        }
    }
    const bool whole = fires && placed == kVolleys[m.shot_type].count;
    EXPECT(cooldown == (whole ? kVolleys[m.shot_type].reload : counted));
    EXPECT(same_enemy_bullets(before, after));
    EXPECT(std::memcmp(before.move_timers, after.move_timers, sizeof before.move_timers) == 0);
}

inline bool inside_cull_box(const Enemy &e) {
    return e.x >= kCullLeft && e.x <= kCullRight && e.y >= kCullTop && e.y <= kCullBottom;
}

inline int32_t reload_ticks(int32_t difficulty) {
    const int32_t r = sat(80 - int64_t{10} * difficulty);
    return r < 30 ? 30 : r;
}

// An enemy bullet's speed is the base speed, or one of the patterns' changes of it.
inline bool shot_speed(double speed, int32_t difficulty, int32_t wave) {
    const double s = difficulty * 0.5 + 8.0;
    const double speeds[] = {s, s * 1.2, s + 0.8, s * 0.8, s * 0.5};
    for (int k = 0; k < 5; ++k) {
        const double v = std::fabs(speeds[k]);
        if ((wave == 1) != (k == 4)) continue;  // only the slow bullet weaves
        if (std::fabs(speed - v) <= 1e-9 * (1.0 + v)) return true;
    }
    return false;
}

// What a tick asked for, and the host's counters and enemies before it.
struct Tick {
    const Enemy *enemies;  // before
    int32_t n, difficulty, px, py, score, lives, shot_type;
};

// UpdateGameObjects against its rules, after the fact: the score rises by
// exactly 100 (saturated) per kill, a life is lost only when vulnerable and
// then leaves 60 ticks of invulnerability, by a bullet or an enemy inside its
// box around the ship (as the tick's events report it), enemies that took their turn lie
// within the cull lines or were culled, tick counters count, shot timers
// count down or reload, bullets fly by their steps and stay in the field, and
// every new enemy bullet flies at one of the shot speeds.
inline void check_tick(const brumvik::World &before, const Tick &t, const brumvik::World &after,
                       const Enemy *enemies, int32_t score, int32_t lives) {
    BrumvikTickEvents events;
    BrumvikGetTickEvents(&after, &events);
    const int32_t n = brumvik::enemy_slots_in_use(t.n);

    // Lives and invulnerability.
    bool hit = false;
    if (before.p_invincible > 0) {
        EXPECT(after.p_invincible == before.p_invincible && lives == t.lives);
    } else {
        EXPECT(after.p_invincible == 0 || after.p_invincible == kInvincibleTicks);
        hit = after.p_invincible == kInvincibleTicks;
        EXPECT(lives == (hit ? sat(int64_t{t.lives} - 1) : t.lives));
    }
    EXPECT(hit == (events.ship_hit != BRUMVIK_SHIP_UNHURT));
    const int64_t hx = events.ship_hit_x, hy = events.ship_hit_y;
    if (events.ship_hit == BRUMVIK_SHIP_HIT_BY_BULLET) {
        EXPECT(events.ship_hit_by >= 0 && events.ship_hit_by < BRUMVIK_MAX_BULLETS);
        EXPECT(before.enemy_bullets.active[events.ship_hit_by] == 1);  // (the slot may be refilled)
        EXPECT(hx > int64_t{t.px} + kShotLeft && hx <= int64_t{t.px} + kShotRight &&
               hy > int64_t{t.py} + kShotTop && hy <= int64_t{t.py} + kShotBottom);
    } else if (events.ship_hit == BRUMVIK_SHIP_HIT_BY_ENEMY) {
        EXPECT(events.ship_hit_by >= 0 && events.ship_hit_by < brumvik::enemy_slots_in_use(t.n));
        EXPECT(t.enemies[events.ship_hit_by].active != 0 &&
               enemies[events.ship_hit_by].active == 0);
        EXPECT(hx >= int64_t{t.px} - kRamLeft && hx <= int64_t{t.px} + kRamRight &&
               hy >= int64_t{t.py} - kRamTop && hy <= int64_t{t.py} + kRamBottom);
    }

    // Score: every enemy hit in the field by a bullet (or the one that rammed).
    int32_t vanished = 0;
    for (int32_t j = 0; j < n; ++j)
        if (t.enemies[j].active == 1 && enemies[j].active == 0 && inside_cull_box(enemies[j]))
            ++vanished;
    const int32_t all_kills = sat(t.score + int64_t{kPointsPerKill} * vanished);
    const int32_t but_a_ram = sat(t.score + int64_t{kPointsPerKill} * (vanished - 1));
    EXPECT(score == all_kills || (hit && vanished > 0 && score == but_a_ram));

    // Each enemy's turn.
    for (int32_t j = 0; j < n; ++j) {
        const Enemy &was = t.enemies[j], &now = enemies[j];
        const int32_t timer = before.move_timers[j], timer_now = after.move_timers[j];
        if (was.active == 0) {
            EXPECT(std::memcmp(&was, &now, sizeof was) == 0 && timer_now == timer);
            continue;
        }
        const bool skipped = was.active == 1 && now.active == 0 && timer_now == timer &&
                             std::memcmp(&was.x, &now.x, sizeof(Enemy) - sizeof was.active) == 0;
        if (skipped) continue;  // destroyed by a bullet before its turn
        if (now.active != 0) {
            EXPECT(inside_cull_box(now));
            EXPECT(timer_now == sat(int64_t{timer} + 1));
        } else {
            EXPECT(timer_now == (inside_cull_box(now) ? sat(int64_t{timer} + 1) : 0));
        }
        const int32_t counted = sat(int64_t{was.shot_timer} - 1);
        EXPECT(now.shot_timer == was.shot_timer || (counted >= 1 && now.shot_timer == counted) ||
               (counted <= 0 && now.shot_timer == reload_ticks(t.difficulty)));
    }
    for (int32_t j = n; j < BRUMVIK_MAX_ENEMIES; ++j)
        EXPECT(after.move_timers[j] == before.move_timers[j]);

    // Player bullets: up by their step, across by their vx and weave; in the field.
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Bullet b = before.player_bullets[i], a = after.player_bullets[i];
        if (b.kind == 0) {
            EXPECT(same_bullet(before, after, i));
            continue;
        }
        if (a.kind == 0) continue;  // removed or spent on a hit
        EXPECT(a.kind == b.kind && a.vx == b.vx);
        const int32_t climb = b.kind == 1 && t.shot_type == 2 ? 15 : 10;
        EXPECT(a.y == b.y - climb);
        int32_t weave = 0;
        if (b.kind > 1) weave = static_cast<int32_t>(8.0 * std::cos(0.05 * a.y));
        EXPECT(a.x == b.x + static_cast<int32_t>(b.vx) + (b.kind == 3 ? -weave : weave));
        EXPECT(a.x >= 0 && a.x <= kFieldWidth && a.y >= 0 && a.y <= kFieldHeight);
    }

    // Enemy bullets: those that flew stay in the field; new ones, no more than
    // the tick fired, fly at a shot speed.
    int32_t placed = 0;
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Enemybullet b = before.enemy_bullets[i], a = after.enemy_bullets[i];
        if (a.active == 0) continue;
        const bool flew =
            b.active == 1 && a.vx == b.vx && a.vy == b.vy &&
            (b.wave >= 1 ? a.wave == b.wave + 1
                         : a.wave == b.wave && a.x == b.x + b.vx && a.y == b.y + b.vy);
        const bool in_field =
            a.x > -1.0 && a.x < kFieldWidth + 1.0 && a.y > -1.0 && a.y < kFieldHeight + 1.0;
        if (flew && in_field) continue;
        // Placed in this tick, and not flown yet (a bullet placed where one that
        // flew off the field would have been looks as if it flew).
        EXPECT(!flew || events.enemy_bullets_fired > 0);
        EXPECT(++placed <= events.enemy_bullets_fired || flew);
        EXPECT(a.wave == 0 || a.wave == 1);
        EXPECT(shot_speed(std::hypot(a.vx, a.vy), t.difficulty, a.wave));
    }
}

}  // namespace rules

#endif
