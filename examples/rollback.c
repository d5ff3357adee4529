// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* Rollback with worlds: save a frame, run ahead on predicted input, then
   restore and re-simulate with the corrected input. The re-simulated game must
   equal, bit for bit, a game that had the corrected input all along. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <brumvik.h>

typedef struct {
    Enemy enemies[BRUMVIK_MAX_ENEMIES];
    int32_t px, py, cooldown, score, lives;
} Host;

static void tick(BrumvikWorld *w, Host *h, int32_t keys) {
    BrumvikMovePlayerAndShoot(w, keys, &h->px, &h->py, 5, &h->cooldown, BRUMVIK_WEAPON_SPREAD);
    BrumvikUpdateGameObjects(w, h->enemies, BRUMVIK_MAX_ENEMIES, 2, h->px, h->py, &h->score,
                             &h->lives, BRUMVIK_WEAPON_SPREAD);
}

static void start(BrumvikWorld *w, Host *h) {
    memset(h, 0, sizeof *h);
    h->px = 380;
    h->py = 500;
    h->lives = 3;
    BrumvikSeedRandom(w, 7);
    BrumvikInitGameSession(w);
    for (int32_t i = 0; i < 8; ++i)
        BrumvikOrderSpawnEnemy(w, h->enemies, BRUMVIK_MAX_ENEMIES, 1 + i % 7, 3 + i, 60 + 90 * i,
                               20, i);
}

int main(void) {
    enum { kConfirmed = 120, kAhead = 8 };
    const int32_t predicted = BRUMVIK_KEY_FIRE | BRUMVIK_KEY_LEFT;
    const int32_t corrected = BRUMVIK_KEY_FIRE | BRUMVIK_KEY_RIGHT;
    unsigned char *saved = malloc(BrumvikGetSaveSize());
    unsigned char *ours = malloc(BrumvikGetSaveSize());
    unsigned char *truth = malloc(BrumvikGetSaveSize());
    BrumvikWorld *w = BrumvikCreateWorld();
    BrumvikWorld *reference = BrumvikCreateWorld();
    Host host, host_saved, reference_host;
    if (!saved || !ours || !truth || !w || !reference) return 1;

    start(w, &host);
    for (int f = 0; f < kConfirmed; ++f) tick(w, &host, BRUMVIK_KEY_FIRE);

    BrumvikSaveWorld(w, saved, BrumvikGetSaveSize()); /* frame confirmed: save it */
    host_saved = host;
    for (int f = 0; f < kAhead; ++f) tick(w, &host, predicted); /* run ahead */

    /* the real input arrives and differs: roll back and redo */
    int32_t status = BrumvikLoadWorld(w, saved, BrumvikGetSaveSize());
    if (status != BRUMVIK_OK) {
        fprintf(stderr, "restore failed: %s\n", BrumvikDescribeStatus(status));
        return 1;
    }
    host = host_saved;
    for (int f = 0; f < kAhead; ++f) tick(w, &host, corrected);

    /* the same game played with the corrected input from the start */
    start(reference, &reference_host);
    for (int f = 0; f < kConfirmed; ++f) tick(reference, &reference_host, BRUMVIK_KEY_FIRE);
    for (int f = 0; f < kAhead; ++f) tick(reference, &reference_host, corrected);

    BrumvikSaveWorld(w, ours, BrumvikGetSaveSize());
    BrumvikSaveWorld(reference, truth, BrumvikGetSaveSize());
    const int same = memcmp(ours, truth, BrumvikGetSaveSize()) == 0 &&
                     memcmp(&host, &reference_host, sizeof host) == 0;
    printf("rolled back %d frames at frame %d: %s (score %d, lives %d)\n", kAhead, kConfirmed,
           same ? "bit-identical" : "DIFFERENT", host.score, host.lives);
    BrumvikDestroyWorld(w);
    BrumvikDestroyWorld(reference);
    free(saved);
    free(ours);
    free(truth);
    return same ? 0 : 1;
}
