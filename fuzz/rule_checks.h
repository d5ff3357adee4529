// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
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

#include "../tests/support/reference_random.h"
#include "brumvik.h"
#include "invariants.h"
#include "maths.h"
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

// ---- Rules both the fast and the plain path share ---------------------------
// Stated again here, so that a slip in code or a number both paths take
// (fire, patterns, boxes, the random source) breaks a check: comparing the
// two paths cannot see it.

// An enemy's hit box: a player bullet at ex - 7 <= x <= ex + 37, ey < y <= ey + 19.
constexpr int64_t kHitLeft = 7, kHitRight = 37, kHitBottom = 19;

inline bool in_hit_box(const Enemy &e, int64_t x, int64_t y) {
    return int64_t{e.x} - kHitLeft <= x && x <= int64_t{e.x} + kHitRight && e.y < y &&
           y <= int64_t{e.y} + kHitBottom;
}

// Whether enemy j was destroyed by a bullet before its turn: gone, with its
// record and tick counter as they were.
inline bool destroyed_before_its_turn(const brumvik::World &before, const Tick &t,
                                      const brumvik::World &after, const Enemy *enemies,
                                      int32_t j) {
    const Enemy &was = t.enemies[j], &now = enemies[j];
    return was.active == 1 && now.active == 0 && after.move_timers[j] == before.move_timers[j] &&
           std::memcmp(&was.x, &now.x, sizeof(Enemy) - sizeof was.active) == 0;
}

// Each player bullet flies, then hits the first enemy (active exactly 1, in
// slot order) whose box holds it, which is destroyed: an enemy is destroyed
// if and only if a bullet lies in its box, and a bullet is spent if and only
// if it hit.
// Sets destroyed[j] for the enemies the bullets destroyed, as the rule says.
inline void check_hits(const brumvik::World &before, const Tick &t, const brumvik::World &after,
                       const Enemy *enemies, bool (&destroyed)[BRUMVIK_MAX_ENEMIES]) {
    const int32_t n = brumvik::enemy_slots_in_use(t.n);
    bool standing[BRUMVIK_MAX_ENEMIES] = {};
    for (int32_t j = 0; j < n; ++j) standing[j] = t.enemies[j].active == 1;
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Bullet b = before.player_bullets[i];
        if (b.kind <= 0) continue;
        const int32_t y = b.y - (b.kind == 1 && t.shot_type == 2 ? 15 : 10);
        int32_t weave = 0;
        if (b.kind > 1) weave = static_cast<int32_t>(8.0 * brumvik::maths::cos(0.05 * y));
        const int32_t x = b.x + static_cast<int32_t>(b.vx) + (b.kind == 3 ? -weave : weave);
        if (y < 0 || x < 0 || x > kFieldWidth) {
            EXPECT(after.player_bullets.kind[i] == 0);
            continue;
        }
        bool hit = false;
        for (int32_t j = 0; j < n && !hit; ++j) {
            if (standing[j] && in_hit_box(t.enemies[j], x, y)) {
                standing[j] = false;
                destroyed[j] = hit = true;
            }
        }
        EXPECT((after.player_bullets.kind[i] == 0) == hit);
    }
    for (int32_t j = 0; j < n; ++j) {
        const bool gone_untouched = destroyed_before_its_turn(before, t, after, enemies, j);
        // Looking untouched otherwise takes a counter stuck at its top or a cull.
        EXPECT(destroyed[j] ? gone_untouched
                            : (!gone_untouched || before.move_timers[j] == INT32_MAX ||
                               before.move_timers[j] == 0));
    }
}

// Where an enemy stood when it met the ship and fired: after its pattern or
// evasion, before its velocity moved it (false if that cannot be told).
inline bool turn_position(const Enemy &now, int64_t &x, int64_t &y) {
    constexpr int64_t kFar = int64_t{1} << 30;
    x = int64_t{now.x} - now.vx / 100;
    y = int64_t{now.y} - now.vy / 100;
    return x > -kFar && x < kFar && y > -kFar && y < kFar;
}

