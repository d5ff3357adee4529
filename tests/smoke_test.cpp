// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include "brumvik.h"

TEST(Smoke, SpawnTickAndRender) {
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    SeedRandom(1);
    InitGameSession();
    OrderSpawnEnemy(enemies, BRUMVIK_MAX_ENEMIES, 0, 3, 400, 100, 1);
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;
    MovePlayerAndShoot(BRUMVIK_KEY_FIRE, &px, &py, 5, &cooldown, 0);
    UpdateGameObjects(enemies, BRUMVIK_MAX_ENEMIES, 0, px, py, &score, &lives, 0);
    int32_t inv, pk[128], pxs[128], pys[128], ea[128], ex[128], ey[128];
    GetRenderData(&inv, pk, pxs, pys, ea, ex, ey);
    EXPECT_EQ(pk[0], 1);
    EXPECT_EQ(pys[0], 480);
    EXPECT_EQ(enemies[0].vy, 300);
}
