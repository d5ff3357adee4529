// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* Counts every heap allocation of the process and fails if the library makes
   one where it must not: while it is loaded, and in every classic call and
   every call on a world in host memory, with both bullet arrays full. A
   world from BrumvikCreateWorld takes exactly one block, given back by
   BrumvikDestroyWorld. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "../support/either_world.h"
#include "brumvik.h"

#include "allocation_counter.h"

#define SLOTS BRUMVIK_MAX_ENEMIES
#define BULLETS BRUMVIK_MAX_BULLETS

struct host {
    Enemy enemies[SLOTS];
    int32_t px, py, cooldown, score, lives, invincible;
    int32_t pb_kind[BULLETS], pb_x[BULLETS], pb_y[BULLETS];
    int32_t eb_active[BULLETS], eb_x[BULLETS], eb_y[BULLETS];
};

static struct host h;
static int failures;

static void expect_allocations(const char *step, long before, long expected) {
    long made = allocations - before;
    if (made != expected) {
        fprintf(stderr, "%s: %ld heap allocation(s), expected %ld\n", step, made, expected);
        ++failures;
    }
}

static int count_nonzero(const int32_t *a) {
    int i, n = 0;
    for (i = 0; i < BULLETS; ++i) n += a[i] != 0;
    return n;
}

/* The same game on the classic entry points or on a world. */
static BrumvikWorld *world;

static void init(void) { either_init(world); }

static void seed(uint64_t s) { either_seed(world, s); }

static void spawn(int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y, int32_t shot) {
    either_spawn(world, h.enemies, SLOTS, ai_type, move_pattern, x, y, shot);
}

static void move(int32_t keys, int32_t shot_type) {
    either_move(world, keys, &h.px, &h.py, 5, &h.cooldown, shot_type);
}

static void update(int32_t difficulty, int32_t shot_type) {
    either_update(world, h.enemies, SLOTS, difficulty, h.px, h.py, &h.score, &h.lives, shot_type);
}

static void render(void) {
    either_render(world, &h.invincible, h.pb_kind, h.pb_x, h.pb_y, h.eb_active, h.eb_x, h.eb_y);
}

/* A game that spawns every pattern and profile, fires a volley every call
   from the bottom of the field and ends with both bullet arrays full. */
static void play(const char *name) {
    int32_t tick, i;
    int most_player = 0, most_enemy = 0;
    long before;
    memset(&h, 0, sizeof h);
    h.px = 380;
    h.py = 570;
    h.lives = 3;

    before = allocations;
    seed(99);
    init();
    for (i = 0; i < SLOTS; ++i) spawn(i % 9, i % 17, 30 * i, 40 + i % 5, i % 8);
    for (tick = 0; tick < 400; ++tick) {
        h.cooldown = 0;
        move(BRUMVIK_KEY_FIRE | (tick & 1 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT), tick / 50 % 3);
        update(6, tick / 50 % 3);
        render();
        if (count_nonzero(h.pb_kind) > most_player) most_player = count_nonzero(h.pb_kind);
        if (count_nonzero(h.eb_active) > most_enemy) most_enemy = count_nonzero(h.eb_active);
        /* The host keeps its ring shooters coming. */
        for (i = 0; i < SLOTS; ++i) {
            if (h.enemies[i].active == 0) spawn(3, 7, 30 * i, 20, 0);
        }
    }
    expect_allocations(name, before, 0);
    if (most_player < BULLETS || most_enemy < BULLETS) {
        fprintf(stderr, "%s: bullet arrays never full (player %d, enemy %d)\n", name, most_player,
                most_enemy);
        ++failures;
    }
}

static union {
    long double align_long_double;
    void *align_pointer;
    uint64_t align_u64;
    unsigned char bytes[1 << 16];
} host_memory;

int main(void) {
    long before;
#ifndef UNDER_SANITIZER
    /* Nothing has asked for heap memory yet: loading the library took none. */
    expect_allocations("loading the library", 0, 0);
#endif
    if (!start_counting()) {
        fprintf(stderr, "cannot count allocations in this build\n");
        return 1;
    }

    world = NULL;
    play("classic entry points");

    before = allocations;
    world = BrumvikInitWorld(host_memory.bytes, sizeof host_memory.bytes);
    expect_allocations("BrumvikInitWorld", before, 0);
    if (world == NULL || BrumvikGetWorldSize() > sizeof host_memory.bytes) {
        fprintf(stderr, "BrumvikInitWorld refused %zu bytes\n", sizeof host_memory.bytes);
        return 1;
    }
    play("world in host memory");

    before = allocations;
    {
        long released = releases;
        BrumvikWorld *made = BrumvikCreateWorld();
        expect_allocations("BrumvikCreateWorld", before, 1);
        world = made;
        play("world from BrumvikCreateWorld");
        before = allocations;
        BrumvikDestroyWorld(made);
        expect_allocations("BrumvikDestroyWorld", before, 0);
        if (releases - released != 1) {
            fprintf(stderr, "BrumvikDestroyWorld gave back %ld block(s), expected 1\n",
                    releases - released);
            ++failures;
        }
    }

    if (failures == 0) printf("no allocation outside BrumvikCreateWorld\n");
    return failures == 0 ? 0 : 1;
}
