// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* A tiny host: spawns a few enemies, fires for a while and prints what happened. */
#include <stdio.h>

#include <brumvik.h>

/* The host owns the enemy records and player values, and each tick moves the player first so the
   update receives the new position. */
int main(void) {
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {{0}};
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;

    SeedRandom(2026);
    InitGameSession();
    for (int32_t i = 0; i < 6; ++i)
        OrderSpawnEnemy(enemies, BRUMVIK_MAX_ENEMIES, i % 2 ? 1 : 0, 3, 100 + 110 * i, -20, i);

    for (int tick = 0; tick < 600; ++tick) {
        /* The held direction flips every 60 ticks: 0 to 59 go right, 60 to 119 left. */
        MovePlayerAndShoot(
            BRUMVIK_KEY_FIRE | (tick / 60 % 2 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT), &px, &py, 4,
            &cooldown, BRUMVIK_WEAPON_SPREAD);
        UpdateGameObjects(enemies, BRUMVIK_MAX_ENEMIES, 2, px, py, &score, &lives,
                          BRUMVIK_WEAPON_SPREAD);
    }

    int32_t alive = 0;
    /* The comparison yields 0 or 1, so any nonzero flag counts once. */
    for (int32_t i = 0; i < BRUMVIK_MAX_ENEMIES; ++i) alive += enemies[i].active != 0;
    printf("after 600 ticks: score %d, lives %d, enemies left %d, player at (%d, %d)\n", score,
           lives, alive, px, py);
    return 0;
}
