// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The records the library keeps and the one struct that holds a whole world.
#ifndef BRUMVIK_STATE_H
#define BRUMVIK_STATE_H

#include <cstdint>

#include "brumvik.h"
#include "random.h"
#include "saturate.h"

namespace brumvik {

constexpr int32_t kBulletSlots = BRUMVIK_MAX_BULLETS;
constexpr int32_t kEnemySlots = BRUMVIK_MAX_ENEMIES;

// One player bullet. kind 0 frees the slot; 1 flies straight; 2 and 3 weave
// as mirror images. There is no vertical velocity: it follows from kind and
// the weapon in use.
struct Bullet {
    int32_t kind;
    int32_t x;
    int32_t y;
    double vx;
};

// One enemy bullet; wave >= 1 makes it wobble, and then serves as its phase.
struct Enemybullet {
    int32_t active;
    double x;
    double y;
    double vx;
    double vy;
    int32_t wave;
};

// The bullet slots (BulletSlots of Bullet records, EnemybulletSlots of
// Enemybullet records) are kept field by field, so that a pass over a field takes
// several slots per vector operation. Indexing gives one slot seen as its
// record: a copy from a const array, references to the fields otherwise.
struct BulletSlots {
    int32_t kind[kBulletSlots];
    int32_t x[kBulletSlots];
    int32_t y[kBulletSlots];
    double vx[kBulletSlots];

    struct Slot {
        int32_t &kind, &x, &y;
        double &vx;
        const Slot &operator=(const Bullet &b) const {
            kind = b.kind;
            x = b.x;
            y = b.y;
            vx = b.vx;
            return *this;
        }
        operator Bullet() const { return Bullet{kind, x, y, vx}; }
    };
    Slot operator[](int32_t i) { return Slot{kind[i], x[i], y[i], vx[i]}; }
    Bullet operator[](int32_t i) const { return Bullet{kind[i], x[i], y[i], vx[i]}; }
};

// Beside the positions, their whole pixels (trunc_to_int32 of each), which
// GetRenderData reports: taken again by whatever moves a bullet, so that a
// frame copies them without converting a slot that has not moved.
struct EnemybulletSlots {
    int32_t active[kBulletSlots];
    int32_t wave[kBulletSlots];
    double x[kBulletSlots];
    double y[kBulletSlots];
    double vx[kBulletSlots];
    double vy[kBulletSlots];
    int32_t pixel_x[kBulletSlots];
    int32_t pixel_y[kBulletSlots];

    // Every slot's whole pixels taken again from its position.
    void show_all() {
        for (int32_t i = 0; i < kBulletSlots; ++i) {
            pixel_x[i] = trunc_to_int32(x[i]);
            pixel_y[i] = trunc_to_int32(y[i]);
        }
    }

    struct Slot {
        int32_t &active;
        double &x, &y, &vx, &vy;
        int32_t &wave;
        int32_t &pixel_x, &pixel_y;
        const Slot &operator=(const Enemybullet &b) const {
            active = b.active;
            x = b.x;
            y = b.y;
            vx = b.vx;
            vy = b.vy;
            wave = b.wave;
            pixel_x = trunc_to_int32(b.x);
            pixel_y = trunc_to_int32(b.y);
            return *this;
        }
        operator Enemybullet() const { return Enemybullet{active, x, y, vx, vy, wave}; }
    };
    Slot operator[](int32_t i) {
        return Slot{active[i], x[i], y[i], vx[i], vy[i], wave[i], pixel_x[i], pixel_y[i]};
    }
    Enemybullet operator[](int32_t i) const {
        return Enemybullet{active[i], x[i], y[i], vx[i], vy[i], wave[i]};
    }
};

}  // namespace brumvik

// Everything the library holds between calls. All zero is the state at load.
struct BrumvikWorld {
    brumvik::BulletSlots player_bullets;
    brumvik::EnemybulletSlots enemy_bullets;
    int32_t move_timers[brumvik::kEnemySlots];  // each enemy slot's tick counter
    int32_t p_invincible;
    brumvik::Random random;
    BrumvikTickEvents events;  // what the last tick did; not part of a save
    // The host's calls since the last tick began, invincible_set kept one
    // above the value set, so that a zeroed world reports none (-1); not part
    // of a save either.
    BrumvikHostActions host_actions;
};

namespace brumvik {

using World = BrumvikWorld;

// The built-in world behind the classic entry points.
extern World classic_world;

// The host's n_enemies as the library uses it: never more than the tick
// counters it has, never negative.
inline int32_t enemy_slots_in_use(int32_t n_enemies) {
    if (n_enemies < 0) return 0;
    return n_enemies > kEnemySlots ? kEnemySlots : n_enemies;
}

// The hash of every value the world holds (BrumvikHashWorld).
uint64_t hash_world(const World &world);

}  // namespace brumvik

#endif
