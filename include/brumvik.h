// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* brumvik: game logic of a 2D shoot-'em-up behind a plain C interface.

   USAGE

     #include <brumvik.h>

     Enemy enemies[BRUMVIK_MAX_ENEMIES] = {0};
     int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;

     SeedRandom(42);                 // optional: makes the game repeatable
     InitGameSession();
     OrderSpawnEnemy(enemies, BRUMVIK_MAX_ENEMIES, BRUMVIK_AI_NONE, 3, 400, -30, 1);
     for (;;) {                      // one frame
         MovePlayerAndShoot(keys, &px, &py, 5, &cooldown, BRUMVIK_WEAPON_SPREAD);
         UpdateGameObjects(enemies, BRUMVIK_MAX_ENEMIES, difficulty, px, py,
                           &score, &lives, BRUMVIK_WEAPON_SPREAD);
         GetRenderData(&invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y);
         // draw enemies[] (where active != 0) and the bullets whose kind / active != 0
     }

   The host owns the window, input, drawing, the Enemy array, the player
   position, the fire cooldown, score and lives, and passes them in on every
   call. The library owns the bullets of both sides (player bullets and enemy
   bullets, 128 slots each), one tick counter per enemy slot and the player's
   invulnerability counter. Inside the library these are the records Bullet
   and Enemybullet and the state move_timers and p_invincible; the words here
   and in every tool's output name the same things.

   The field is 800 x 600 pixels, x to the right, y downward, (0, 0) top-left.
   Positions are whole pixels; enemy velocities are hundredths of a pixel per
   tick, applied as position += velocity / 100 truncated toward zero.

   HOST-SIDE GUARANTEES (choices this library makes where the rules are silent)
   - A NULL pointer argument makes the call return at once, changing nothing.
   - n_enemies above BRUMVIK_MAX_ENEMIES is treated as BRUMVIK_MAX_ENEMIES: no
     call reads or writes beyond the first 24 records. 0 or less means "no
     enemies".
   - Integer arithmetic on host values that would leave the int32 range
     (position + speed, 80 - 10 * difficulty, score + 100, lives - 1, ...)
     saturates at INT32_MIN / INT32_MAX instead of wrapping, and so does every
     conversion of a double to int32. Inside the range results are unchanged.
   - Nothing allocates (but BrumvikCreateWorld), logs, reads files or keeps a
     host pointer after a call.
   - Calls must not overlap: the classic entry points share one built-in world.
     Distinct BrumvikWorld objects may be used from different threads at once.

   RANDOM SOURCE
   xoshiro256** (Blackman and Vigna). SeedRandom(seed) fills its 256-bit state
   with four successive splitmix64 outputs started from seed, and may be called
   at any time to restart the sequence. Until it is called, the first draw
   seeds the generator from the operating system, so unseeded games differ.
   InitGameSession does not reseed. A double draw is (next() >> 11) * 2^-53, a
   float draw (next() >> 40) * 2^-24. Only evading enemies (two doubles per
   candidate move) and movement pattern 16 (two floats per teleport, x first)
   draw.

   DETERMINISM
   Every build computes the same double-precision arithmetic (no fused
   multiply-add, no fast-math). sin, cos and atan2 are the library's own,
   correctly rounded for every argument, and sqrt is the IEEE operation, so
   the same seed and calls give the same game to the last bit of every double
   on every compiler and platform (tested: x86-64, i686, aarch64, riscv64,
   glibc, musl, Windows, WebAssembly). No platform libm is used.
*/
#ifndef BRUMVIK_H
#define BRUMVIK_H

#include <stddef.h>
#include <stdint.h>

/* BRUMVIK_VERSION_MAJOR, _MINOR, _PATCH, _NUMBER and _STRING: the version of
   this header, generated from the build's project version and installed
   beside it. */
#include "brumvik_version.h"

/* One macro gives every public function C linkage and default visibility. */
#if defined(_WIN32) && defined(BRUMVIK_SHARED_BUILD)
#define BRUMVIK_VISIBLE __declspec(dllexport)
#elif defined(_WIN32) && defined(BRUMVIK_SHARED)
#define BRUMVIK_VISIBLE __declspec(dllimport)
#elif defined(__GNUC__) || defined(__clang__)
#define BRUMVIK_VISIBLE __attribute__((visibility("default")))
#else
#define BRUMVIK_VISIBLE
#endif

