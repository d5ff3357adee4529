// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Counts the frames a program presents through SDL_RenderPresent, and how
// many a second after the 60th (the start left out), printed at exit. For
// any build of brumvik-play, older ones too, as a preloaded library:
//
//   cc -shared -fPIC -O2 bench/count_presents.c -o count_presents.so -ldl
//   LD_PRELOAD=$PWD/count_presents.so xvfb-run -a brumvik-play --bot --frames 420
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static long presents;
static struct timespec after_start, last;

static double seconds(struct timespec a, struct timespec b) {
    return (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9;
}

void SDL_RenderPresent(void *renderer) {
    static void (*real)(void *);
    if (real == NULL) *(void **)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    ++presents;
    clock_gettime(CLOCK_MONOTONIC, &last);
    if (presents == 60) after_start = last;
}

__attribute__((destructor)) static void report(void) {
    if (presents <= 60) return;
    const double s = seconds(after_start, last);
    fprintf(stderr, "presented %ld frames; after the 60th, %.2f a second over %.2f s\n", presents,
            (double)(presents - 60) / s, s);
}
