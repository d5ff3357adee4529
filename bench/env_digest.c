/* SPDX-License-Identifier: MIT
   SPDX-FileCopyrightText: the brumvik authors

   One digest (64-bit FNV-1a) of every byte the environment library writes
   over a few fixed runs: features and stacked pixels, games that end inside
   an agent step and steps cut by max_ticks, sticky actions, the expert's
   choices, one and several threads. Two builds that print the same lines give
   the same observations, rewards, flags and statistics:

     bench/same_env_outputs.sh OLD_RELEASE_BUILD NEW_RELEASE_BUILD */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brumvik_env.h"

static uint64_t digest = 0xcbf29ce484222325ull;

static void fold(const void *bytes, size_t n) {
    const unsigned char *b = bytes;
    for (size_t i = 0; i < n; ++i) digest = (digest ^ b[i]) * 0x100000001b3ull;
}

struct Run {
    const char *name;
    int32_t observation, frame_stack, frame_skip, start_difficulty, envs, threads, steps;
    float sticky, life_penalty;
    int64_t max_ticks;
    int expert;
};

static int play(const struct Run *r) {
    BrumvikEnvOptions o;
    BrumvikEnvBatch *batch;
    BrumvikEnvInfo info;
    BrumvikEnvDefaultOptions(&o);
    o.observation = r->observation;
    o.frame_stack = r->frame_stack;
    o.frame_skip = r->frame_skip;
    o.start_difficulty = r->start_difficulty;
    o.sticky_probability = r->sticky;
    o.life_penalty = r->life_penalty;
    o.max_ticks = r->max_ticks;
    if (BrumvikEnvCreate(&o, r->envs, NULL, r->threads, &batch) != BRUMVIK_ENV_OK) {
        fprintf(stderr, "%s: %s\n", r->name, BrumvikEnvLastError());
        return 1;
    }
    BrumvikEnvGetInfo(batch, &info);
    size_t n = (size_t)r->envs;
    unsigned char *obs = malloc(n * info.observation_bytes);
    float *rewards = malloc(n * sizeof *rewards);
    uint8_t *terminated = malloc(n), *truncated = malloc(n);
    BrumvikEnvStats *stats = malloc(n * sizeof *stats);
    int32_t *actions = malloc(n * sizeof *actions);
    BrumvikEnvBuffers out = {obs, n * info.observation_bytes, rewards, terminated, truncated,
                             stats, n};
    uint32_t draw = 12345;
    int ended = 0;
    digest = 0xcbf29ce484222325ull;
    if (r->expert) BrumvikEnvFollowWithExpert(batch);
    BrumvikEnvReset(batch, NULL, 0, &out);
    fold(obs, n * info.observation_bytes);
    for (int32_t s = 0; s < r->steps; ++s) {
        if (r->expert) {
            BrumvikEnvExpertActions(batch, actions, n);
            fold(actions, n * sizeof *actions);
        }
        for (size_t i = 0; i < n; ++i) {
            draw = draw * 1103515245u + 12345u;
            if (!r->expert || (draw >> 16) % 4 == 0)
                actions[i] = (int32_t)((draw >> 8) % (uint32_t)info.n_actions);
        }
        if (BrumvikEnvStep(batch, actions, n, &out) != BRUMVIK_ENV_OK) {
            fprintf(stderr, "%s: %s\n", r->name, BrumvikEnvLastError());
            return 1;
        }
        fold(obs, n * info.observation_bytes);
        fold(rewards, n * sizeof *rewards);
        fold(terminated, n);
        fold(truncated, n);
        fold(stats, n * sizeof *stats);
        for (size_t i = 0; i < n; ++i) ended += terminated[i] + truncated[i];
    }
    printf("%-34s %016llx  (%d episodes ended)\n", r->name, (unsigned long long)digest, ended);
    BrumvikEnvDestroy(batch);
    free(obs);
    free(rewards);
    free(terminated);
    free(truncated);
    free(stats);
    free(actions);
    return 0;
}

int main(void) {
    static const struct Run runs[] = {
        {"features", BRUMVIK_ENV_OBS_FEATURES, 1, 4, 0, 16, 1, 3000, 0.25f, 0, 108000, 0},
        {"features, 4 threads", BRUMVIK_ENV_OBS_FEATURES, 1, 4, 0, 16, 4, 3000, 0.25f, 0, 108000,
         0},
        {"features, hard, skip 3, short", BRUMVIK_ENV_OBS_FEATURES, 1, 3, 9, 24, 3, 2500, 0.5f,
         2.5f, 1001, 0},
        {"features, hard, skip 7", BRUMVIK_ENV_OBS_FEATURES, 1, 7, 12, 16, 1, 1500, 0, 1, 108000,
         0},
        {"features, expert", BRUMVIK_ENV_OBS_FEATURES, 1, 4, 3, 6, 2, 1500, 0.25f, 0, 4000, 1},
        {"pixels, stack 4", BRUMVIK_ENV_OBS_PIXELS, 4, 4, 6, 6, 2, 400, 0.25f, 0, 700, 0},
        {"colour pixels", BRUMVIK_ENV_OBS_PIXELS_RGB, 1, 2, 6, 4, 1, 300, 0.25f, 0, 108000, 0},
    };
    for (size_t k = 0; k < sizeof runs / sizeof runs[0]; ++k)
        if (play(&runs[k])) return 1;
    return 0;
}