#ifdef __cplusplus
#define BRUMVIK_API extern "C" BRUMVIK_VISIBLE
#else
#define BRUMVIK_API BRUMVIK_VISIBLE
#endif

/* ---- Version and ABI ----------------------------------------------------- */

/* The version of the library loaded at run time, as one number:
   MAJOR * 10000 + MINOR * 100 + PATCH (1.1.0 is 10100; MINOR and PATCH stay
   below 100). It equals BRUMVIK_VERSION_NUMBER when the library is the one the
   host was built against; a host may refuse a library older than its header.

   ABI: the shared library's soname is libbrumvik.so.MAJOR, with MAJOR =
   BrumvikVersion() / 10000. Within one MAJOR, a release may add functions and
   constants, and fix behaviour that contradicts this header; it never removes
   or renames an exported function, changes a signature, a record's layout, a
   constant's value or the meaning of a status code, or stops loading a save
   an earlier release wrote. The classic entry points keep their behaviour in
   every release. Anything else needs a new MAJOR. */
BRUMVIK_API int32_t BrumvikVersion(void);
/* The same version as text, "MAJOR.MINOR.PATCH"; static, never NULL. */
BRUMVIK_API const char *BrumvikVersionString(void);

/* ---- Field and capacities ------------------------------------------------ */

#define BRUMVIK_FIELD_WIDTH 800     /* pixels */
#define BRUMVIK_FIELD_HEIGHT 600    /* pixels */
#define BRUMVIK_PLAYER_MAX_X 760    /* the ship's x is held to 0..760 */
#define BRUMVIK_PLAYER_MAX_Y 570    /* the ship's y is held to 0..570 */
#define BRUMVIK_MAX_BULLETS 128     /* bullet slots per side; GetRenderData array length */
#define BRUMVIK_MAX_ENEMIES 24      /* largest n_enemies the library processes */
#define BRUMVIK_INVINCIBLE_TICKS 60 /* invulnerability after a hit, in MovePlayerAndShoot calls */
#define BRUMVIK_MAX_INVINCIBLE_TICKS 3600 /* the longest BrumvikSetInvincible sets (60 s) */
#define BRUMVIK_SCORE_PER_ENEMY 100 /* points for each enemy a player bullet destroys */

/* ---- Input mask for MovePlayerAndShoot (any combination) ---------------- */

#define BRUMVIK_KEY_LEFT 1
#define BRUMVIK_KEY_UP 2
#define BRUMVIK_KEY_RIGHT 4
#define BRUMVIK_KEY_DOWN 8
#define BRUMVIK_KEY_FIRE 16
#define BRUMVIK_KEY_MASK 31 /* every bit the library reads; it ignores the others */

/* ---- Weapons (shot_type): volley, cooldown after it ---------------------- */

#define BRUMVIK_WEAPON_SPREAD 0 /* three plain bullets fanning out; 12 ticks */
#define BRUMVIK_WEAPON_WEAVE 1  /* two mirrored weaving bullets; 15 ticks */
#define BRUMVIK_WEAPON_TWIN 2   /* two fast plain bullets side by side; 8 ticks */
#define BRUMVIK_WEAPON_COUNT 3  /* any other shot_type fires nothing */

/* Player bullet kinds as GetRenderData reports them in pb_kind. */
#define BRUMVIK_BULLET_FREE 0
#define BRUMVIK_BULLET_PLAIN 1
#define BRUMVIK_BULLET_WEAVE_LEFT 2
#define BRUMVIK_BULLET_WEAVE_RIGHT 3

/* ---- Hit boxes: the whole pixels that count, for hosts to draw ----------- */

/* An enemy bullet whose position, truncated to whole pixels, lies in
   px + X .. px + X + WIDTH - 1 and py + Y .. py + Y + HEIGHT - 1 hits the ship
   at (px, py) while it is vulnerable. */
#define BRUMVIK_SHIP_HIT_X 6
#define BRUMVIK_SHIP_HIT_Y 3
#define BRUMVIK_SHIP_HIT_WIDTH 29
#define BRUMVIK_SHIP_HIT_HEIGHT 15

