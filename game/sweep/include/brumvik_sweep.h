// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* brumvik_sweep: whole games of the reference game played by the bot pilot,
 * for balance sweeps from any language (plain C, no allocation by the caller
 * beyond the records). Scripts are parsed once and shared by any number of
 * games; games on distinct threads may run at once.
 *
 * Typical use (error handling shortened):
 *
 *   char error[256];
 *   BrumvikSweepScript *script = BrumvikSweepParseScript(text, "waves.txt", error, sizeof error);
 *   BrumvikSweepGame game;
 *   BrumvikSweepLifeLost lost[BRUMVIK_SWEEP_MAX_LIVES_LOST];
 *   BrumvikSweepPlayBotGame(script, 7, 0, 1000000, &game, lost, BRUMVIK_SWEEP_MAX_LIVES_LOST);
 *   BrumvikSweepFreeScript(script);
 */
#ifndef BRUMVIK_SWEEP_H
#define BRUMVIK_SWEEP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define BRUMVIK_SWEEP_API __attribute__((visibility("default")))
#else
#define BRUMVIK_SWEEP_API
#endif

#define BRUMVIK_SWEEP_ABI 1             /* BrumvikSweepAbi(): grows when a record changes */
#define BRUMVIK_SWEEP_MAX_LIVES_LOST 16 /* enough for any game that starts with 3 lives */
#define BRUMVIK_SWEEP_WAVE_NAME 48      /* bytes of a life lost's wave name */

/* How a game ended. */
#define BRUMVIK_SWEEP_GAME_OVER 0  /* lives ran out */
#define BRUMVIK_SWEEP_CLEARED 1    /* the script finished and the field emptied */
#define BRUMVIK_SWEEP_TICK_LIMIT 2 /* still playing at the tick limit */

/* What took a life. */
#define BRUMVIK_SWEEP_CONTACT 1 /* an enemy rammed the ship */
#define BRUMVIK_SWEEP_SHOT 2    /* an enemy bullet hit it */

typedef struct BrumvikSweepScript BrumvikSweepScript;

typedef struct BrumvikSweepGame {
    int64_t ticks; /* frames played */
    int32_t score;
    int32_t lives; /* left at the end */
    int32_t waves; /* waves begun */
    int32_t end_difficulty;
    int32_t outcome;    /* BRUMVIK_SWEEP_GAME_OVER, _CLEARED or _TICK_LIMIT */
    int32_t lives_lost; /* all of them, even beyond the records given room */
} BrumvikSweepGame;

typedef struct BrumvikSweepLifeLost {
    int64_t tick;       /* the frame it happened on (1 = the first frame) */
    int32_t wave;       /* waves begun by then */
    int32_t difficulty; /* at that frame */
    int32_t cause;      /* BRUMVIK_SWEEP_CONTACT or BRUMVIK_SWEEP_SHOT */
    int32_t
        move_pattern; /* the enemy's pattern at spawn (the rammer, or the shooter), -1 unknown */
    int32_t shot_pattern; /* the shooter's shot pattern (or the rammer's), -1 unknown */
    int32_t reserved;
    char wave_name[BRUMVIK_SWEEP_WAVE_NAME]; /* the wave's name then, cut to fit, terminated */
} BrumvikSweepLifeLost;

/* BRUMVIK_SWEEP_ABI of the loaded library. */
BRUMVIK_SWEEP_API int32_t BrumvikSweepAbi(void);

/* Parses a wave script; file_name is what messages call it. On an error
 * returns NULL and writes "file:line: what was expected" (cut to fit, always
 * terminated) into error when error_size > 0. */
BRUMVIK_SWEEP_API BrumvikSweepScript *BrumvikSweepParseScript(const char *text,
                                                              const char *file_name, char *error,
                                                              size_t error_size);
/* The built-in campaign (a new handle; free it as any other). */
BRUMVIK_SWEEP_API BrumvikSweepScript *BrumvikSweepDefaultCampaign(void);
BRUMVIK_SWEEP_API void BrumvikSweepFreeScript(BrumvikSweepScript *script);
/* FNV-1a 64 of the script's text: the identity recordings name it by. */
BRUMVIK_SWEEP_API uint64_t BrumvikSweepScriptHash(const BrumvikSweepScript *script);
/* The name messages call it ("default" for the built-in campaign). */
BRUMVIK_SWEEP_API const char *BrumvikSweepScriptName(const BrumvikSweepScript *script);
/* The name of the script's index-th `wave` command (from 0) in the order the
 * text gives them ("" for one without a name), or NULL past the last. */
BRUMVIK_SWEEP_API const char *BrumvikSweepScriptWaveName(const BrumvikSweepScript *script,
                                                         int32_t index);

/* Plays one game with the bot pilot from this seed and start difficulty until
 * it ends or reaches tick_limit frames, the same game brumvik-sim plays. Fills
 * *game and the first max_lost lives lost, in order. A shot's enemy is the
 * one nearest the bullet when it first appeared. Returns 0, or -1 (nothing
 * written) for a NULL script or game, lost NULL with max_lost > 0, or a
 * negative max_lost or tick_limit. */
BRUMVIK_SWEEP_API int32_t BrumvikSweepPlayBotGame(const BrumvikSweepScript *script, uint64_t seed,
                                                  int32_t start_difficulty, int64_t tick_limit,
                                                  BrumvikSweepGame *game,
                                                  BrumvikSweepLifeLost *lost, int32_t max_lost);

#ifdef __cplusplus
}
#endif

#endif
