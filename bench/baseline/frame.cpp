#include "frame.h"

#include <cmath>

#include "evasion.h"
#include "fire.h"
#include "patterns.h"
#include "maths.h"
#include "saturate.h"

namespace brumvik_baseline {
namespace {

// Player bullets.
constexpr int32_t kBulletStep = 10;
constexpr int32_t kTwinPlainStep = 15;  // plain bullets while the twin gun is in hand
constexpr double kWeaveAmplitude = 8.0;
constexpr double kWeaveFrequency = 0.05;  // radians per pixel climbed

// Enemy bullets.
constexpr double kWobbleFrequency = 0.1;  // radians per tick of wave
constexpr double kWobbleStrength = 1.5;

// Hit boxes, relative to the reference points.
constexpr int32_t kShipHitLeft = 5, kShipHitRight = 34;  // px + 5 < x <= px + 34
constexpr int32_t kShipHitTop = 2, kShipHitBottom = 17;  // py + 2 < y <= py + 17
constexpr int32_t kEnemyHitLeft = 7, kEnemyHitRight = 37;  // ex - 7 <= x <= ex + 37
constexpr int32_t kEnemyHitBottom = 19;                    // ey < y <= ey + 19
constexpr int32_t kContactLeft = 29, kContactRight = 39;   // px - 29 <= ex <= px + 39
constexpr int32_t kContactVertical = 19;                   // py - 19 <= ey <= py + 19

// Enemies beyond these bounds leave the game.
constexpr int32_t kCullMinX = -100, kCullMaxX = 900;
constexpr int32_t kCullMinY = -100, kCullMaxY = 700;

constexpr int32_t kScorePerEnemy = 100;

void hurt_player(World &world, int32_t &lives) {
    lives = sat_sub(lives, 1);
    world.p_invincible = BRUMVIK_INVINCIBLE_TICKS;
}

bool touches_player(const Enemy &e, int32_t px, int32_t py) {
    return sat_sub(px, kContactLeft) <= e.x && e.x <= sat_add(px, kContactRight) &&
           sat_sub(py, kContactVertical) <= e.y && e.y <= sat_add(py, kContactVertical);
}

bool outside_play(const Enemy &e) {
    return e.x < kCullMinX || e.x > kCullMaxX || e.y < kCullMinY || e.y > kCullMaxY;
}

}  // namespace

void fly_player_bullets(World &world, int32_t shot_type) {
    for (Bullet &b : world.player_bullets) {
        if (b.kind <= 0) continue;
        b.x += trunc_to_int32(b.vx);
        b.y -= (b.kind == 1 && shot_type == BRUMVIK_WEAPON_TWIN) ? kTwinPlainStep : kBulletStep;
        if (b.kind == 2 || b.kind == 3) {
            const int32_t w = trunc_to_int32(kWeaveAmplitude * brumvik::maths::cos(kWeaveFrequency * b.y));
            b.x += b.kind == 2 ? w : -w;
        }
        if (b.y < 0 || b.x < 0 || b.x > BRUMVIK_FIELD_WIDTH) b.kind = 0;
    }
}

void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives) {
    for (Enemybullet &b : world.enemy_bullets) {
        if (b.active != 1) continue;
        if (b.wave >= 1) {
            b.wave = sat_add(b.wave, 1);
            const double s = brumvik::maths::sin(kWobbleFrequency * b.wave);
            const double x = (b.x + b.vx) - (s * b.vy) * kWobbleStrength;
            const double y = (b.y + b.vy) + (s * b.vx) * kWobbleStrength;
            b.x = x;
            b.y = y;
        } else {
            b.x = b.x + b.vx;
            b.y = b.y + b.vy;
        }
        const int32_t ix = trunc_to_int32(b.x), iy = trunc_to_int32(b.y);
        if (ix < 0 || ix > BRUMVIK_FIELD_WIDTH || iy < 0 || iy > BRUMVIK_FIELD_HEIGHT) {
            b.active = 0;
            continue;
        }
        if (world.p_invincible == 0 && sat_add(px, kShipHitLeft) < ix &&
            ix <= sat_add(px, kShipHitRight) && sat_add(py, kShipHitTop) < iy &&
            iy <= sat_add(py, kShipHitBottom)) {
            b.active = 0;
            hurt_player(world, lives);
        }
    }
}

void hit_enemies(World &world, Enemy *enemies, int32_t n_enemies, int32_t &score) {
    for (Bullet &b : world.player_bullets) {
        if (b.kind <= 0) continue;
        for (int32_t j = 0; j < n_enemies; ++j) {
            Enemy &e = enemies[j];
            if (e.active != 1) continue;
            if (sat_sub(e.x, kEnemyHitLeft) <= b.x && b.x <= sat_add(e.x, kEnemyHitRight) &&
                e.y < b.y && b.y <= sat_add(e.y, kEnemyHitBottom)) {
                e.active = 0;
                score = sat_add(score, kScorePerEnemy);
                b.kind = 0;
                break;
            }
        }
    }
}

void run_enemy_turn(World &world, const TickInput &in, int32_t slot, int32_t &lives) {
    Enemy &e = in.enemies[slot];
    const int32_t t = world.move_timers[slot] = sat_add(world.move_timers[slot], 1);

    if (e.ai_type != 0 && senses_threat(world, e)) {
        evade(world, in.enemies, in.n_enemies, slot, t, in.px, in.py);
    } else {
        move_by_pattern(world.random, e, t, in.px, in.py);
    }

    if (world.p_invincible == 0 && touches_player(e, in.px, in.py)) {
        e.active = 0;
        hurt_player(world, lives);
    }

    shot_step(world, e, in.px, in.py, in.difficulty);

    e.x = sat_add(e.x, e.vx / 100);
    e.y = sat_add(e.y, e.vy / 100);

    if (outside_play(e)) {
        e.active = 0;
        world.move_timers[slot] = 0;
    }
}

void update_game_objects(World &world, const TickInput &in, int32_t &score, int32_t &lives) {
    fly_player_bullets(world, in.shot_type);
    fly_enemy_bullets(world, in.px, in.py, lives);
    hit_enemies(world, in.enemies, in.n_enemies, score);
    for (int32_t slot = 0; slot < in.n_enemies; ++slot) {
        if (in.enemies[slot].active != 0) run_enemy_turn(world, in, slot, lives);
    }
}

}  // namespace brumvik_baseline
