// The records a game keeps and the one struct that holds a whole world.
#ifndef BRUMVIK_BASELINE_STATE_H
#define BRUMVIK_BASELINE_STATE_H

#include <cstdint>

#include "brumvik.h"
#include "random.h"

namespace brumvik_baseline {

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

// Everything a game holds between calls. All zero is the state at load.
struct World {
    Bullet player_bullets[kBulletSlots];
    Enemybullet enemy_bullets[kBulletSlots];
    int32_t move_timers[kEnemySlots];
    int32_t p_invincible;
    Random random;
};

// The host's n_enemies as the library uses it: never more than the tick
// counters it has, never negative.
inline int32_t enemy_slots_in_use(int32_t n_enemies) {
    if (n_enemies < 0) return 0;
    return n_enemies > kEnemySlots ? kEnemySlots : n_enemies;
}

}  // namespace brumvik_baseline

#endif