// Contact: while the ship is vulnerable, the first enemy in slot order to
// stand at px - 29 <= x <= px + 39, py - 19 <= y <= py + 19 after its move
// rams it; with none, no ram.
inline void check_contact(const brumvik::World &before, const Tick &t, const Enemy *enemies,
                          const bool (&destroyed)[BRUMVIK_MAX_ENEMIES],
                          const BrumvikTickEvents &events) {
    if (before.p_invincible != 0 || events.ship_hit == BRUMVIK_SHIP_HIT_BY_BULLET) return;
    if (t.px < -(1 << 29) || t.px > (1 << 29) || t.py < -(1 << 29) || t.py > (1 << 29)) return;
    const int32_t n = brumvik::enemy_slots_in_use(t.n);
    for (int32_t j = 0; j < n; ++j) {
        if (t.enemies[j].active == 0 || destroyed[j]) continue;
        int64_t x, y;
        if (!turn_position(enemies[j], x, y)) return;
        if (x >= t.px - kRamLeft && x <= t.px + kRamRight && y >= t.py - kRamTop &&
            y <= t.py + kRamBottom) {
            EXPECT(events.ship_hit == BRUMVIK_SHIP_HIT_BY_ENEMY && events.ship_hit_by == j);
            return;
        }
    }
    EXPECT(events.ship_hit == BRUMVIK_SHIP_UNHURT);
}

// Bullet k of a shot: heading, speed and start by shot pattern, from the
// muzzle (ex + 13, ey + 20) toward the ship's middle (px + 18, py + 10).
constexpr int32_t kShotBullets[8] = {8, 1, 2, 3, 5, 3, 4, 1};

inline brumvik::Enemybullet expected_bullet(int32_t pattern, int32_t k, double mx, double my,
                                            double theta, double s) {
    double a = theta, v = s, x = mx, y = my;
    switch (pattern) {
        case 0: a = theta + k * 0.7853981633974475; break;   // ring of 8
        case 1: v = s * 1.2; break;                          // one fast bullet
        case 2: a = theta + (k == 0 ? -0.12 : 0.12); break;  // pair
        case 3: a = theta + (k - 1) * 0.25; break;           // three
        case 4: a = theta + (k - 1) * 0.35; break;           // fan of five
        case 5: {                                            // a file behind the muzzle
            v = s + 0.8;
            double sine, cosine;
            brumvik::maths::sincos(theta, &sine, &cosine);
            x = mx - (40.0 * k) * cosine;
            y = my - (40.0 * k) * sine;
            break;
        }
        case 6:  // cross
            a = k * 1.570796326794895;
            v = s * 0.8;
            break;
        default: v = s * 0.5; break;  // slow and weaving
    }
    double sine, cosine;
    brumvik::maths::sincos(a, &sine, &cosine);
    brumvik::Enemybullet b{};
    b.active = 1;
    b.x = x;
    b.y = y;
    b.vx = cosine * v;
    b.vy = sine * v;
    b.wave = pattern == 7 ? 1 : 0;
    return b;
}

// Enemies fire in slot order into the lowest free slots: every new bullet
// against its shooter's pattern, bullet by bullet, and a shot that finds too
// few free slots cut short. Skipped where a new bullet cannot be told from
// one that flew.
inline void check_new_bullets(const brumvik::World &before, const Tick &t,
                              const brumvik::World &after, const Enemy *enemies,
                              const bool (&destroyed)[BRUMVIK_MAX_ENEMIES],
                              const BrumvikTickEvents &events) {
    int32_t fresh[BRUMVIK_MAX_BULLETS], fresh_count = 0, free_count = 0;
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Enemybullet b = before.enemy_bullets[i], a = after.enemy_bullets[i];
        const bool flew =
            b.active == 1 && a.active == 1 && a.vx == b.vx && a.vy == b.vy &&
            (b.wave >= 1 ? a.wave == b.wave + 1
                         : a.wave == b.wave && a.x == b.x + b.vx && a.y == b.y + b.vy);
        if (a.active == 1 && !flew) fresh[fresh_count++] = i;
        if (!flew) ++free_count;
    }
    if (fresh_count != events.enemy_bullets_fired) return;  // one looks as if it flew
    if (t.px < -(1 << 29) || t.px > (1 << 29) || t.py < -(1 << 29) || t.py > (1 << 29)) return;
    const double s = t.difficulty * 0.5 + 8.0;
    const int32_t n = brumvik::enemy_slots_in_use(t.n);
    int32_t next = 0, left = free_count;
    for (int32_t j = 0; j < n; ++j) {
        const Enemy &was = t.enemies[j], &now = enemies[j];
        if (was.active == 0 || destroyed[j]) continue;
        if (now.move_pattern <= 0 || sat(int64_t{was.shot_timer} - 1) >= 1) continue;
        if (now.shot_pattern < 0 || now.shot_pattern > 7) continue;
        int64_t ex, ey;
        if (!turn_position(now, ex, ey)) return;
        const double mx = static_cast<double>(ex + 13), my = static_cast<double>(ey + 20);
        const double theta = brumvik::maths::atan2((t.py + 10) - my, (t.px + 18) - mx);
        const int32_t count = kShotBullets[now.shot_pattern];
        const int32_t placed = count < left ? count : left;
        left -= placed;
        for (int32_t k = 0; k < placed; ++k) {
            EXPECT(next < fresh_count);
            if (next >= fresh_count) return;
            const brumvik::Enemybullet want =
                expected_bullet(now.shot_pattern, k, mx, my, theta, s);
            const brumvik::Enemybullet got = after.enemy_bullets[fresh[next++]];
            EXPECT(std::memcmp(&got.vx, &want.vx, sizeof want.vx) == 0 &&
                   std::memcmp(&got.vy, &want.vy, sizeof want.vy) == 0 && got.wave == want.wave);
            // A new bullet sits at its start until the next tick flies it.
            EXPECT(got.x == want.x && got.y == want.y);
        }
    }
    EXPECT(next == fresh_count);
}

