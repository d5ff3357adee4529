// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* The public header as a C program sees it: the Enemy layout, and one call
   of every exported function with its result checked. Built as C99 and C11. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brumvik.h"

// Drives the exported functions from plain C and counts every result that is wrong, so one run
// reports all failures. The classic entry points share one hidden game state, while the Brumvik
// functions take a world from the caller; both are played through the same calls and must end
// alike. A world is then saved, loaded into another one and compared again. Because the classic
// state lasts for the whole run, its check at load has to come before the checks that play on it.
static int failures = 0;

// Evaluates the condition once, prints its text and goes on, so code after a failed check still
// runs. The do-while makes it a single statement, which the unbraced if in check_worlds relies on.
#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

// Holds int32_t values only, so there is no padding and two snapshots can be compared with one
// memcmp.
struct render {
    int32_t invincible;
    int32_t pb_kind[BRUMVIK_MAX_BULLETS], pb_x[BRUMVIK_MAX_BULLETS], pb_y[BRUMVIK_MAX_BULLETS];
    int32_t eb_active[BRUMVIK_MAX_BULLETS], eb_x[BRUMVIK_MAX_BULLETS], eb_y[BRUMVIK_MAX_BULLETS];
};

static void classic_render(struct render *r) {
    GetRenderData(&r->invincible, r->pb_kind, r->pb_x, r->pb_y, r->eb_active, r->eb_x, r->eb_y);
}

static void world_render(const BrumvikWorld *w, struct render *r) {
    BrumvikGetRenderData(w, &r->invincible, r->pb_kind, r->pb_x, r->pb_y, r->eb_active, r->eb_x,
                         r->eb_y);
}

static void check_layout(void) {
    // Nine fields of four bytes without padding; the offsets below fix their order as well, since
    // callers hand over whole arrays of this struct.
    CHECK(sizeof(Enemy) == 36);
    CHECK(offsetof(Enemy, active) == 0);
    CHECK(offsetof(Enemy, x) == 4);
    CHECK(offsetof(Enemy, y) == 8);
    CHECK(offsetof(Enemy, move_pattern) == 12);
    CHECK(offsetof(Enemy, vx) == 16);
    CHECK(offsetof(Enemy, vy) == 20);
    CHECK(offsetof(Enemy, shot_timer) == 24);
    CHECK(offsetof(Enemy, ai_type) == 28);
    CHECK(offsetof(Enemy, shot_pattern) == 32);
}

/* The same few calls on the classic entry points and on a world. */
static void play_classic(Enemy *enemies, int32_t *px, int32_t *py, int32_t *cooldown,
                         int32_t *score, int32_t *lives) {
    int tick;
    for (tick = 0; tick < 90; ++tick) {
        // Nine spawn orders, at ticks 0 to 80, for four slots. At tick 50, for instance, the
        // ai_type is 50 % 3 = 2, the move_pattern 3 + 50 % 4 = 5 and x 350.
        if (tick % 10 == 0) OrderSpawnEnemy(enemies, 4, tick % 3, 3 + tick % 4, 300 + tick, 40, 1);
        MovePlayerAndShoot(BRUMVIK_KEY_FIRE | BRUMVIK_KEY_LEFT, px, py, 2, cooldown, 0);
        UpdateGameObjects(enemies, 4, 1, *px, *py, score, lives, 0);
    }
}

// Must repeat play_classic call for call with the same arguments and order; a change to one alone
// makes the comparison in check_worlds fail.
static void play_world(BrumvikWorld *w, Enemy *enemies, int32_t *px, int32_t *py, int32_t *cooldown,
                       int32_t *score, int32_t *lives) {
    int tick;
    for (tick = 0; tick < 90; ++tick) {
        if (tick % 10 == 0) {
            BrumvikOrderSpawnEnemy(w, enemies, 4, tick % 3, 3 + tick % 4, 300 + tick, 40, 1);
        }
        BrumvikMovePlayerAndShoot(w, BRUMVIK_KEY_FIRE | BRUMVIK_KEY_LEFT, px, py, 2, cooldown, 0);
        BrumvikUpdateGameObjects(w, enemies, 4, 1, *px, *py, score, lives, 0);
    }
}

/* Before any other call: everything zero. */
static void check_state_at_load(void) {
    struct render r;
    int i, nonzero = 0;
    // Filled with a non-zero pattern first, so that a value GetRenderData fails to write does not
    // pass for zero.
    memset(&r, 0x5A, sizeof r);
    classic_render(&r);
    // OR keeps any set bit, so a single non-zero value anywhere shows in the final check, and
    // negative values cannot cancel positive ones.
    nonzero |= r.invincible;
    for (i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
        nonzero |= r.pb_kind[i] | r.pb_x[i] | r.pb_y[i] | r.eb_active[i] | r.eb_x[i] | r.eb_y[i];
    }
    CHECK(nonzero == 0);
}

