/* SPDX-License-Identifier: MIT
   SPDX-FileCopyrightText: the brumvik authors

   The library's tick and save through its C interface alone, on the
   processor's fast code and on the plain code, so that builds by different
   compilers and C libraries (bench/compare.sh) can be set side by side. A
   scripted game of the typical kind (bench/scenes.h's mix: a wave every few
   ticks, fire held, every pattern and profile) is played for TICKS ticks,
   then saved SAVES times. Prints, per path, the median of ROUNDS rounds:

     path ns-per-tick ns-per-save
*/
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "brumvik.h"

#define ROUNDS 7
#define TICKS 6000
#define SAVES 20000

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

static int by_value(const void *a, const void *b) {
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *v, int n) {
    qsort(v, (size_t)n, sizeof *v, by_value);
    return v[n / 2];
}

static Enemy enemies[BRUMVIK_MAX_ENEMIES];
static int32_t kind[BRUMVIK_MAX_BULLETS], bx[BRUMVIK_MAX_BULLETS], by[BRUMVIK_MAX_BULLETS];
static int32_t active[BRUMVIK_MAX_BULLETS], ex[BRUMVIK_MAX_BULLETS], ey[BRUMVIK_MAX_BULLETS];
static unsigned char save[1 << 16];
static volatile uint64_t sink;

/* One round: the game's ticks (with a frame each), then the saves. */
static void round_of(BrumvikWorld *w, double *tick_ns, double *save_ns) {
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 1000000, invincible = 0;
    int32_t t, k;
    double start;
    for (k = 0; k < BRUMVIK_MAX_ENEMIES; ++k) enemies[k].active = 0;
    BrumvikSeedRandom(w, 7);
    BrumvikInitGameSession(w);
    start = now();
    for (t = 0; t < TICKS; ++t) {
        const int32_t keys = BRUMVIK_KEY_FIRE | ((t / 50) % 2 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT);
        if (t % 12 == 0) {
            k = t / 12;
            BrumvikOrderSpawnEnemy(w, enemies, BRUMVIK_MAX_ENEMIES, k % 7, k % 17, 40 + (k * 97) % 700,
                                   -10, k % 8);
        }
        BrumvikMovePlayerAndShoot(w, keys, &px, &py, 4, &cooldown, (t / 300) % 3);
        BrumvikUpdateGameObjects(w, enemies, BRUMVIK_MAX_ENEMIES, (t / 1000) % 6, px, py, &score,
                                 &lives, (t / 300) % 3);
        BrumvikGetRenderData(w, &invincible, kind, bx, by, active, ex, ey);
    }
    *tick_ns = (now() - start) / TICKS;
    start = now();
    for (t = 0; t < SAVES; ++t) {
        BrumvikSaveWorld(w, save, sizeof save);
        sink += save[t % 64];
    }
    *save_ns = (now() - start) / SAVES;
}

int main(void) {
    static double tick[2][ROUNDS], saves[2][ROUNDS];
    BrumvikWorld *w = BrumvikCreateWorld();
    int r, plain;
    if (w == NULL || BrumvikGetSaveSize() > sizeof save) return 1;
    for (r = 0; r < ROUNDS; ++r) { /* the paths interleaved, round by round */
        for (plain = 0; plain < 2; ++plain) {
            BrumvikKeepPlainCode(plain);
            round_of(w, &tick[plain][r], &saves[plain][r]);
        }
    }
    BrumvikKeepPlainCode(0);
    printf("fast %.1f %.1f %d\n", median(tick[0], ROUNDS), median(saves[0], ROUNDS),
           (int)BrumvikGetCodePaths());
    printf("plain %.1f %.1f 0\n", median(tick[1], ROUNDS), median(saves[1], ROUNDS));
    BrumvikDestroyWorld(w);
    return 0;
}