// Evasion. An enemy with a profile (ai_type != 0) feels threatened by a
// player bullet's sensing point, 12 px above it, that lies below the enemy
// and within 100 px (160 px for profile 3); it then draws its profile's
// candidate moves, two doubles each, across first: (u - 0.5) x 12 and
// (u - 0.5) x 6. Each is rated: 6000 off per sensing point closer than
// 35 px, plus 5 x the distance to the nearest (if any), 1500 off per other
// enemy closer than 50 px, then the profile's pull; the first rated strictly
// above all earlier ones (and -1e10) wins, and the new velocity is 0.75 of
// the old plus a quarter of the winner, in hundredths of a pixel.
inline int32_t candidates_of(int32_t profile) {
    constexpr int32_t kByProfile[8] = {6, 3, 8, 24, 5, 8, 3, 15};
    return profile >= 1 && profile <= 7 ? kByProfile[profile] : kByProfile[0];
}

inline bool threatened(const brumvik::World &after, const Enemy &e) {
    const double radius_squared = e.ai_type == 3 ? 160.0 * 160.0 : 100.0 * 100.0;
    for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        const brumvik::Bullet b = after.player_bullets[i];
        if (b.kind <= 0) continue;
        const double by = b.y - 12.0;
        const double dx = sat(int64_t{e.x} - b.x), dy = e.y - by;
        if (dx * dx + dy * dy < radius_squared && by > e.y) return true;
    }
    return false;
}

inline double profile_pull(int32_t profile, double rating, double cx, double cy, double m,
                           int32_t t, int32_t px, int32_t py) {
    const double to_player = std::fabs(cx - static_cast<double>(px));
    switch (profile) {
        case 1: return rating + 0.5 * cy;
        case 2: return (rating - 5.0 * to_player) + cy;
        case 3: return (rating - std::fabs(cx - 320.0)) - std::fabs(cy - 100.0);
        case 4: return m > 50.0 ? (rating - 2.0 * to_player) + 0.5 * cy : rating - 0.2 * to_player;
        case 5: return (rating - 3.0 * to_player) - 3.0 * std::fabs(cy - sat(int64_t{py} - 150));
        case 6: return (rating - 10.0 * to_player) + 2.0 * cy;
        case 7:
            if (t % 300 > 199)
                return (rating - 8.0 * to_player) - 12.0 * std::fabs(cy - sat(int64_t{py} - 80));
            return m > 60.0 ? (rating - 4.0 * to_player) - 8.0 * std::fabs(cy - 120.0)
                            : (rating - to_player) - 5.0 * std::fabs(cy - 100.0);
        default: return rating;
    }
}