static void check_classic_entry_points(void) {
    Enemy enemies[3];
    struct render r;
    int32_t px = 755, py = 500, cooldown = 0, score = 0, lives = 3;

    memset(enemies, 0, sizeof enemies);
    SeedRandom(42);
    InitGameSession();

    // Takes slot 0, so the order has to skip it and fill slot 1, the first free one.
    enemies[0].active = 1;
    OrderSpawnEnemy(enemies, 3, 3, 6, 400, -30, 2);
    CHECK(enemies[1].active == 1 && enemies[1].x == 400 && enemies[1].y == -30);
    CHECK(enemies[1].move_pattern == 6 && enemies[1].ai_type == 3 && enemies[1].shot_pattern == 2);
    CHECK(enemies[1].shot_timer == 20 && enemies[1].vx == 0 && enemies[1].vy == 0);
    CHECK(enemies[2].active == 0);

    MovePlayerAndShoot(BRUMVIK_KEY_RIGHT | BRUMVIK_KEY_FIRE, &px, &py, 10, &cooldown,
                       BRUMVIK_WEAPON_SPREAD);
    // 755 + 10 would be 765, but the ship is held at 760.
    CHECK(px == 760 && py == 500 && cooldown == 12);

    /* The enemy in slot 0 sits on the player: contact costs a life. */
    enemies[0].x = 760;
    enemies[0].y = 500;
    UpdateGameObjects(enemies, 3, 0, px, py, &score, &lives, BRUMVIK_WEAPON_SPREAD);
    // Contact removes the enemy without scoring for it.
    CHECK(lives == 2 && score == 0 && enemies[0].active == 0);

    classic_render(&r);
    CHECK(r.invincible == BRUMVIK_INVINCIBLE_TICKS);
    // The spread shot fills the first three slots, and the fourth stays free.
    CHECK(r.pb_kind[0] == 1 && r.pb_kind[1] == 1 && r.pb_kind[2] == 1 && r.pb_kind[3] == 0);
    CHECK(r.pb_x[0] == 775 && r.pb_x[1] == 778 && r.pb_x[2] == 781);
    CHECK(r.pb_y[0] == 480);
    InitGameSession();
    classic_render(&r);
    // A new session frees the slot by clearing its kind but leaves the old x in place, so kind
    // alone tells whether a bullet exists.
    CHECK(r.invincible == 0 && r.pb_kind[0] == 0 && r.pb_x[0] == 775);
}

static void check_worlds(void) {
    const size_t size = BrumvikGetWorldSize();
    const size_t align = BrumvikGetWorldAlignment();
    unsigned char *raw, *aligned;
    BrumvikWorld *heap, *placed;
    Enemy classic_enemies[4], world_enemies[4];
    int32_t cpx = 400, cpy = 500, ccool = 0, cscore = 0, clives = 3;
    int32_t wpx = 400, wpy = 500, wcool = 0, wscore = 0, wlives = 3;
    struct render a, b;

    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16.
    CHECK(size > 0 && align > 0 && (align & (align - 1)) == 0);
    // The extra align bytes leave room to move the start up to a boundary.
    raw = (unsigned char *)malloc(size + align);
    CHECK(raw != NULL);
    if (raw == NULL) return;
    // With align 64 and an address 8 past a boundary, the shift is 56. The outer remainder turns a
    // shift of 64 into 0 when the address is already aligned.
    aligned = raw + (align - (size_t)((uintptr_t)raw % align)) % align;
    CHECK(BrumvikInitWorld(NULL, size) == NULL);
    CHECK(BrumvikInitWorld(aligned, size - 1) == NULL);
    // With an alignment of 1 every address is valid, so there is no misaligned case to refuse.
    if (align > 1) CHECK(BrumvikInitWorld(aligned + 1, size) == NULL);
    placed = BrumvikInitWorld(aligned, size);
    // The world lives in the caller's buffer itself, so the returned pointer must be the address
    // passed in.
    CHECK(placed == (BrumvikWorld *)(void *)aligned);

    heap = BrumvikCreateWorld();
    CHECK(heap != NULL);
    if (heap == NULL || placed == NULL) {
        free(raw);
        return;
    }

    /* A world plays like the classic entry points. */
    memset(classic_enemies, 0, sizeof classic_enemies);
    memset(world_enemies, 0, sizeof world_enemies);
    // Both sides need the same seed and a new session before play, since the classic state still
    // carries what the earlier checks left.
    SeedRandom(7);
    InitGameSession();
    BrumvikSeedRandom(heap, 7);
    BrumvikInitGameSession(heap);
    play_classic(classic_enemies, &cpx, &cpy, &ccool, &cscore, &clives);
    play_world(heap, world_enemies, &wpx, &wpy, &wcool, &wscore, &wlives);
    classic_render(&a);
    world_render(heap, &b);
    CHECK(memcmp(&a, &b, sizeof a) == 0);
    CHECK(memcmp(classic_enemies, world_enemies, sizeof classic_enemies) == 0);
    CHECK(cpx == wpx && cscore == wscore && clives == wlives && ccool == wcool);

    /* Save the world and load it into the other one. */
    {
        const size_t save_size = BrumvikGetSaveSize();
        unsigned char *save = (unsigned char *)malloc(save_size);
        CHECK(save != NULL);
        if (save != NULL) {
            // One byte short is the tightest size that must be refused, both here and for the load
            // below.
            CHECK(BrumvikSaveWorld(heap, save, save_size - 1) == BRUMVIK_ERROR_BUFFER_TOO_SMALL);
            CHECK(BrumvikSaveWorld(heap, save, save_size) == BRUMVIK_OK);
            CHECK(memcmp(save, "BRMV", 4) == 0);
            CHECK(BrumvikLoadWorld(placed, save, save_size - 1) == BRUMVIK_ERROR_TRUNCATED);
            CHECK(BrumvikLoadWorld(placed, save, save_size) == BRUMVIK_OK);
            // Reuses a for the loaded world; b still holds the saved one, which has not been
            // played since.
            world_render(placed, &a);
            CHECK(memcmp(&a, &b, sizeof a) == 0);
            free(save);
        }
        // The missing world is reported as such, even though a buffer of one byte is far too small
        // for a save.
        CHECK(BrumvikSaveWorld(NULL, raw, 1) == BRUMVIK_ERROR_NULL_ARGUMENT);
        CHECK(BrumvikDescribeStatus(BRUMVIK_OK) != NULL);
        // An unknown status still gets a text, so callers can print the result unchecked.
        CHECK(BrumvikDescribeStatus(-12345) != NULL);
    }

    BrumvikDestroyWorld(heap);
    BrumvikDestroyWorld(NULL);
    // Also ends the placed world, which lies in this block and so is not passed to
    // BrumvikDestroyWorld.
    free(raw);
}

