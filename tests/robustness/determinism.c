// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* A fixed, seeded game of 12000 ticks played through the public C interface.
   After every call it folds everything a host can observe (the render copy,
   the enemy array, score, lives, player position and cooldown) into one
   running FNV-1a 64 hash, byte by byte in little-endian order, and prints it.
   The same game is replayed on a world in host memory, which must show the
   host the same, and whose saved state after every tick (every double to the
   last bit) and its BrumvikHashWorld are folded in too.
   Every build of the library, on any compiler and optimisation level, must
   print the same hash; with --check the program also fails unless the hash
   is the recorded one below. `--check --save-to FILE` also writes the final
   save, and `--load FILE` loads one (of any build) and prints its world hash,
   so that saves are shown to cross between byte orders.

   The script spawns every movement pattern, evasion profile and shot pattern
   (and values just outside their ranges), uses every weapon, restarts the
   session and reseeds mid-game, edits enemy records as a host may, and fills
   both bullet arrays to capacity at times. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../support/either_world.h"
#include "brumvik.h"

/* Changes only with a deliberate change of behaviour, in the same commit. */
#define GOLDEN_HASH UINT64_C(0x72b3ac934f9ec7e2)

#define TICKS 12000
#define SLOTS BRUMVIK_MAX_ENEMIES
#define BULLETS BRUMVIK_MAX_BULLETS

#define FNV_OFFSET UINT64_C(14695981039346656037)
#define FNV_PRIME UINT64_C(1099511628211)

static uint64_t hash = FNV_OFFSET;

static void fold(int32_t v) {
    uint32_t u = (uint32_t)v;
    int i;
    for (i = 0; i < 4; ++i) {
        hash ^= (u >> (8 * i)) & 0xFFu;
        hash *= FNV_PRIME;
    }
}

static void fold_array(const int32_t *a, int n) {
    int i;
    for (i = 0; i < n; ++i) fold(a[i]);
}

static uint64_t state_hash = FNV_OFFSET;

static void fold_state_bytes(const unsigned char *p, size_t n) {
    size_t i;
    for (i = 0; i < n; ++i) {
        state_hash ^= p[i];
        state_hash *= FNV_PRIME;
    }
}

struct host {
    Enemy enemies[SLOTS];
    int32_t px, py, cooldown, score, lives;
    int32_t invincible;
    int32_t pb_kind[BULLETS], pb_x[BULLETS], pb_y[BULLETS];
    int32_t eb_active[BULLETS], eb_x[BULLETS], eb_y[BULLETS];
};

static struct host h;
static int most_player_bullets, most_enemy_bullets;

static int count_nonzero(const int32_t *a) {
    int i, n = 0;
    for (i = 0; i < BULLETS; ++i) n += a[i] != 0;
    return n;
}

/* The game runs twice: on the classic entry points (world NULL), then on a
   world in host memory, where a save also shows the library's whole state
   to the last bit of every double. */
static BrumvikWorld *world;
static union {
    long double align_long_double;
    void *align_pointer;
    uint64_t align_u64;
    unsigned char bytes[1 << 16];
} world_memory;
static unsigned char save[1 << 14];
static int state_unsaved;

static void observe_state(void) {
    if (BrumvikGetSaveSize() > sizeof save ||
        BrumvikSaveWorld(world, save, sizeof save) != BRUMVIK_OK) {
        state_unsaved = 1;
        return;
    }
    fold_state_bytes(save, BrumvikGetSaveSize());
    {
        /* The world's hash too, which every platform must compute alike. */
        unsigned char word[8];
        uint64_t value = BrumvikHashWorld(world);
        int i;
        for (i = 0; i < 8; ++i) word[i] = (unsigned char)(value >> (8 * i));
        fold_state_bytes(word, sizeof word);
    }
}

static void init_session(void) { either_init(world); }

static void seed_random(uint64_t seed) { either_seed(world, seed); }

static void order_spawn(int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y,
                        int32_t shot_pattern) {
    either_spawn(world, h.enemies, SLOTS, ai_type, move_pattern, x, y, shot_pattern);
}

static void move_player(int32_t keys, int32_t speed, int32_t weapon) {
    either_move(world, keys, &h.px, &h.py, speed, &h.cooldown, weapon);
}

static void update(int32_t n_enemies, int32_t difficulty, int32_t weapon) {
    either_update(world, h.enemies, n_enemies, difficulty, h.px, h.py, &h.score, &h.lives, weapon);
    if (world) observe_state();
}

