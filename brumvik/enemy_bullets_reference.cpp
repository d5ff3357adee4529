// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Enemy bullets, plainly: each bullet steps (wobbling if it is wavy), leaves
// the field, or hits the vulnerable ship.
#include "enemy_bullets.h"
#include "player.h"
#include "reference.h"
#include "rules.h"
#include "saturate.h"

namespace brumvik::reference {

void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives) {
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const EnemybulletSlots::Slot b = world.enemy_bullets[i];
        if (b.active != 1) continue;
        if (b.wave >= 1) {
            b.wave = sat_add(b.wave, 1);
            const double s = compute_wobble(b.wave);
            const double x = (b.x + b.vx) - (s * b.vy) * kWobbleStrength;
            const double y = (b.y + b.vy) + (s * b.vx) * kWobbleStrength;
            b.x = x;
            b.y = y;
        } else {
            b.x = b.x + b.vx;
            b.y = b.y + b.vy;
        }
        const int32_t ix = trunc_to_int32(b.x), iy = trunc_to_int32(b.y);
        b.pixel_x = ix;
        b.pixel_y = iy;
        if (ix < 0 || ix > BRUMVIK_FIELD_WIDTH || iy < 0 || iy > BRUMVIK_FIELD_HEIGHT) {
            b.active = 0;
            continue;
        }
        if (world.p_invincible == 0 && sat_add(px, kShipHitLeft) < ix &&
            ix <= sat_add(px, kShipHitRight) && sat_add(py, kShipHitTop) < iy &&
            iy <= sat_add(py, kShipHitBottom)) {
            b.active = 0;
            hurt_player(world, lives, BRUMVIK_SHIP_HIT_BY_BULLET, i, ix, iy);
        }
    }
}

}  // namespace brumvik::reference
