// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* brumvik_env: batches of reference games for learning agents, in plain C.

   A batch holds N environments, each one game of the reference game (the
   same rules, script and scoring as brumvik-sim and the desktop game) plus
   what an agent's protocol adds around it: frame-skip, sticky actions, a
   reward, episode ends and an observation. The batch steps every
   environment on its own thread pool and writes the results straight into
   arrays the caller owns. Steps, resets and observations allocate nothing
   after BrumvikEnvCreate (unless keep_inputs keeps every frame's input).

       BrumvikEnvOptions options;
       BrumvikEnvDefaultOptions(&options);
       BrumvikEnvBatch *batch;
       if (BrumvikEnvCreate(&options, 64, NULL, 4, &batch) != BRUMVIK_ENV_OK)
           fprintf(stderr, "%s\n", BrumvikEnvLastError());
       BrumvikEnvInfo info;
       BrumvikEnvGetInfo(batch, &info);
       float *obs = malloc(64 * info.observation_bytes);
       float rewards[64]; uint8_t terminated[64], truncated[64]; int32_t actions[64];
       BrumvikEnvBuffers out = {obs, 64 * info.observation_bytes, rewards, terminated,
                                truncated, NULL, 64};
       BrumvikEnvReset(batch, NULL, 0, &out);
       for (;;) { choose(actions, obs); BrumvikEnvStep(batch, actions, 64, &out); }

   Protocol:
   - One agent step plays frame_skip game frames with the same action; the
     reward is the score gained over them (100 a kill) less life_penalty for
     each life lost.
   - Sticky actions: on every frame, with probability sticky_probability, the
     game gets the previous frame's input instead of the agent's (the
     environment's own generator draws it; the game's random source is not
     touched).
   - Terminated: the game is over (lives at 0, or the script has finished and
     the field is empty). Truncated: max_ticks frames were played first.
   - Automatic reset, next-step mode: the step that ends an episode returns
     its last observation with terminated or truncated set; the environment's
     next step ignores its action, starts a new game and returns that game's
     first observation with reward 0 and both flags clear.
   - Seeds: an environment's game plays the seed given at creation or reset;
     its own generator (splitmix64, started from that seed) then draws the
     sticky actions and the seed of each game begun by an automatic reset.
     The same seeds and actions give the same observations and rewards
     whatever the thread count.

   Calls on one batch must not overlap; distinct batches are independent.
   Every call checks its arguments and refuses bad ones with a status code,
   writing nothing; BrumvikEnvLastError() then tells what was wrong. */
#ifndef BRUMVIK_ENV_H
#define BRUMVIK_ENV_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define BRUMVIK_ENV_API __declspec(dllexport)
#else
#define BRUMVIK_ENV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Limits --------------------------------------------------------------- */
#define BRUMVIK_ENV_MAX_ENVS 65536     /* environments per batch */
#define BRUMVIK_ENV_MAX_THREADS 256    /* threads per batch */
#define BRUMVIK_ENV_MAX_FRAME_SKIP 64  /* frames per agent step */
#define BRUMVIK_ENV_MAX_FRAME_STACK 16 /* pixel frames per observation */

/* ---- Actions --------------------------------------------------------------- */
#define BRUMVIK_ENV_ACTIONS_DISCRETE 0 /* 0..53: move + 9 * fire + 18 * weapon */
#define BRUMVIK_ENV_ACTIONS_MASK 1     /* the game's input mask, 0..1023 */
#define BRUMVIK_ENV_DISCRETE_ACTIONS 54
#define BRUMVIK_ENV_MASK_ACTIONS 1024
/* Discrete action a: move = a % 9 (0 none, 1 up, 2 up-right, 3 right,
   4 down-right, 5 down, 6 down-left, 7 left, 8 up-left), fire = a / 9 % 2,
   weapon = a / 18 (0 spread, 1 weave, 2 twin; chosen on every frame). The
   mask kind passes the game's Input bits: 1 left, 2 up, 4 right, 8 down,
   16 fire, 32 slow, 64/128/256 choose spread/weave/twin, 512 next weapon. */

/* ---- Observations ---------------------------------------------------------- */
#define BRUMVIK_ENV_OBS_FEATURES 0   /* float32[BRUMVIK_ENV_FEATURES] */
#define BRUMVIK_ENV_OBS_PIXELS 1     /* uint8[frame_stack][84][84] grey, oldest frame first */
#define BRUMVIK_ENV_OBS_PIXELS_RGB 2 /* uint8[frame_stack][3][84][84]: red, green, blue planes */
#define BRUMVIK_ENV_PIXELS_SIZE 84   /* width and height of a pixel frame */
#define BRUMVIK_ENV_NEAREST_BULLETS 16

/* Feature vector, every value float32, near 0..1 or -1..1:
     [0]  ship x / 760            [1]  ship y / 570
     [2]  fire cooldown / 15      [3..5] weapon one-hot: spread, weave, twin
     [6]  lives / 3               [7]  invulnerability frames left / 60
     [8]  difficulty / 20         [9]  frames played / max_ticks
     [10] enemies on the field / 24
     [11] enemy bullets / 128     [12] player bullets / 128
   then for each of the 24 enemy slots, 9 values (all 0 for a free slot):
     active (1), (x - ship x) / 800, (y - ship y) / 600, vx / 1000, vy / 1000
     (velocities in hundredths of a pixel per frame), shot_timer / 80,
     move_pattern / 16, ai_type / 7, shot_pattern / 7
   then the 16 enemy bullets nearest the ship's centre (x + 20, y + 10),
   nearest first, 5 values each (all 0 where fewer are in play):
     present (1), (x - centre x) / 800, (y - centre y) / 600, and the
     bullet's move over the last frame, dx / 16, dy / 16 (pixels).
   Every value is held to -BRUMVIK_ENV_FEATURE_BOUND .. BRUMVIK_ENV_FEATURE_BOUND
   (only a difficulty above 80, or things far off the field, reach it). */
#define BRUMVIK_ENV_FEATURE_BOUND 4
#define BRUMVIK_ENV_SHIP_FEATURES 13
#define BRUMVIK_ENV_ENEMY_FEATURES 9
#define BRUMVIK_ENV_BULLET_FEATURES 5
#define BRUMVIK_ENV_FEATURES                                       \
    (BRUMVIK_ENV_SHIP_FEATURES + 24 * BRUMVIK_ENV_ENEMY_FEATURES + \
     BRUMVIK_ENV_NEAREST_BULLETS * BRUMVIK_ENV_BULLET_FEATURES) /* 309 */

/* Pixel frame: the game's frame as BrumvikEnvRender draws it, at 84 x 84:
   grey levels (77 r + 150 g + 29 b + 128) / 256, or the three colour planes.
   A stack keeps its frames in a ring and writes them out oldest first. */

/* ---- Options --------------------------------------------------------------- */
typedef struct BrumvikEnvOptions {
    const char *script;       /* wave script text; NULL: the built-in campaign */
    int32_t start_difficulty; /* 0..1000; default 0 */
    int32_t frame_skip;       /* 1..64 frames per step; default 4 */
    float sticky_probability; /* 0..1; default 0.25 */
    float life_penalty;       /* >= 0, taken from the reward per life lost; default 0 */
    int64_t max_ticks;        /* frames before truncation, >= 1; default 108000 (30 min) */
    int32_t observation;      /* BRUMVIK_ENV_OBS_*; default features */
    int32_t frame_stack;      /* 1..16 pixel frames per observation; default 1 */
    int32_t actions;          /* BRUMVIK_ENV_ACTIONS_*; default discrete */
    int32_t keep_inputs;      /* 1: keep every frame's input, for BrumvikEnvGetRecording
                                 (the kept inputs then grow with the game); default 0 */
} BrumvikEnvOptions;

/* The defaults above. */
BRUMVIK_ENV_API void BrumvikEnvDefaultOptions(BrumvikEnvOptions *options);

/* ---- Status ---------------------------------------------------------------- */
#define BRUMVIK_ENV_OK 0
#define BRUMVIK_ENV_ERROR_NULL_ARGUMENT 1 /* a required pointer was NULL */
#define BRUMVIK_ENV_ERROR_LENGTH 2        /* an array's length is not the batch's */
#define BRUMVIK_ENV_ERROR_ACTION 3        /* an action outside the action set */
#define BRUMVIK_ENV_ERROR_OPTION 4        /* an option out of its range */
#define BRUMVIK_ENV_ERROR_COUNT 5         /* environment or thread count, or index, out of range */
#define BRUMVIK_ENV_ERROR_SCRIPT 6        /* the script text does not parse */
#define BRUMVIK_ENV_ERROR_BUSY 7          /* a step was sent and not yet received */
#define BRUMVIK_ENV_ERROR_NOT_SENT 8      /* receive without a send */
#define BRUMVIK_ENV_ERROR_NO_MEMORY 9     /* creation could not allocate */
#define BRUMVIK_ENV_ERROR_BUFFER_TOO_SMALL 10
#define BRUMVIK_ENV_ERROR_NOT_KEEPING_INPUTS 11 /* a recording needs keep_inputs */
#define BRUMVIK_ENV_ERROR_OTHER_BATCH 12        /* a state made for another batch */
#define BRUMVIK_ENV_ERROR_NO_EXPERT 13 /* expert actions before BrumvikEnvFollowWithExpert */

/* A fixed sentence for a status code. */
BRUMVIK_ENV_API const char *BrumvikEnvDescribeStatus(int32_t status);
/* What the last refused call on this thread got wrong, e.g.
   "actions[3] is 60, outside 0..53"; "" after a call that succeeded. */
BRUMVIK_ENV_API const char *BrumvikEnvLastError(void);

/* ---- Batches --------------------------------------------------------------- */
typedef struct BrumvikEnvBatch BrumvikEnvBatch;

/* Makes n_envs environments (1..65536) stepped by n_threads threads (1..256;
   more than n_envs are not started); a synchronous call's own thread is one
   of them, and with one thread does all the work itself. seeds[i] is environment i's first
   game seed; NULL means seeds 0 .. n_envs-1. On success *batch is the new batch. */
BRUMVIK_ENV_API int32_t BrumvikEnvCreate(const BrumvikEnvOptions *options, int32_t n_envs,
                                         const uint64_t *seeds, int32_t n_threads,
                                         BrumvikEnvBatch **batch);
/* The same with options[i] for environment i (n_envs of them): scripts,
   difficulties, frame-skips, sticky probabilities, penalties, tick limits and
   keep_inputs may differ; observation, frame_stack and actions must agree.
   BrumvikEnvGetInfo reports options[0]. */
BRUMVIK_ENV_API int32_t BrumvikEnvCreateEach(const BrumvikEnvOptions *options, int32_t n_envs,
                                             const uint64_t *seeds, int32_t n_threads,
                                             BrumvikEnvBatch **batch);
/* Stops the threads and frees the batch; NULL is ignored. A step in flight
   is finished first. */
BRUMVIK_ENV_API void BrumvikEnvDestroy(BrumvikEnvBatch *batch);

typedef struct BrumvikEnvInfo {
    int32_t n_envs;
    int32_t n_threads;            /* threads started */
    int32_t observation;          /* BRUMVIK_ENV_OBS_* */
    int32_t observation_rank;     /* 1 for features, 3 for pixels */
    int32_t observation_shape[3]; /* (309), (frame_stack, 84, 84) or (3 frame_stack, 84, 84) */
    int32_t n_actions;            /* 54 or 1024 */
    size_t observation_bytes;     /* one environment's observation */
    BrumvikEnvOptions options;    /* as given (script: the batch's own copy, or NULL) */
} BrumvikEnvInfo;
BRUMVIK_ENV_API int32_t BrumvikEnvGetInfo(const BrumvikEnvBatch *batch, BrumvikEnvInfo *info);

/* What each environment's episode has come to, written on every call. */
typedef struct BrumvikEnvStats {
    uint64_t seed;          /* the game's seed */
    float episode_return;   /* sum of the episode's rewards */
    int32_t episode_length; /* agent steps */
    int32_t ticks;          /* game frames */
    int32_t score;
    int32_t lives;
    int32_t wave; /* waves begun */
    int32_t difficulty;
    int32_t input; /* the input mask the last frame played */
} BrumvikEnvStats;

/* Where results go: each array has room for length environments (length
   must be n_envs); observations holds observations_bytes bytes (n_envs *
   observation_bytes). rewards, terminated, truncated and stats may be NULL
   for reset and observe; step needs all but stats. */
typedef struct BrumvikEnvBuffers {
    void *observations;
    size_t observations_bytes;
    float *rewards;
    uint8_t *terminated; /* 0 or 1 */
    uint8_t *truncated;  /* 0 or 1 */
    BrumvikEnvStats *stats;
    size_t length;
} BrumvikEnvBuffers;

/* Starts a new game in every environment: on seeds[i] (n_seeds = n_envs),
   or, with seeds NULL and n_seeds 0, on a seed from each environment's own
   generator. Writes the first observations; rewards and flags become 0. */
BRUMVIK_ENV_API int32_t BrumvikEnvReset(BrumvikEnvBatch *batch, const uint64_t *seeds,
                                        size_t n_seeds, const BrumvikEnvBuffers *out);
/* The same for the environments whose mask[i] is not 0 (n_mask = n_envs;
   seeds, when given, has n_envs entries and only the masked ones are read);
   the others are not touched, but their current observations and stats are
   written too, so that out shows the whole batch. */
BRUMVIK_ENV_API int32_t BrumvikEnvResetSome(BrumvikEnvBatch *batch, const uint8_t *mask,
                                            size_t n_mask, const uint64_t *seeds, size_t n_seeds,
                                            const BrumvikEnvBuffers *out);
/* One agent step of every environment (n_actions = n_envs), see the protocol
   above. */
BRUMVIK_ENV_API int32_t BrumvikEnvStep(BrumvikEnvBatch *batch, const int32_t *actions,
                                       size_t n_actions, const BrumvikEnvBuffers *out);
/* The same step without waiting: the actions are copied, the threads write
   into out's arrays, which must stay valid until BrumvikEnvReceive returns. */
BRUMVIK_ENV_API int32_t BrumvikEnvSend(BrumvikEnvBatch *batch, const int32_t *actions,
                                       size_t n_actions, const BrumvikEnvBuffers *out);
/* Waits for the step sent last. */
BRUMVIK_ENV_API int32_t BrumvikEnvReceive(BrumvikEnvBatch *batch);

/* The asynchronous mode: single environments stepped as they are sent and
   received as they finish, the first to finish first. BrumvikEnvSendSome
   starts one step of each environment env_ids[k] with actions[k] (n_ids of
   each; an environment sent and not yet received may not be sent again) and
   returns at once; the threads write each one's results at its own index of
   out's arrays, which span the whole batch and must be the same buffers for
   every send until all are received. BrumvikEnvReceiveSome waits until
   batch_size of the environments in flight have finished and writes their
   numbers into env_ids in the order they finished; their results are then in
   out. Each environment's results are those BrumvikEnvStep would give it:
   the same whatever the order, batch size or thread count. While any is in
   flight every other call on the batch answers BUSY. */
BRUMVIK_ENV_API int32_t BrumvikEnvSendSome(BrumvikEnvBatch *batch, const int32_t *actions,
                                           const int32_t *env_ids, size_t n_ids,
                                           const BrumvikEnvBuffers *out);
BRUMVIK_ENV_API int32_t BrumvikEnvReceiveSome(BrumvikEnvBatch *batch, int32_t *env_ids,
                                              size_t batch_size);
/* Writes the current observations and stats without stepping. */
BRUMVIK_ENV_API int32_t BrumvikEnvObserve(BrumvikEnvBatch *batch, const BrumvikEnvBuffers *out);

/* ---- Saved states of one environment ---------------------------------------
   A state holds all of an environment: its game (the world's save, with the
   world's random source, and the host's enemy array, ship, score, lives,
   script position and counts), its own generator, the previous frame's
   input, its pending reset, its episode statistics and its frame stack.
   Restoring it and repeating the same actions gives the same results, bit
   for bit. A state belongs to the batch it was made for. */
typedef struct BrumvikEnvState BrumvikEnvState;
BRUMVIK_ENV_API BrumvikEnvState *BrumvikEnvCreateState(const BrumvikEnvBatch *batch);
BRUMVIK_ENV_API void BrumvikEnvDestroyState(BrumvikEnvState *state);
BRUMVIK_ENV_API int32_t BrumvikEnvClone(const BrumvikEnvBatch *batch, int32_t env,
                                        BrumvikEnvState *state);
BRUMVIK_ENV_API int32_t BrumvikEnvRestore(BrumvikEnvBatch *batch, int32_t env,
                                          const BrumvikEnvState *state);

/* ---- Pictures ---------------------------------------------------------------
   Environment env's game as the desktop game draws its field: the ship (its
   shield while invulnerable), enemies in their patterns' colours, both sides'
   bullets, the score at the top left and a small ship a life at the top right,
   on the dark background (no stars). The 800 x 600 field is scaled to width x
   height (1..4096 each); each pixel takes the colour of the field at its
   centre, and a thing too small to cover any pixel's centre shows in the
   pixel its middle falls in. Integer arithmetic throughout: the same bytes on
   every platform. Writes width * height * 3 bytes of RGB, rows from the top;
   rgb_bytes must be at least that. */
BRUMVIK_ENV_API int32_t BrumvikEnvRender(const BrumvikEnvBatch *batch, int32_t env, int32_t width,
                                         int32_t height, uint8_t *rgb, size_t rgb_bytes);

/* ---- The bot as an expert ---------------------------------------------------
   The reference game's bot pilot (the one brumvik-sim plays with) follows
   every environment of the batch from this call on: after each step and
   reset it is shown the frame before the last and the last one, as it is when
   it plays every frame, and decides what it would play next. The games are
   not touched: the bot only watches. Its choice is an action of the batch's
   kind: the bot's input mask itself with mask actions; with discrete actions
   its move, fire and weapon (the bot's slow moves become full-speed ones). With
   frame_skip 1, sticky_probability 0 and mask actions, playing the expert's
   actions plays exactly the bot's game. The bot's state goes into saved
   states; states cloned before the call hold none. */
BRUMVIK_ENV_API int32_t BrumvikEnvFollowWithExpert(BrumvikEnvBatch *batch);
/* Writes each environment's expert action (n_actions = n_envs). */
BRUMVIK_ENV_API int32_t BrumvikEnvExpertActions(const BrumvikEnvBatch *batch, int32_t *actions,
                                                size_t n_actions);

/* The recording of environment env's game so far (the just-ended one right
   after its last step), in the format brumvik-sim --replay reads; needs
   keep_inputs. Writes at most capacity bytes with a final NUL and sets
   *length to the text's length without it; a text that does not fit is
   refused with BUFFER_TOO_SMALL (length still set). The built-in campaign
   is named "default"; a script given as text is named "script". */
BRUMVIK_ENV_API int32_t BrumvikEnvGetRecording(const BrumvikEnvBatch *batch, int32_t env,
                                               char *text, size_t capacity, size_t *length);

#ifdef __cplusplus
}
#endif

#endif