/* A player bullet in ex + X .. ex + X + WIDTH - 1 and ey + Y .. ey + Y +
   HEIGHT - 1 destroys the enemy at (ex, ey) if the enemy's active is 1. */
#define BRUMVIK_ENEMY_HIT_X (-7)
#define BRUMVIK_ENEMY_HIT_Y 1
#define BRUMVIK_ENEMY_HIT_WIDTH 45
#define BRUMVIK_ENEMY_HIT_HEIGHT 19

/* ---- Behaviour numbers for OrderSpawnEnemy ------------------------------- */

/* move_pattern 0..16 (others leave the velocity alone):
   0 drift (keeps its velocity)   1 descend, then chase     2 chase the player
   3 descend weaving              4 sweep right, bobbing    5 sweep left, bobbing
   6 dive, then loop              7 descend, hover, retreat 8 dive, slow, retreat
   9 diagonal from the side       10 descend, then sway     11 descend, then circle
   12 pause, then aimed dash      13 keep velocity          14 rise from the player's column
   15 descend, then track the player sideways             16 teleporting hoverer
   Only enemies with move_pattern > 0 fire. */
#define BRUMVIK_MOVE_PATTERN_COUNT 17

/* ai_type: 0 never evades; 1..7 evasion profiles (3 senses bullets 160 px
   away instead of 100); any other nonzero value evades plainly. */
#define BRUMVIK_AI_NONE 0
#define BRUMVIK_AI_PROFILE_COUNT 7

/* shot_pattern 0..7 (others fire nothing):
   0 ring of 8   1 fast single   2 pair        3 fan of 3
   4 fan of 5    5 file of 3     6 cross of 4 (not aimed)   7 slow weaving bullet
   Bullet speed is 8 + difficulty / 2 px per tick (scaled per pattern); the
   reload is 80 - 10 * difficulty ticks, never below 30.
   Hits on the ship are tested once a tick at each bullet's point against a box
   15 px tall (29 x 15 from (px + 6, py + 3)): up to difficulty
   BRUMVIK_DIFFICULTY_NO_TUNNELLING the fastest bullet (the fast single, 14.5
   px a tick there) moves less than the box's height per tick and cannot step
   over it; from one above, a host should expect bullets to pass through the
   ship between two ticks. */
#define BRUMVIK_SHOT_PATTERN_COUNT 8
#define BRUMVIK_DIFFICULTY_NO_TUNNELLING 13 /* the highest at which no bullet steps over the ship */

/* ---- The enemy record, shared with the host ------------------------------ */

/* Nine int32, 36 bytes, no padding; the host allocates and owns the array. */
typedef struct Enemy {
    int32_t active;       /* 0 free; nonzero present. Player bullets hit only active == 1 */
    int32_t x;            /* pixels */
    int32_t y;            /* pixels, downward */
    int32_t move_pattern; /* 0..16, see above */
    int32_t vx;           /* hundredths of a pixel per tick */
    int32_t vy;           /* hundredths of a pixel per tick */
    int32_t shot_timer;   /* ticks to the next shot; 20 at spawn */
    int32_t ai_type;      /* evasion profile, 0 = never evades */
    int32_t shot_pattern; /* 0..7, see above */
} Enemy;

#if defined(__cplusplus)
static_assert(sizeof(Enemy) == 36, "Enemy must be 36 bytes");
static_assert(offsetof(Enemy, x) == 4 && offsetof(Enemy, y) == 8 &&
                  offsetof(Enemy, move_pattern) == 12 && offsetof(Enemy, vx) == 16 &&
                  offsetof(Enemy, vy) == 20 && offsetof(Enemy, shot_timer) == 24 &&
                  offsetof(Enemy, ai_type) == 28 && offsetof(Enemy, shot_pattern) == 32,
              "Enemy fields must sit at their documented offsets");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(Enemy) == 36, "Enemy must be 36 bytes");
_Static_assert(offsetof(Enemy, x) == 4 && offsetof(Enemy, y) == 8 &&
                   offsetof(Enemy, move_pattern) == 12 && offsetof(Enemy, vx) == 16 &&
                   offsetof(Enemy, vy) == 20 && offsetof(Enemy, shot_timer) == 24 &&
                   offsetof(Enemy, ai_type) == 28 && offsetof(Enemy, shot_pattern) == 32,
               "Enemy fields must sit at their documented offsets");
