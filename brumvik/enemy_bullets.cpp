#include "frame.h"

#include <cmath>

#include "saturate.h"
#include "slots.h"

namespace brumvik {
namespace {

constexpr double kWobbleFrequency = 0.1;  // radians per tick of wave
constexpr double kWobbleStrength = 1.5;

// The ship's hit box, relative to the player's position.
constexpr int32_t kShipHitLeft = 5, kShipHitRight = 34;  // px + 5 < x <= px + 34
constexpr int32_t kShipHitTop = 2, kShipHitBottom = 17;  // py + 2 < y <= py + 17

}  // namespace

void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives) {
    for_each_slot(enemy_bullets_in_flight(world), [&](int32_t slot) {
        Enemybullet &b = world.enemy_bullets[slot];
        double x = b.x + b.vx, y = b.y + b.vy;  // kept in registers, stored once
        if (b.wave >= 1) {
            b.wave = sat_add(b.wave, 1);
            const double s = std::sin(kWobbleFrequency * b.wave);
            x = x - (s * b.vy) * kWobbleStrength;
            y = y + (s * b.vx) * kWobbleStrength;
        }
        b.x = x;
        b.y = y;
        const int32_t ix = trunc_to_int32(x), iy = trunc_to_int32(y);
        if (ix < 0 || ix > BRUMVIK_FIELD_WIDTH || iy < 0 || iy > BRUMVIK_FIELD_HEIGHT) {
            b.active = 0;
            return;
        }
        if (world.p_invincible == 0 && sat_add(px, kShipHitLeft) < ix &&
            ix <= sat_add(px, kShipHitRight) && sat_add(py, kShipHitTop) < iy &&
            iy <= sat_add(py, kShipHitBottom)) {
            b.active = 0;
            hurt_player(world, lives);
        }
    });
}

}  // namespace brumvik