/* The run-time version agrees with the header it was built from, its text
   with its number, and its major with the shared library's soname. */
static void check_version(void) {
    char text[32];
    const int32_t number = BrumvikVersion();
    CHECK(number == BRUMVIK_VERSION_NUMBER);
    CHECK(number == BRUMVIK_VERSION_MAJOR * 10000 + BRUMVIK_VERSION_MINOR * 100 +
                        BRUMVIK_VERSION_PATCH);
    // Splits the packed number again: 10203 gives 10203 / 10000 = 1, 10203 / 100 % 100 = 2 and
    // 10203 % 100 = 3. This works only while minor and patch stay below 100.
    snprintf(text, sizeof text, "%d.%d.%d", (int)(number / 10000), (int)(number / 100 % 100),
             (int)(number % 100));
    CHECK(BrumvikVersionString() != NULL && strcmp(BrumvikVersionString(), text) == 0);
    CHECK(strcmp(BrumvikVersionString(), BRUMVIK_VERSION_STRING) == 0);
    snprintf(text, sizeof text, "libbrumvik.so.%d", (int)(number / 10000));
    CHECK(strcmp(text, BRUMVIK_SONAME) == 0);
}

/* The spawn by field name as the header shows it: designated fields, the
   rest zero. */
static void check_spawn_by_spec(void) {
    Enemy enemies[2];
    BrumvikEnemySpec spec = {.x = 400, .y = -30, .move_pattern = 3, .shot_pattern = 1};
    BrumvikWorld *w = BrumvikCreateWorld();
    CHECK(w != NULL);
    memset(enemies, 0, sizeof enemies);
    enemies[0].active = 1;
    // Slot 0 is taken, so the result is 1, the index of the slot filled.
    CHECK(BrumvikSpawnEnemy(w, enemies, 2, &spec) == 1);
    CHECK(enemies[1].active == 1 && enemies[1].x == 400 && enemies[1].y == -30);
    CHECK(enemies[1].move_pattern == 3 && enemies[1].ai_type == 0 && enemies[1].shot_pattern == 1);
    // Both slots are now active, and a full array gives -1.
    CHECK(BrumvikSpawnEnemy(w, enemies, 2, &spec) == -1);
    BrumvikDestroyWorld(w);
}

int main(void) {
    check_layout();
    check_version();
    check_spawn_by_spec();
    // Has to run before check_classic_entry_points, whose bullets leave positions behind even
    // after a new session. The spawn check above uses a world of its own and does not touch the
    // classic state.
    check_state_at_load();
    check_classic_entry_points();
    check_worlds();
    if (failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    // The printed number tells the two builds apart: 199901 for C99 and 201112 for C11.
    printf("C API checks passed (C %ld)\n", (long)__STDC_VERSION__);
    return 0;
}
