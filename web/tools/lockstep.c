// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* Plays the same scripted games on the library, natively or as WebAssembly,
   and prints one hash per seed: equal output means the two builds play the
   same game. Usage: lockstep [first_seed] [seeds] [ticks] [bench]
   With bench it plays them without hashing and prints the nanoseconds a tick
   takes (best of five rounds): the yardstick of the language bindings. */
#define _POSIX_C_SOURCE 199309L
#include <brumvik.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { SPAWN_EVERY = 25, PLAYER_SPEED = 5 };

static uint64_t fnv(uint64_t h, const void *data, size_t size) {
    const unsigned char *p = (const unsigned char *)data;
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

/* The script's own generator, apart from the library's. */
static uint32_t script_next(uint32_t *s) {
    *s = *s * 1664525u + 1013904223u;
    return *s >> 8;
}

/* Two hashes: what the host sees (enemies, score, lives, bullets as drawn)
   and the saved world, whose doubles show last-bit differences too. */
typedef struct Hashes {
    uint64_t seen, saved;
} Hashes;

static Hashes play(uint64_t seed, int ticks, int hash) {
    static unsigned char save[8192];
    Enemy enemies[BRUMVIK_MAX_ENEMIES];
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 1000000;
    int32_t inv, pbk[128], pbx[128], pby[128], eba[128], ebx[128], eby[128];
    uint32_t script = (uint32_t)seed * 2654435761u + 1u;
    uint64_t h = 1469598103934665603ull;
    Hashes out = {0, 1469598103934665603ull};
    BrumvikWorld *w = BrumvikCreateWorld();
    memset(enemies, 0, sizeof enemies);
    BrumvikSeedRandom(w, seed);
    BrumvikInitGameSession(w);
    for (int t = 0; t < ticks; ++t) {
        if (t % SPAWN_EVERY == 0) {
            int32_t pattern = (int32_t)(script_next(&script) % 17);
            int32_t ai = (int32_t)(script_next(&script) % 9);
            int32_t shot = (int32_t)(script_next(&script) % 8);
            int32_t x = 40 + (int32_t)(script_next(&script) % 720);
            BrumvikOrderSpawnEnemy(w, enemies, BRUMVIK_MAX_ENEMIES, ai, pattern, x, -20, shot);
        }
        int32_t keys = (int32_t)(script_next(&script) % 32) | BRUMVIK_KEY_FIRE;
        int32_t weapon = (t / 300) % 3;
        BrumvikMovePlayerAndShoot(w, keys, &px, &py, PLAYER_SPEED, &cooldown, weapon);
        BrumvikUpdateGameObjects(w, enemies, BRUMVIK_MAX_ENEMIES, 1 + (t / 500) % 5, px, py, &score,
                                 &lives, weapon);
        BrumvikGetRenderData(w, &inv, pbk, pbx, pby, eba, ebx, eby);
        if (!hash) continue;
        h = fnv(h, enemies, sizeof enemies);
        h = fnv(h, &score, sizeof score);
        h = fnv(h, &lives, sizeof lives);
        h = fnv(h, eba, sizeof eba);
        h = fnv(h, ebx, sizeof ebx);
        h = fnv(h, eby, sizeof eby);
    }
    out.seen = h;
    /* The saved world holds the doubles too, so last-bit differences show. */
    if (BrumvikGetSaveSize() <= sizeof save && BrumvikSaveWorld(w, save, sizeof save) == BRUMVIK_OK)
        out.saved = fnv(out.saved, save, BrumvikGetSaveSize());
    BrumvikDestroyWorld(w);
    return out;
}

int main(int argc, char **argv) {
    uint64_t first = argc > 1 ? strtoull(argv[1], NULL, 10) : 1;
    int seeds = argc > 2 ? atoi(argv[2]) : 20;
    int ticks = argc > 3 ? atoi(argv[3]) : 3000;
    if (argc > 4 && strcmp(argv[4], "bench") == 0) {
        double best = 1e300;
        for (int round = 0; round < 5; ++round) {
            struct timespec a, b;
            clock_gettime(CLOCK_MONOTONIC, &a);
            for (int i = 0; i < seeds; ++i) play(first + (uint64_t)i, ticks, 0);
            clock_gettime(CLOCK_MONOTONIC, &b);
            double ns = ((double)(b.tv_sec - a.tv_sec) * 1e9 + (double)(b.tv_nsec - a.tv_nsec)) /
                        ((double)seeds * ticks);
            if (ns < best) best = ns;
        }
        printf("ns_per_tick %.1f\n", best);
        return 0;
    }
    for (int i = 0; i < seeds; ++i) {
        Hashes h = play(first + (uint64_t)i, ticks, 1);
        printf("%llu %016llx %016llx\n", (unsigned long long)(first + (uint64_t)i),
               (unsigned long long)h.seen, (unsigned long long)h.saved);
    }
    return 0;
}