#else
typedef char brumvik_enemy_is_36_bytes[sizeof(Enemy) == 36 ? 1 : -1];
typedef char brumvik_enemy_offsets_hold
    [(offsetof(Enemy, x) == 4 && offsetof(Enemy, y) == 8 && offsetof(Enemy, move_pattern) == 12 &&
      offsetof(Enemy, vx) == 16 && offsetof(Enemy, vy) == 20 && offsetof(Enemy, shot_timer) == 24 &&
      offsetof(Enemy, ai_type) == 28 && offsetof(Enemy, shot_pattern) == 32)
         ? 1
         : -1];
#endif

/* ---- The classic entry points: one built-in world ------------------------ */

/* Starts a game: frees every bullet slot, zeroes the 24 enemy tick counters and
   the invulnerability counter. Does not touch the host's enemies or reseed. */
BRUMVIK_API void InitGameSession(void);

/* Writes a new enemy into the lowest slot of enemies[0..n_enemies-1] whose
   active is 0 (active 1, vx = vy = 0, shot_timer 20) and zeroes that slot's
   tick counter. Places nothing when every slot is taken. Note: ai_type comes
   before move_pattern here, the reverse of the record; BrumvikSpawnClassicEnemy
   takes the fields by name instead. */
BRUMVIK_API void OrderSpawnEnemy(Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                                 int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern);

/* One tick of the player: moves *px, *py by speed per held direction, clamps to
   0..760 x 0..570, counts *cooldown and the invulnerability down by one, and
   fires the shot_type's volley when fire is held and *cooldown has reached 0.
   A volley cut short by full bullet slots leaves *cooldown at 0. */
BRUMVIK_API void MovePlayerAndShoot(int32_t keys, int32_t *px, int32_t *py, int32_t speed,
                                    int32_t *cooldown, int32_t shot_type);

/* One tick of the world: flies both sides' bullets, applies hits (score += 100
   per enemy destroyed, lives -= 1 per hit on the player, at most one per tick),
   then gives each enemy its turn: evasion or movement pattern, contact with the
   player, firing, integration and culling beyond -100..900 x -100..700.
   difficulty only changes enemy fire; shot_type sets the plain bullets' speed
   (15 px per tick with BRUMVIK_WEAPON_TWIN, else 10). */
BRUMVIK_API void UpdateGameObjects(Enemy *enemies, int32_t n_enemies, int32_t difficulty,
                                   int32_t px, int32_t py, int32_t *score, int32_t *lives,
                                   int32_t shot_type);

/* Copies what the host draws: the invulnerability counter, and for each of the
   128 slots per side the kind / active flag and the position (enemy bullets
   truncated toward zero). Every array needs BRUMVIK_MAX_BULLETS entries. Free
   slots report kind / active 0 and their last position. Changes nothing. */
BRUMVIK_API void GetRenderData(int32_t *invincible, int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y,
                               int32_t *eb_active, int32_t *eb_x, int32_t *eb_y);

/* Restarts the random sequence from seed. The same seed and calls give the
   same game on every compiler and build type (see RANDOM SOURCE above). */
BRUMVIK_API void SeedRandom(uint64_t seed);

/* ---- Worlds: independent games, one per handle --------------------------- */

/* A world holds everything the classic entry points keep in their built-in
   one: both sides' bullets, the enemy tick counters, the invulnerability
   counter and the random generator. A new world is as the library is at load
   (all zero, generator unseeded). One world takes one call at a time; distinct
   worlds may be used from different threads at once. */
typedef struct BrumvikWorld BrumvikWorld;

/* Allocates a new world; NULL if memory runs out. */
BRUMVIK_API BrumvikWorld *BrumvikCreateWorld(void);
/* Frees a world made by BrumvikCreateWorld; NULL is ignored. */
BRUMVIK_API void BrumvikDestroyWorld(BrumvikWorld *world);

/* Bytes and alignment that BrumvikInitWorld needs, for hosts that place worlds
   in their own memory. */
