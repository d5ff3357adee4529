// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* Counts every heap allocation while batches step, reset, send and receive:
   after BrumvikEnvCreate none may be made, through many automatic resets,
   on one thread and on several, for features and stacked pixels. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "../../tests/robustness/allocation_counter.h"
#include "brumvik_env.h"

// Plays a fixed, reproducible scenario on a batch of environments and compares the global
// allocation counter before and after it. Each call of play builds its own batch, points it at the
// shared static buffers, drives it and destroys it, so the runs must follow one another. Problems
// add to failures instead of stopping the program, and main turns that count into the exit code.
#define ENVS 24
#define STEPS 1500

static int failures;

// Holds 28224 bytes per environment; a larger stack or observation needs a larger array, since the
// size passed on comes from info.observation_bytes.
static unsigned char observations[ENVS * 4 * 84 * 84];
static float rewards[ENVS];
static uint8_t terminated[ENVS], truncated[ENVS];
static BrumvikEnvStats stats[ENVS];
static int32_t actions[ENVS];
static uint64_t seeds[ENVS];

static void play(const char *name, int32_t observation, int32_t stack, int32_t threads) {
    BrumvikEnvOptions options;
    BrumvikEnvBatch *batch;
    BrumvikEnvInfo info;
    BrumvikEnvBuffers out;
    long before;
    int step, i, episodes = 0, status = 0;
    uint32_t draw = 1;

    BrumvikEnvDefaultOptions(&options);
    options.observation = observation;
    options.frame_stack = stack;
    options.max_ticks = 2000; /* truncations, besides the games lost */
    if (BrumvikEnvCreate(&options, ENVS, NULL, threads, &batch) != BRUMVIK_ENV_OK) {
        fprintf(stderr, "%s: %s\n", name, BrumvikEnvLastError());
        ++failures;
        return;
    }
    BrumvikEnvGetInfo(batch, &info);
    out.observations = observations;
    out.observations_bytes = ENVS * info.observation_bytes;
    out.rewards = rewards;
    out.terminated = terminated;
    out.truncated = truncated;
    out.stats = stats;
    out.length = ENVS;

    // Taken after creation, so that setup allocations stay out of the difference.
    before = allocations;
    for (i = 0; i < ENVS; ++i) seeds[i] = 1000 + (uint64_t)i;
    // OR keeps a nonzero result from any call, so the value printed later may blend several codes.
    status |= BrumvikEnvReset(batch, seeds, ENVS, &out);
    for (step = 0; step < STEPS; ++step) {
        for (i = 0; i < ENVS; ++i) {
            // Unsigned arithmetic wraps harmlessly; the high half is used because the low bits
            // repeat quickly. From 1, draw becomes 1103527590, and the shift gives 16838.
            draw = draw * 1103515245u + 12345u;
            actions[i] = (int32_t)((draw >> 16) % BRUMVIK_ENV_DISCRETE_ACTIONS);
        }
        // Steps 0, 3, 6 and so on take the split path, 500 of the 1500.
        if (step % 3 == 0) {
            status |= BrumvikEnvSend(batch, actions, ENVS, &out);
            status |= BrumvikEnvReceive(batch);
        } else {
            status |= BrumvikEnvStep(batch, actions, ENVS, &out);
        }
        for (i = 0; i < ENVS; ++i) episodes += terminated[i] | truncated[i];
    }
    status |= BrumvikEnvReset(batch, NULL, 0, &out);
    status |= BrumvikEnvObserve(batch, &out);
    if (allocations != before) {
        fprintf(stderr, "%s: %ld heap allocation(s) over %d steps, expected none\n", name,
                allocations - before, STEPS);
        ++failures;
    }
    // Requires 48 endings in total, not two per environment, so a run with hardly any resets
    // cannot pass.
    if (status != 0 || episodes < 2 * ENVS) {
        fprintf(stderr, "%s: calls failed (%d) or too few episodes ended (%d)\n", name, status,
                episodes);
        ++failures;
    }
    BrumvikEnvDestroy(batch);
}

int main(void) {
    // Without a working counter the comparison would pass vacuously, so this exits with failure.
    if (!start_counting()) {
        fprintf(stderr, "cannot count allocations in this build\n");
        return 1;
    }
    play("features, one thread", BRUMVIK_ENV_OBS_FEATURES, 1, 1);
    play("features, four threads", BRUMVIK_ENV_OBS_FEATURES, 1, 4);
    play("stacked pixels, three threads", BRUMVIK_ENV_OBS_PIXELS, 4, 3);
    if (failures == 0) printf("no allocation after BrumvikEnvCreate\n");
    return failures == 0 ? 0 : 1;
}
