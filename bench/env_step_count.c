/* SPDX-License-Identifier: MIT
   SPDX-FileCopyrightText: the brumvik authors

   Agent steps of the environment library on one thread, for callgrind:
   64 environments, feature observations, random actions from a fixed
   sequence, STEPS steps after a reset. Link with libbrumvik_env.

     valgrind --tool=callgrind env_step_count [STEPS]   (instructions / (64 * STEPS)) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "brumvik_env.h"

#define ENVS 64

static float observations[ENVS * BRUMVIK_ENV_FEATURES];
static float rewards[ENVS];
static uint8_t terminated[ENVS], truncated[ENVS];
static int32_t actions[ENVS];

int main(int argc, char **argv) {
    const int steps = argc > 1 ? atoi(argv[1]) : 2000;
    BrumvikEnvOptions options;
    BrumvikEnvBatch *batch;
    BrumvikEnvBuffers out = {0};
    uint32_t draw = 1;
    int step, i;
    BrumvikEnvDefaultOptions(&options);
    if (BrumvikEnvCreate(&options, ENVS, NULL, 1, &batch) != BRUMVIK_ENV_OK) {
        fprintf(stderr, "%s\n", BrumvikEnvLastError());
        return 1;
    }
    out.observations = observations;
    out.observations_bytes = sizeof observations;
    out.rewards = rewards;
    out.terminated = terminated;
    out.truncated = truncated;
    out.length = ENVS;
    if (BrumvikEnvReset(batch, NULL, 0, &out) != BRUMVIK_ENV_OK) {
        fprintf(stderr, "%s\n", BrumvikEnvLastError());
        return 1;
    }
    for (step = 0; step < steps; ++step) {
        for (i = 0; i < ENVS; ++i) {
            draw = draw * 1103515245u + 12345u;
            actions[i] = (int32_t)((draw >> 16) % BRUMVIK_ENV_DISCRETE_ACTIONS);
        }
        if (BrumvikEnvStep(batch, actions, ENVS, &out) != BRUMVIK_ENV_OK) {
            fprintf(stderr, "%s\n", BrumvikEnvLastError());
            return 1;
        }
    }
    BrumvikEnvDestroy(batch);
    printf("%d steps of %d environments\n", steps, ENVS);
    return 0;
}