BRUMVIK_API size_t BrumvikGetWorldSize(void);
BRUMVIK_API size_t BrumvikGetWorldAlignment(void);
/* Makes a fresh world in host memory of at least BrumvikGetWorldSize() bytes,
   aligned to BrumvikGetWorldAlignment(); NULL (memory untouched) if memory is
   NULL, too small or misaligned. Nothing to free: the memory stays the host's. */
BRUMVIK_API BrumvikWorld *BrumvikInitWorld(void *memory, size_t size);

/* The classic entry points, on a given world. A NULL world does nothing. */
BRUMVIK_API void BrumvikInitGameSession(BrumvikWorld *world);
BRUMVIK_API void BrumvikOrderSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                        int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y,
                                        int32_t shot_pattern);
BRUMVIK_API void BrumvikMovePlayerAndShoot(BrumvikWorld *world, int32_t keys, int32_t *px,
                                           int32_t *py, int32_t speed, int32_t *cooldown,
                                           int32_t shot_type);
BRUMVIK_API void BrumvikUpdateGameObjects(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                          int32_t difficulty, int32_t px, int32_t py,
                                          int32_t *score, int32_t *lives, int32_t shot_type);
BRUMVIK_API void BrumvikGetRenderData(const BrumvikWorld *world, int32_t *invincible,
                                      int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y,
                                      int32_t *eb_active, int32_t *eb_x, int32_t *eb_y);
BRUMVIK_API void BrumvikSeedRandom(BrumvikWorld *world, uint64_t seed);

/* ---- Spawning by field name ---------------------------------------------- */

/* An enemy to spawn, its fields in the order of the Enemy record; zero is
   every field's default, so a designated initialiser names only what differs:

     BrumvikEnemySpec spec = {.x = 400, .y = -30, .move_pattern = 3, .shot_pattern = 1};
     BrumvikSpawnEnemy(world, enemies, BRUMVIK_MAX_ENEMIES, &spec);
*/
typedef struct BrumvikEnemySpec {
    int32_t x, y;         /* pixels */
    int32_t move_pattern; /* 0..16 */
    int32_t ai_type;      /* evasion profile, 0 = never evades */
    int32_t shot_pattern; /* 0..7 */
} BrumvikEnemySpec;

/* Spawns as BrumvikOrderSpawnEnemy does, with the same fields taken by name:
   the lowest slot of enemies[0..n_enemies-1] whose active is 0 gets the enemy
   (active 1, vx = vy = 0, shot_timer 20) and its tick counter is zeroed.
   Returns that slot, or -1 when every slot is taken or an argument is NULL. */
BRUMVIK_API int32_t BrumvikSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                      const BrumvikEnemySpec *spec);

/* ---- What the last tick did --------------------------------------------- */

/* Why an enemy left the game during a tick. */
#define BRUMVIK_GONE_DESTROYED 1 /* a player bullet hit it (score + 100) */
#define BRUMVIK_GONE_RAMMED 2    /* it touched the ship (a life lost) */
#define BRUMVIK_GONE_ESCAPED 3   /* it left -100..900 x -100..700 and was culled */

/* What hit the ship. */
#define BRUMVIK_SHIP_UNHURT 0
#define BRUMVIK_SHIP_HIT_BY_BULLET 1 /* an enemy bullet */
#define BRUMVIK_SHIP_HIT_BY_ENEMY 2  /* an enemy rammed it */

/* One enemy that left the game. An enemy leaves at most once a tick, so
   BRUMVIK_MAX_ENEMIES entries always suffice. */
typedef struct BrumvikEnemyGone {
    int32_t slot;   /* the enemy's index in the host's array */
    int32_t cause;  /* BRUMVIK_GONE_* */
    int32_t bullet; /* destroyed: the player bullet's slot (0..127); else -1 */
    int32_t x, y;   /* destroyed: where the bullet hit it; else the enemy's position then */
} BrumvikEnemyGone;

