// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* An outside program: built against an installed brumvik only, it plays one
   volley into one enemy through the classic entry points and one through a
   world, and fails unless the library answers with the exact results. */
#include <brumvik.h>

#include <stdio.h>
#include <string.h>

static int failures;

static void expect(int got, int want, const char *what) {
    if (got != want) {
        printf("FAIL %s: got %d, want %d\n", what, got, want);
        failures++;
    }
}

/* A spread volley from (100, 300): three bullets at (118, 290); after one tick
   the left one (vx -3) reaches (115, 280) and destroys the enemy at (105, 270). */
static void play_classic(void) {
    Enemy enemies[3];
    memset(enemies, 0, sizeof enemies);
    int32_t px = 100, py = 300, cooldown = 0, score = 0, lives = 3, invincible = -1;
    int32_t pb_kind[BRUMVIK_MAX_BULLETS], pb_x[BRUMVIK_MAX_BULLETS], pb_y[BRUMVIK_MAX_BULLETS];
    int32_t eb_active[BRUMVIK_MAX_BULLETS], eb_x[BRUMVIK_MAX_BULLETS], eb_y[BRUMVIK_MAX_BULLETS];

    InitGameSession();
    OrderSpawnEnemy(enemies, 3, BRUMVIK_AI_NONE, 0, 105, 270, 0);
    MovePlayerAndShoot(BRUMVIK_KEY_FIRE, &px, &py, 5, &cooldown, BRUMVIK_WEAPON_SPREAD);
    expect(cooldown, 12, "cooldown after a spread volley");
    UpdateGameObjects(enemies, 3, 0, px, py, &score, &lives, BRUMVIK_WEAPON_SPREAD);
    GetRenderData(&invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y);
    expect(score, 100, "score");
    expect(enemies[0].active, 0, "enemy destroyed");
    expect(pb_kind[0], BRUMVIK_BULLET_FREE, "bullet used up");
    expect(pb_kind[1], BRUMVIK_BULLET_PLAIN, "middle bullet kind");
    expect(pb_x[1], 118, "middle bullet x");
    expect(pb_y[1], 280, "middle bullet y");
    expect(invincible, 0, "invulnerability");
}

/* A world is independent of the built-in one: its weaving pair mirrors. */
static void play_world(void) {
    BrumvikWorld *world = BrumvikCreateWorld();
    if (!world) {
        printf("FAIL BrumvikCreateWorld\n");
        failures++;
        return;
    }
    int32_t px = 82, py = 310, cooldown = 0, score = 0, lives = 3, invincible = -1;
    int32_t pb_kind[BRUMVIK_MAX_BULLETS], pb_x[BRUMVIK_MAX_BULLETS], pb_y[BRUMVIK_MAX_BULLETS];
    int32_t eb_active[BRUMVIK_MAX_BULLETS], eb_x[BRUMVIK_MAX_BULLETS], eb_y[BRUMVIK_MAX_BULLETS];
    BrumvikMovePlayerAndShoot(world, BRUMVIK_KEY_FIRE, &px, &py, 5, &cooldown,
                              BRUMVIK_WEAPON_WEAVE);
    Enemy none[1];
    memset(none, 0, sizeof none);
    BrumvikUpdateGameObjects(world, none, 1, 0, px, py, &score, &lives, BRUMVIK_WEAPON_WEAVE);
    BrumvikGetRenderData(world, &invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y);
    BrumvikDestroyWorld(world);
    expect(pb_kind[0], BRUMVIK_BULLET_WEAVE_LEFT, "left weaver kind");
    expect(pb_x[0], 98, "left weaver x");
    expect(pb_kind[1], BRUMVIK_BULLET_WEAVE_RIGHT, "right weaver kind");
    expect(pb_x[1], 102, "right weaver x");
    expect(pb_y[1], 290, "weaver y");
}

int main(void) {
#ifdef EXPECTED_VERSION
    if (strcmp(BRUMVIK_VERSION_STRING, EXPECTED_VERSION) != 0) {
        printf("FAIL header version %s, package version %s\n", BRUMVIK_VERSION_STRING,
               EXPECTED_VERSION);
        failures++;
    }
#endif
    /* The library loaded is the one the header describes. */
    expect(BrumvikVersion(), BRUMVIK_VERSION_NUMBER, "BrumvikVersion() against the header");
    play_classic();
    play_world();
    printf("brumvik %s consumer: %s\n", BrumvikVersionString(), failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
