// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "player.h"

#include "rules.h"
#include "saturate.h"

namespace brumvik {
namespace {

int32_t clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Fills the lowest free slots in one forward scan; true if the whole volley fit.
bool fire_volley(World &world, const Volley &volley, int32_t px, int32_t py) {
    int32_t placed = 0;
    BulletSlots &slots = world.player_bullets;
    for (int32_t i = 0; i < kBulletSlots && placed < volley.count; ++i) {
        if (slots.kind[i] != BRUMVIK_BULLET_FREE) continue;
        const VolleyBullet &v = volley.bullets[placed++];
        slots[i] = Bullet{v.kind, px + v.dx, py + v.dy, v.vx};
    }
    return placed == volley.count;
}

}  // namespace

void move_player_and_shoot(World &world, int32_t keys, int32_t &px, int32_t &py, int32_t speed,
                           int32_t &cooldown, int32_t shot_type) {
    int32_t x = px, y = py;
    if (keys & BRUMVIK_KEY_LEFT) x = sat_sub(x, speed);
    if (keys & BRUMVIK_KEY_RIGHT) x = sat_add(x, speed);
    if (keys & BRUMVIK_KEY_UP) y = sat_sub(y, speed);
    if (keys & BRUMVIK_KEY_DOWN) y = sat_add(y, speed);
    px = clamp(x, kShipMaxX);
    py = clamp(y, kShipMaxY);

    if (cooldown > 0) --cooldown;
    if (world.p_invincible > 0) --world.p_invincible;

    if (!(keys & BRUMVIK_KEY_FIRE) || cooldown != 0) return;
    if (shot_type < 0 || shot_type >= BRUMVIK_WEAPON_COUNT) return;
    const Volley &volley = kVolleys[shot_type];
    if (fire_volley(world, volley, px, py)) cooldown = volley.cooldown;
}

}  // namespace brumvik