/* Everything a tick did besides moving things, in the order it happened. */
typedef struct BrumvikTickEvents {
    int32_t gone_count;                         /* entries of gone in use */
    BrumvikEnemyGone gone[BRUMVIK_MAX_ENEMIES]; /* in the order the enemies went */
    int32_t ship_hit;    /* BRUMVIK_SHIP_*; a hit leaves the ship invulnerable, so one a tick */
    int32_t ship_hit_by; /* the enemy bullet's slot or the rammer's enemy slot; -1 if unhurt */
    int32_t ship_hit_x, ship_hit_y; /* the bullet's whole-pixel position, or the rammer's */
    int32_t enemy_bullets_fired;    /* bullets the enemies placed into free slots */
} BrumvikTickEvents;

/* Copies what the world's last BrumvikUpdateGameObjects call did into *events
   (entries of gone beyond gone_count zeroed). A new world, and one just
   restarted by BrumvikInitGameSession or restored by BrumvikLoadWorld, reports
   a tick that did nothing. Changes nothing; a NULL argument does nothing. */
BRUMVIK_API void BrumvikGetTickEvents(const BrumvikWorld *world, BrumvikTickEvents *events);

/* ---- Host actions: fair deaths, bombs ------------------------------------ */

/* Frees every enemy bullet within radius px of (x, y) (the distance from its
   exact position, the edge included), or every one if radius is negative, and
   returns how many it freed. BrumvikGetHostActions counts them. A NULL world
   frees nothing and returns 0. */
BRUMVIK_API int32_t BrumvikClearEnemyBullets(BrumvikWorld *world, int32_t x, int32_t y,
                                             int32_t radius);
/* Sets the invulnerability counter (p_invincible) to ticks, held to
   0..BRUMVIK_MAX_INVINCIBLE_TICKS: a longer shield after a lost life, or none.
   It counts down one a MovePlayerAndShoot call as after a hit; a hit during it
   is impossible, and the next hit sets it to BRUMVIK_INVINCIBLE_TICKS again.
   BrumvikGetHostActions reports the value set. A NULL world does nothing. */
BRUMVIK_API void BrumvikSetInvincible(BrumvikWorld *world, int32_t ticks);

/* What those two calls did since the world's last tick began, until the next
   one begins: the tick events' record keeps its layout, so hosts built
   against an earlier header still pass a record of the size they know. */
typedef struct BrumvikHostActions {
    int32_t enemy_bullets_cleared; /* bullets BrumvikClearEnemyBullets freed */
    int32_t invincible_set;        /* the counter BrumvikSetInvincible last set; -1 if not called */
} BrumvikHostActions;

/* Copies them into *actions. A new world, and one just restarted or restored,
   reports none (0 and -1). Changes nothing; a NULL argument does nothing. */
BRUMVIK_API void BrumvikGetHostActions(const BrumvikWorld *world, BrumvikHostActions *actions);

/* ---- Save and restore: rollback, rewind, snapshots ----------------------- */

/* A saved world is BrumvikGetSaveSize() bytes, little-endian on every
   platform: a 16-byte header (the magic "BRMV", format version as uint16,
   uint16 zero, total size as uint32, CRC-32 of every other byte as uint32)
   then the player bullets (128 x kind, x, y as int32, vx as IEEE double), the
   enemy bullets (128 x active as int32, x, y, vx, vy as double, wave as
   int32), the 24 tick counters and the invulnerability counter (int32), and
   the random generator (four uint64 and a seeded flag as uint32). The host's
   Enemy array, score, lives and the rest are the host's to save. */
#define BRUMVIK_SAVE_FORMAT_VERSION 1

/* Status codes of BrumvikSaveWorld and BrumvikLoadWorld. */
#define BRUMVIK_OK 0
#define BRUMVIK_ERROR_NULL_ARGUMENT 1    /* a world or buffer pointer was NULL */
#define BRUMVIK_ERROR_BUFFER_TOO_SMALL 2 /* fewer bytes than BrumvikGetSaveSize() */
#define BRUMVIK_ERROR_NOT_A_SAVE 3       /* the magic number is missing */
#define BRUMVIK_ERROR_VERSION 4          /* saved by another format version */
#define BRUMVIK_ERROR_TRUNCATED 5        /* shorter than the size its header records */
#define BRUMVIK_ERROR_CORRUPT 6          /* checksum or recorded size does not match */
#define BRUMVIK_ERROR_BAD_VALUE                       \
    7 /* intact, but holds a state no world can be in \
         (free slots included: what a bullet leaves) */