static void render(void) {
    either_render(world, &h.invincible, h.pb_kind, h.pb_x, h.pb_y, h.eb_active, h.eb_x, h.eb_y);
}

/* Everything the host can see, after every call. */
static void observe(void) {
    int i, n;
    render();
    fold(h.invincible);
    fold_array(h.pb_kind, BULLETS);
    fold_array(h.pb_x, BULLETS);
    fold_array(h.pb_y, BULLETS);
    fold_array(h.eb_active, BULLETS);
    fold_array(h.eb_x, BULLETS);
    fold_array(h.eb_y, BULLETS);
    for (i = 0; i < SLOTS; ++i) {
        const Enemy *e = &h.enemies[i];
        fold(e->active);
        fold(e->x);
        fold(e->y);
        fold(e->move_pattern);
        fold(e->vx);
        fold(e->vy);
        fold(e->shot_timer);
        fold(e->ai_type);
        fold(e->shot_pattern);
    }
    fold(h.score);
    fold(h.lives);
    fold(h.px);
    fold(h.py);
    fold(h.cooldown);
    n = count_nonzero(h.pb_kind);
    if (n > most_player_bullets) most_player_bullets = n;
    n = count_nonzero(h.eb_active);
    if (n > most_enemy_bullets) most_enemy_bullets = n;
}

/* The host's own dice, independent of the library's random source. */
static uint32_t dice_state;

static uint32_t dice(void) {
    dice_state ^= dice_state << 13;
    dice_state ^= dice_state >> 17;
    dice_state ^= dice_state << 5;
    return dice_state;
}

static int32_t below(uint32_t n) { return (int32_t)(dice() % n); }

/* Cycles through every behaviour number and one beyond each end. */
static int32_t spawned;

static void spawn(int32_t tick) {
    int32_t move_pattern = spawned % 19 - 1;             /* -1..17 */
    int32_t ai_type = (spawned / 19 + spawned) % 10 - 1; /* -1..8 */
    int32_t shot_pattern = (spawned / 3) % 10 - 1;       /* -1..8 */
    int32_t x = below(760), y = below(200) - 40;
    /* A crowd of hovering ring shooters fills the enemy bullet slots. */
    if (tick % 3000 >= 2000 && tick % 3000 < 2400) {
        move_pattern = 7;
        shot_pattern = 0;
        y = below(100);
    }
    ++spawned;
    order_spawn(ai_type, move_pattern, x, y, shot_pattern);
    observe();
}

/* Steers under the lowest-slot enemy in play most of the time, so that
   bullets threaten enemies and evasion runs. */
static int32_t steer_keys(void) {
    int32_t keys = 0, i;
    for (i = 0; i < SLOTS; ++i) {
        if (h.enemies[i].active == 0) continue;
        if (h.enemies[i].x < h.px) keys |= BRUMVIK_KEY_LEFT;
        if (h.enemies[i].x > h.px) keys |= BRUMVIK_KEY_RIGHT;
        break;
    }
    return keys;
}

static const int32_t weapons[] = {0, 1, 2, 0, 1, 2, 3};

static void host_edits(int32_t tick) {
    Enemy *e = &h.enemies[tick % SLOTS];
    if (tick % 997 == 0 && e->active) e->active = 2; /* moves and fires, but bullets pass */
    if (tick % 1499 == 0 && e->active) e->move_pattern = 16;
    if (tick % 1201 == 0) e->vx = -199;
    if (tick % 4001 == 0) h.px = 900; /* clamped back by the next move */
}

static int32_t enemy_count(int32_t tick) {
    int32_t phase = tick % 2500;
    if (phase >= 1200 && phase < 1400) return 13;
    if (phase >= 1800 && phase < 1900) return 30; /* above the limit: the first 24 slots */
    return SLOTS;
}