// The velocity an evading enemy takes, its draws made on `model`. `others`
// are the enemies as they stand at its turn (earlier slots have had theirs).
inline void evaded_velocity(reference::Xoshiro256 &model, const brumvik::World &after,
                            const Enemy &e, const Enemy *others, int32_t n, int32_t slot, int32_t t,
                            int32_t px, int32_t py, int32_t &vx, int32_t &vy) {
    const int32_t count = candidates_of(e.ai_type);
    double dxs[30], dys[30];
    for (int32_t k = 0; k < count; ++k) {
        dxs[k] = (model.next_double() - 0.5) * 12.0;
        dys[k] = (model.next_double() - 0.5) * 6.0;
    }
    double best = -1e10, bdx = 0.0, bdy = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        const double cx = e.x + dxs[k], cy = e.y + dys[k];
        double rating = 0.0, m = 9999.0;
        for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
            const brumvik::Bullet b = after.player_bullets[i];
            if (b.kind <= 0) continue;
            const double ddx = cx - b.x, ddy = cy - (b.y - 12.0);
            const double d = std::sqrt(ddx * ddx + ddy * ddy);
            if (d < 35.0) rating -= 6000.0;
            if (d < m) m = d;
        }
        if (m < 9999.0) rating += 5.0 * m;
        for (int32_t j = 0; j < n; ++j) {
            if (j == slot || others[j].active == 0) continue;
            const double ddx = cx - others[j].x, ddy = cy - others[j].y;
            if (std::sqrt(ddx * ddx + ddy * ddy) < 50.0) rating -= 1500.0;
        }
        rating = profile_pull(e.ai_type, rating, cx, cy, m, t, px, py);
        if (rating > best) {
            best = rating;
            bdx = dxs[k];
            bdy = dys[k];
        }
    }
    vx = static_cast<int32_t>(0.75 * e.vx + (bdx * 0.25) * 100.0);
    vy = static_cast<int32_t>(0.75 * e.vy + (bdy * 0.25) * 100.0);
}

// The random source: only evasion and teleports (pattern 16, every 60th
// tick of its counter: x = trunc(r1 x 560) + 40, then y = trunc(r2 x 200) +
// 40, in double) draw. Every tick's draws are replayed, enemy by enemy in
// slot order, on an independent generator, which must end where the world's
// did; each evading enemy's velocity and each jump are checked on the way.
inline void check_draws(const brumvik::World &before, const Tick &t, const brumvik::World &after,
                        const Enemy *enemies, const bool (&destroyed)[BRUMVIK_MAX_ENEMIES]) {
    if (before.random.seeded == 0) return;
    if (t.px < -(1 << 29) || t.px > (1 << 29) || t.py < -(1 << 29) || t.py > (1 << 29)) return;
    const int32_t n = brumvik::enemy_slots_in_use(t.n);
    reference::Xoshiro256 model = reference::Xoshiro256::from(before.random);
    Enemy standing[BRUMVIK_MAX_ENEMIES];
    for (int32_t j = 0; j < n; ++j) {
        standing[j] = t.enemies[j];
        if (destroyed[j]) standing[j].active = 0;
    }
    for (int32_t j = 0; j < n; ++j) {
        const Enemy &was = t.enemies[j], &now = enemies[j];
        if (was.active == 0 || destroyed[j]) continue;
        const int32_t timer = sat(int64_t{before.move_timers[j]} + 1);
        if (was.ai_type != 0 && threatened(after, was)) {
            int32_t vx, vy;
            evaded_velocity(model, after, was, standing, n, j, timer, t.px, t.py, vx, vy);
            EXPECT(now.vx == vx && now.vy == vy);
        } else if (was.move_pattern == 16 && timer % 60 == 0) {
            const double r1 = model.next_float(), r2 = model.next_float();
            EXPECT(now.x == static_cast<int32_t>(r1 * 560.0) + 40 &&
                   now.y == static_cast<int32_t>(r2 * 200.0) + 40 && now.vx == 0 && now.vy == 0);
        }
        standing[j] = now;  // as the later enemies meet it
    }
    EXPECT(model.same_state(after.random));
}

// Seeding: the four words of xoshiro256** from splitmix64 of the seed.
inline void check_seeded(uint64_t seed, const brumvik::World &after) {
    const reference::Xoshiro256 model = reference::Xoshiro256::seeded_with(seed);
    EXPECT(model.same_state(after.random) && after.random.seeded == 1);
}

inline void check_shared_rules(const brumvik::World &before, const Tick &t,
                               const brumvik::World &after, const Enemy *enemies) {
    BrumvikTickEvents events;
    BrumvikGetTickEvents(&after, &events);
    bool destroyed[BRUMVIK_MAX_ENEMIES] = {};
    check_hits(before, t, after, enemies, destroyed);
    check_contact(before, t, enemies, destroyed, events);
    check_new_bullets(before, t, after, enemies, destroyed, events);
    check_draws(before, t, after, enemies, destroyed);
}

}  // namespace rules

#endif