/* Bytes a saved world takes (the same for every world of this version). */
BRUMVIK_API size_t BrumvikGetSaveSize(void);
/* Writes the complete state of world into buffer[0..BrumvikGetSaveSize()). */
BRUMVIK_API int32_t BrumvikSaveWorld(const BrumvikWorld *world, void *buffer, size_t size);
/* Restores a saved state; on any error the world is left exactly as it was. */
BRUMVIK_API int32_t BrumvikLoadWorld(BrumvikWorld *world, const void *buffer, size_t size);
/* A short English text for a status code; never NULL. */
BRUMVIK_API const char *BrumvikDescribeStatus(int32_t status);

/* Compares two saves value by value, for reports of machines that disagree.
   On BRUMVIK_OK, *differing (if not NULL) is the number of values that differ,
   and text gets the first in save order, the first save's value first:
   "enemy bullet 17 vx: 3.0999999999999996 vs 3.1" (doubles in the fewest
   digits that read back exactly), or "no value differs". Values are compared
   bit for bit, so -0 and 0 differ, as they do for the hash. Otherwise the
   status of the first save that is not intact (header or checksum), and text
   says which save and why. text (NULL if text_size is 0) always ends in a NUL,
   cut to text_size; 128 bytes hold any of these. */
BRUMVIK_API int32_t BrumvikDiffSaves(const void *a, size_t a_size, const void *b, size_t b_size,
                                     char *text, size_t text_size, int32_t *differing);

/* ---- State hash: do two machines still agree? ----------------------------- */

/* A 64-bit hash of everything the world holds: both sides' bullets with every
   field, the tick counters, the invulnerability counter and the random
   generator, the same values a save holds. It is taken over the values, not
   the memory, so the same state hashes the same on every platform, compiler
   and build; any change of a value changes it with near certainty (it is no
   defence against a deliberate collision). Cheap enough for every tick. A
   NULL world hashes to 0. */
BRUMVIK_API uint64_t BrumvikHashWorld(const BrumvikWorld *world);
/* The same for the built-in world of the classic entry points. */
BRUMVIK_API uint64_t BrumvikHashClassicWorld(void);

/* ---- The same tools for the built-in world ------------------------------- */

/* What BrumvikSpawnEnemy, BrumvikGetTickEvents, BrumvikSaveWorld and
   BrumvikLoadWorld do for a world, done for the built-in world of the classic
   entry points (whose calls must not overlap with these either). Saves of
   either kind of world load into the other. */
BRUMVIK_API int32_t BrumvikSpawnClassicEnemy(Enemy *enemies, int32_t n_enemies,
                                             const BrumvikEnemySpec *spec);
BRUMVIK_API void BrumvikGetClassicTickEvents(BrumvikTickEvents *events);
BRUMVIK_API int32_t BrumvikSaveClassicWorld(void *buffer, size_t size);
BRUMVIK_API int32_t BrumvikLoadClassicWorld(const void *buffer, size_t size);

/* ---- Code paths: the processor's fast instructions ------------------------ */

/* The library runs the fastest code the processor offers, chosen at its
   first call: on x86-64, AVX2 for the phases and carry-less products for the
   save checksum, on any compiler and C library. Every path gives the same
   bits; the plain one (any processor of the platform) is kept for tests and
   comparisons. Both calls are thread-safe and may come at any time. */
#define BRUMVIK_CODE_AVX2 1        /* four doubles an instruction */
#define BRUMVIK_CODE_CRC_FOLD_16 2 /* checksum folded 16 bytes at once (PCLMULQDQ) */
#define BRUMVIK_CODE_CRC_FOLD_32 4 /* 32 bytes (VPCLMULQDQ with AVX2) */
#define BRUMVIK_CODE_CRC_FOLD_64 8 /* 64 bytes (VPCLMULQDQ with AVX-512) */

/* The BRUMVIK_CODE_* bits in use now; 0 for the plain code. */
BRUMVIK_API int32_t BrumvikGetCodePaths(void);
/* Nonzero: the plain code from now on; 0: the processor's best again. */
BRUMVIK_API void BrumvikKeepPlainCode(int32_t plain);

#endif /* BRUMVIK_H */
