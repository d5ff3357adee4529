/* The lockstep harness's scripted games (web/tools/lockstep.c) without the
   hashing: what one tick costs through direct C calls, the yardstick for each
   binding's own benchmark. Prints nanoseconds per tick (best of 5 rounds).
   Usage: tick_cost [seeds] [ticks] */
#define _POSIX_C_SOURCE 199309L
#include <brumvik.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* One step of a linear congruential generator; the unsigned arithmetic wraps modulo 2^32. The low
   8 bits are dropped because they repeat soonest: multiplier and increment are both odd, so bit 0
   merely alternates. The 24 bits left always fit a non-negative int32_t. */
static uint32_t script_next(uint32_t *s) {
    *s = *s * 1664525u + 1013904223u;
    return *s >> 8;
}

static int32_t play(uint64_t seed, int ticks) {
    Enemy enemies[BRUMVIK_MAX_ENEMIES];
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 1000000;
    int32_t inv, pbk[128], pbx[128], pby[128], eba[128], ebx[128], eby[128];
    uint32_t script = (uint32_t)seed * 2654435761u + 1u;
    BrumvikWorld *w = BrumvikCreateWorld();
    memset(enemies, 0, sizeof enemies);
    BrumvikSeedRandom(w, seed);
    BrumvikInitGameSession(w);
    for (int t = 0; t < ticks; ++t) {
        /* Spawns at tick 0 and every 25 ticks. Each draw has its own statement because C leaves
           the evaluation order of arguments open, and another order would give another game. */
        if (t % 25 == 0) {
            int32_t pattern = (int32_t)(script_next(&script) % 17);
            int32_t ai = (int32_t)(script_next(&script) % 9);
            int32_t shot = (int32_t)(script_next(&script) % 8);
            int32_t x = 40 + (int32_t)(script_next(&script) % 720);
            BrumvikOrderSpawnEnemy(w, enemies, BRUMVIK_MAX_ENEMIES, ai, pattern, x, -20, shot);
        }
        int32_t keys = (int32_t)(script_next(&script) % 32) | BRUMVIK_KEY_FIRE;
        /* Weapon changes every 300 ticks and difficulty every 500: tick 1000 has weapon 0 and
           difficulty 3, and tick 2500 is back at difficulty 1. */
        int32_t weapon = (t / 300) % 3;
        BrumvikMovePlayerAndShoot(w, keys, &px, &py, 5, &cooldown, weapon);
        BrumvikUpdateGameObjects(w, enemies, BRUMVIK_MAX_ENEMIES, 1 + (t / 500) % 5, px, py,
                                 &score, &lives, weapon);
        BrumvikGetRenderData(w, &inv, pbk, pbx, pby, eba, ebx, eby);
    }
    BrumvikDestroyWorld(w);
    return score;
}

int main(int argc, char **argv) {
    int seeds = argc > 1 ? atoi(argv[1]) : 20, ticks = argc > 2 ? atoi(argv[2]) : 3000;
    double best = 1e30;
    int32_t check = 0;
    for (int round = 0; round < 5; ++round) {
        struct timespec a, b;
        clock_gettime(CLOCK_MONOTONIC, &a);
        for (int s = 1; s <= seeds; ++s) check += play((uint64_t)s, ticks);
        clock_gettime(CLOCK_MONOTONIC, &b);
        /* World creation, spawns, moves and render copies are inside the measured time. With 20
           seeds of 3000 ticks, a 6 ms round gives 6e6 / 60000 = 100 ns. */
        double ns = ((double)(b.tv_sec - a.tv_sec) * 1e9 + (double)(b.tv_nsec - a.tv_nsec)) /
                    ((double)seeds * ticks);
        if (ns < best) best = ns;
    }
    printf("ns_per_tick %.1f (score check %d)\n", best, check);
    return 0;
}