static void play(void) {
    int32_t tick;
    memset(&h, 0, sizeof h);
    h.px = 380;
    h.py = 500;
    h.lives = 3;
    hash = FNV_OFFSET;
    dice_state = 2463534242u;
    spawned = 0;
    seed_random(20240601u);
    init_session();
    observe();
    for (tick = 0; tick < TICKS; ++tick) {
        int32_t weapon = weapons[(tick / 150) % 7];
        int32_t difficulty = (tick / 500) % 9 - 1; /* -1..7 */
        int32_t keys, speed;

        if (tick == 6000) {
            init_session();
            observe();
        }
        if (tick == 9000) {
            seed_random(777u);
            observe();
        }
        host_edits(tick);
        if (tick % 7 == 0 || below(16) == 0) spawn(tick);

        keys = (int32_t)(dice() & 0x3Fu); /* random directions and fire, plus an ignored bit */
        if (below(4) != 0) keys = (keys & ~(BRUMVIK_KEY_LEFT | BRUMVIK_KEY_RIGHT)) | steer_keys();
        if (below(5) != 0) keys |= BRUMVIK_KEY_FIRE;
        speed = below(20) == 0 ? 40 : 5;
        /* Rapid fire from the bottom of the field: a volley every call fills
           the player's bullet slots. */
        if (tick % 2000 >= 1000 && tick % 2000 < 1300) {
            h.cooldown = 0;
            keys = (keys & ~BRUMVIK_KEY_UP) | BRUMVIK_KEY_DOWN | BRUMVIK_KEY_FIRE;
        }

        move_player(keys, speed, weapon);
        observe();
        update(enemy_count(tick), difficulty, weapon);
        observe();
    }
}

/* --load FILE: the save of another build (of another byte order, say)
   loaded here, saved again to the same bytes, its world hash printed. */
static int load_save_file(const char *path) {
    static unsigned char again[sizeof save];
    FILE *in = fopen(path, "rb");
    size_t size = in ? fread(save, 1, sizeof save, in) : 0;
    if (in) fclose(in);
    world = BrumvikInitWorld(world_memory.bytes, sizeof world_memory.bytes);
    if (world == NULL || BrumvikLoadWorld(world, save, size) != BRUMVIK_OK ||
        BrumvikSaveWorld(world, again, sizeof again) != BRUMVIK_OK ||
        memcmp(save, again, size) != 0) {
        fprintf(stderr, "%s: not loaded, or saved again otherwise\n", path);
        return 1;
    }
    printf("%016llx\n", (unsigned long long)BrumvikHashWorld(world));
    return 0;
}

/* --save-to FILE: the world's save at the end of the game. */
static int write_save_file(const char *path) {
    FILE *out = fopen(path, "wb");
    int written = out != NULL && BrumvikSaveWorld(world, save, sizeof save) == BRUMVIK_OK &&
                  fwrite(save, 1, BrumvikGetSaveSize(), out) == BrumvikGetSaveSize();
    if (out == NULL || fclose(out) != 0 || !written) {
        fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv) {
    int check = argc > 1 && strcmp(argv[1], "--check") == 0;
    const char *save_to = argc > 3 && strcmp(argv[2], "--save-to") == 0 ? argv[3] : NULL;
    uint64_t seen, result;
    /* BRUMVIK_PLAIN_CODE set (to anything but 0): the library's plain code. */
    const char *plain = getenv("BRUMVIK_PLAIN_CODE");

    if (plain != NULL && plain[0] != '\0' && strcmp(plain, "0") != 0) BrumvikKeepPlainCode(1);
    if (argc > 2 && strcmp(argv[1], "--load") == 0) return load_save_file(argv[2]);

    world = NULL;
    play();
    seen = hash;
    world = BrumvikInitWorld(world_memory.bytes, sizeof world_memory.bytes);
    if (world == NULL) {
        fprintf(stderr, "BrumvikInitWorld refused %u bytes\n", (unsigned)sizeof world_memory);
        return 1;
    }
    play();
    if (hash != seen || state_unsaved) {
        fprintf(stderr, "the game on a world differs from the classic one\n");
        return 1;
    }
    /* One hash for both: what the host saw, then the world's every bit. */
    hash = seen;
    fold((int32_t)(uint32_t)state_hash);
    fold((int32_t)(uint32_t)(state_hash >> 32));
    result = hash;

    printf("%016llx\n", (unsigned long long)result);
    fprintf(stderr,
            "ticks %d, enemies spawned %d, score %d, lives %d, most bullets in flight: "
            "player %d, enemy %d\n",
            TICKS, (int)spawned, (int)h.score, (int)h.lives, most_player_bullets,
            most_enemy_bullets);
    if (most_player_bullets < BULLETS || most_enemy_bullets < BULLETS) {
        fprintf(stderr, "the game never filled both bullet arrays\n");
        return 1;
    }
    if (check && result != GOLDEN_HASH) {
        fprintf(stderr, "hash differs from the recorded %016llx: the game's behaviour changed\n",
                (unsigned long long)GOLDEN_HASH);
        return 1;
    }
    return save_to ? write_save_file(save_to) : 0;
}
