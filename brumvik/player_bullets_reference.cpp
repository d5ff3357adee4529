// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Player bullets, plainly: each bullet flies, then each hits the first enemy
// whose box holds it.
#include "events.h"
#include "player_bullets.h"
#include "reference.h"
#include "rules.h"
#include "saturate.h"

namespace brumvik::reference {

void fly_player_bullets(World &world, int32_t shot_type) {
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const BulletSlots::Slot b = world.player_bullets[i];
        if (b.kind <= 0) continue;
        b.x += trunc_to_int32(b.vx);
        b.y -= (b.kind == BRUMVIK_BULLET_PLAIN && shot_type == BRUMVIK_WEAPON_TWIN) ? kTwinPlainStep
                                                                                    : kBulletStep;
        if (b.kind == BRUMVIK_BULLET_WEAVE_LEFT || b.kind == BRUMVIK_BULLET_WEAVE_RIGHT) {
            const int32_t w = compute_weave_step(b.y);
            b.x += b.kind == BRUMVIK_BULLET_WEAVE_LEFT ? w : -w;
        }
        if (b.y < 0 || b.x < 0 || b.x > BRUMVIK_FIELD_WIDTH) b.kind = BRUMVIK_BULLET_FREE;
    }
}

void hit_enemies(World &world, Enemy *enemies, int32_t n_enemies, int32_t &score) {
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const BulletSlots::Slot b = world.player_bullets[i];
        if (b.kind <= 0) continue;
        for (int32_t j = 0; j < n_enemies; ++j) {
            Enemy &e = enemies[j];
            if (e.active != 1) continue;
            if (sat_sub(e.x, kEnemyHitLeft) <= b.x && b.x <= sat_add(e.x, kEnemyHitRight) &&
                e.y < b.y && b.y <= sat_add(e.y, kEnemyHitBottom)) {
                e.active = 0;
                score = sat_add(score, kScorePerEnemy);
                note_gone(world.events, j, BRUMVIK_GONE_DESTROYED, i, b.x, b.y);
                b.kind = 0;
                break;
            }
        }
    }
}

}  // namespace brumvik::reference
