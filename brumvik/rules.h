// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The numbers of the game's rules, each once, beside the rule it belongs to.
// Every phase, fast or plain, takes them from here.
#ifndef BRUMVIK_RULES_H
#define BRUMVIK_RULES_H

#include <cstdint>

#include "brumvik.h"

namespace brumvik {

// ---- Spawning ---------------------------------------------------------------
constexpr int32_t kShotTimerAtSpawn = 20;  // ticks before a new enemy's first shot

// ---- Player -----------------------------------------------------------------
// The ship is held to 0..BRUMVIK_PLAYER_MAX_X x 0..BRUMVIK_PLAYER_MAX_Y.
constexpr int32_t kShipMaxX = BRUMVIK_PLAYER_MAX_X;
constexpr int32_t kShipMaxY = BRUMVIK_PLAYER_MAX_Y;

// One bullet of a volley, placed relative to the ship's clamped position.
struct VolleyBullet {
    int32_t kind;
    int32_t dx, dy;
    double vx;
};
// A weapon's volley and the cooldown it leaves when it fits whole.
struct Volley {
    int32_t count;
    VolleyBullet bullets[3];
    int32_t cooldown;
};
// In placement order, by weapon: a volley cut short keeps its first bullets.
constexpr Volley kVolleys[BRUMVIK_WEAPON_COUNT] = {
    // spread: three plain bullets fanning out, 12 ticks
    {3,
     {{BRUMVIK_BULLET_PLAIN, 18, -10, -3.0},
      {BRUMVIK_BULLET_PLAIN, 18, -10, 0.0},
      {BRUMVIK_BULLET_PLAIN, 18, -10, 3.0}},
     12},
    // weave: the left- and the right-hand weaving bullet, 15 ticks
    {2,
     {{BRUMVIK_BULLET_WEAVE_LEFT, 18, -10, 0.0}, {BRUMVIK_BULLET_WEAVE_RIGHT, 18, -10, 0.0}},
     15},
    // twin: two plain bullets side by side, 8 ticks
    {2, {{BRUMVIK_BULLET_PLAIN, 8, -15, 0.0}, {BRUMVIK_BULLET_PLAIN, 28, -15, 0.0}}, 8},
};

// ---- Player bullets ---------------------------------------------------------
constexpr int32_t kBulletStep = 10;     // px a bullet climbs per tick
constexpr int32_t kTwinPlainStep = 15;  // px plain bullets climb while the twin gun is in hand
// A weaving bullet steps sideways by trunc(8 cos(0.05 y)) at height y, the
// left-hand kind by +, the right-hand one by -.
constexpr double kWeaveAmplitude = 8.0;
constexpr double kWeaveFrequency = 0.05;  // radians per pixel climbed

// An enemy's hit box: a player bullet at ex - 7 <= x <= ex + 37 and
// ey < y <= ey + 19 destroys it, if its active is exactly 1.
constexpr int32_t kEnemyHitLeft = -BRUMVIK_ENEMY_HIT_X;
constexpr int32_t kEnemyHitRight = BRUMVIK_ENEMY_HIT_X + BRUMVIK_ENEMY_HIT_WIDTH - 1;
constexpr int32_t kEnemyHitBottom = BRUMVIK_ENEMY_HIT_Y + BRUMVIK_ENEMY_HIT_HEIGHT - 1;
static_assert(BRUMVIK_ENEMY_HIT_Y == 1, "the box starts just below the enemy's y");
constexpr int32_t kScorePerEnemy = BRUMVIK_SCORE_PER_ENEMY;  // points per enemy destroyed

// ---- Enemy bullets ----------------------------------------------------------
// A bullet with wave >= 1 adds sin(0.1 wave) x 1.5 of (-vy, vx) to each step.
constexpr double kWobbleFrequency = 0.1;  // radians per tick of wave
constexpr double kWobbleStrength = 1.5;

// The ship's hit box: an enemy bullet at whole pixels px + 5 < x <= px + 34
// and py + 2 < y <= py + 17 hits it while it is vulnerable.
constexpr int32_t kShipHitLeft = BRUMVIK_SHIP_HIT_X - 1;
constexpr int32_t kShipHitRight = BRUMVIK_SHIP_HIT_X + BRUMVIK_SHIP_HIT_WIDTH - 1;
constexpr int32_t kShipHitTop = BRUMVIK_SHIP_HIT_Y - 1;
constexpr int32_t kShipHitBottom = BRUMVIK_SHIP_HIT_Y + BRUMVIK_SHIP_HIT_HEIGHT - 1;

// ---- The enemies' turns -----------------------------------------------------
// Contact: an enemy at px - 29 <= ex <= px + 39 and py - 19 <= ey <= py + 19
// rams the vulnerable ship and vanishes.
constexpr int32_t kContactLeft = 29, kContactRight = 39;
constexpr int32_t kContactVertical = 19;

// Enemies beyond -100..900 x -100..700 (after moving) leave the game.
constexpr int32_t kCullMinX = -100, kCullMaxX = 900;
constexpr int32_t kCullMinY = -100, kCullMaxY = 700;

// ---- Enemy fire -------------------------------------------------------------
constexpr int32_t kMuzzleX = 13, kMuzzleY = 20;  // where shots start, relative to the enemy
constexpr int32_t kAimX = 18, kAimY = 10;        // where they aim: the middle of the ship
constexpr double kBaseSpeed = 8.0;               // px per tick at difficulty 0 ...
constexpr double kSpeedPerDifficulty = 0.5;      // ... and more per difficulty
// The reload is 80 - 10 x difficulty ticks, never below 30.
constexpr int32_t kSlowestReload = 80;
constexpr int32_t kReloadPerDifficulty = 10;
constexpr int32_t kFastestReload = 30;
// Slightly less than pi/4 and pi/2: these literals, not the library's pi.
constexpr double kRingStep = 0.7853981633974475;  // between the bullets of a ring
constexpr double kCrossStep = 1.570796326794895;  // between the arms of a cross
constexpr double kFileSpacing = 40.0;             // px between the bullets of a file
// Bullets per shot, by shot pattern 0..7.
constexpr int32_t kBulletsPerShot[BRUMVIK_SHOT_PATTERN_COUNT] = {8, 1, 2, 3, 5, 3, 4, 1};
// Each pattern's change to the aimed heading (radians) and the base speed.
constexpr double kFastSingleSpeed = 1.2;   // 1: the base speed x 1.2
constexpr double kPairSpread = 0.12;       // 2: -0.12 and +0.12 off the aim
constexpr double kFanOfThreeStep = 0.25;   // 3: (k - 1) x 0.25 off the aim
constexpr double kFanOfFiveStep = 0.35;    // 4: (k - 1) x 0.35 off the aim
constexpr double kFileExtraSpeed = 0.8;    // 5: the base speed + 0.8, bullet k 40 k px behind
constexpr double kCrossSpeed = 0.8;        // 6: the base speed x 0.8
constexpr double kWeavingShotSpeed = 0.5;  // 7: the base speed x 0.5, and the bullet wobbles
constexpr int32_t kWeavingShotPattern = 7;

// ---- Movement patterns ------------------------------------------------------
// Velocities in hundredths of a pixel per tick; t is the enemy's move_timers
// entry, 1 in its first tick. A pattern's "until" tick is its last tick of
// that part.
enum Pattern : int32_t {
    kDrift = 0,
    kDescendThenChase = 1,
    kChase = 2,
    kWeaveDown = 3,
    kSweepRight = 4,
    kSweepLeft = 5,
    kDiveAndLoop = 6,
    kHoverAndRetreat = 7,
    kDiveSlowRetreat = 8,
    kDiagonal = 9,
    kDescendThenSway = 10,
    kDescendThenCircle = 11,
    kAimedDash = 12,
    kKeepVelocity = 13,
    kRiseUnderPlayer = 14,
    kTrackSideways = 15,
    kTeleport = 16,
};

// 1: descends at 300 and turns to chasing below y 149.
constexpr int32_t kDescentSpeed = 300;
constexpr int32_t kChaseFromBelow = 149;
// 2: 350 toward the player on each axis; at or above y 150 back to 1, below
// y 349 it gives up and keeps its velocity (13).
constexpr int32_t kChaseSpeed = 350;
constexpr int32_t kBackToDescentAtOrAbove = 150;
constexpr int32_t kGiveUpBelow = 349;
// 3: weaves across while descending at 300; 4 and 5: cross at 300 to the
// right or the left while weaving up and down.
constexpr int32_t kWeaveDescentSpeed = 300;
constexpr int32_t kSweepSpeed = 300;
// 6: dives at 600 until tick 29, then loops from tick 30 on.
constexpr int32_t kDiveSpeed = 600;
constexpr int32_t kDiveUntil = 29;
// 7: descends at 300 until tick 39 (vx kept), hovers until tick 159, then
// retreats up at 500.
constexpr int32_t kHoverDescentUntil = 39;
constexpr int32_t kHoverUntil = 159;
constexpr int32_t kRetreatSpeed = 500;
// 8: dives at 450 until tick 44, creeps at 100 until tick 74, then retreats up at 500.
constexpr int32_t kFastDiveSpeed = 450;
constexpr int32_t kFastDiveUntil = 44;
constexpr int32_t kCreepSpeed = 100;
constexpr int32_t kCreepUntil = 74;
// 9: in its first tick only, heads across at 450 toward the far side (left
// from x 320 on) and down at 250.
constexpr int32_t kDiagonalAcrossSpeed = 450;
constexpr int32_t kDiagonalDownSpeed = 250;
constexpr int32_t kLeftPartEndsAt = 319;
// 10: descends at 300 and 11 at 350 until tick 39, then sways or circles
// from tick 40 on.
constexpr int32_t kEntryUntil = 39;
constexpr int32_t kCircleEntrySpeed = 350;
// 12: creeps down at 50 before tick 30; at tick 30 dashes at 600 toward the
// player (straight down when on it, within 0.1 px) and keeps that (13).
constexpr int32_t kAimAtTick = 30;
constexpr int32_t kPauseSpeed = 50;
constexpr double kDashSpeed = 600.0;
constexpr double kOnThePlayer = 0.1;
// 14: in its first tick jumps to the player's column and rises at 400.
constexpr int32_t kRiseSpeed = 400;
// 15: descends at 300 until tick 39, then follows the player's column at
// 400 unless within 5 px of it.
constexpr int32_t kTrackSpeed = 400;
constexpr int32_t kTrackDeadZone = 5;
// 16: a 60-tick cycle: at its start jumps to a random spot in 40..599 x
// 40..239, then drifts toward the player's column at 50 and down at 30
// until cycle tick 45, then rises at 100.
constexpr int32_t kTeleportCycle = 60;
constexpr double kTeleportSpanX = 560.0, kTeleportSpanY = 200.0;
constexpr int32_t kTeleportMargin = 40;
constexpr int32_t kTeleportDriftUntil = 45;
constexpr int32_t kTeleportDriftAcross = 50;
constexpr int32_t kTeleportDriftDown = 30;
constexpr int32_t kTeleportRiseSpeed = 100;

// The waving velocities, trunc(amplitude x sin or cos(frequency x phase)) of
// a whole number of ticks. The loop's upward part is the negated product,
// the same as a negated amplitude since IEEE products are sign-symmetric.
enum WaveId : int32_t {
    kWeaveAcross,  // patterns 3, 4, 5
    kLoopAcross,   // pattern 6
    kLoopUp,
    kSwayAcross,    // pattern 10
    kCircleAcross,  // pattern 11
    kCircleDown,
    kWaveCount
};
struct Wave {
    double amplitude;
    double frequency;  // radians per tick
    bool sine;         // else cosine
};
constexpr Wave kWaves[kWaveCount] = {
    {250.0, 0.1, true},   {500.0, 0.1, true},   {-500.0, 0.1, false},
    {200.0, 0.05, false}, {250.0, 0.07, false}, {250.0, 0.07, true},
};

// ---- Evasion ----------------------------------------------------------------
// A player bullet is sensed 12 px above itself; an enemy with a profile feels
// threatened by a sensing point below it and within 100 px (160 px for
// profile 3), and then evades instead of following its pattern.
constexpr double kSensorRise = 12.0;
constexpr double kThreatRadiusSquared = 10000.0;      // 100 px
constexpr double kWideThreatRadiusSquared = 25600.0;  // 160 px
constexpr int32_t kWideSensingProfile = 3;

// Candidate moves, drawn uniformly in [-6, 6) x [-3, 3): (u - 0.5) x 12 and
// (u - 0.5) x 6, two draws per candidate, across first.
constexpr double kReachX = 12.0;
constexpr double kReachY = 6.0;
constexpr int32_t kCandidateStorage = 30;  // the most candidates any profile may have

// Candidates per profile 1..7; any other profile draws 6.
constexpr int32_t kCandidatesByProfile[BRUMVIK_AI_PROFILE_COUNT + 1] = {6, 3, 8, 24, 5, 8, 3, 15};
constexpr int32_t kMostCandidates = 24;  // profile 3's

// A candidate's rating: 6000 off for each sensing point closer than 35 px,
// plus 5 x the distance to the nearest one (if any is nearer than 9999 px),
// 1500 off for each other enemy closer than 50 px, then the profile's pull.
constexpr double kNoBulletDistance = 9999.0;
constexpr double kCloseBulletDistance = 35.0;
constexpr double kCloseBulletPenalty = 6000.0;
constexpr double kBulletDistanceWeight = 5.0;
constexpr double kCrowdDistance = 50.0;
constexpr double kCrowdPenalty = 1500.0;
// The first candidate rated strictly above every earlier one and above this
// floor wins; without one the enemy keeps still (offset 0, 0).
constexpr double kWorstRating = -1e10;
// The new velocity: 0.75 of the old plus a quarter of the best offset, in
// hundredths of a pixel.
constexpr double kOldVelocityShare = 0.75;
constexpr int32_t kHundredthsPerPixel = 100;  // velocities are hundredths of a pixel per tick
constexpr double kTowardBest = 0.25;

// Each profile's pull on a candidate at (cx, cy), m from its nearest sensing
// point, d its distance across from the player's column:
// 1 low in the field: + 0.5 cy.
constexpr double kLowWeight = 0.5;
// 2 low, above the player: - 5 d + cy.
constexpr double kAbovePlayerWeight = 5.0;
// 3 near (320, 100): - |cx - 320| - |cy - 100|.
constexpr double kPostX = 320.0, kPostY = 100.0;
// 4 calm (m > 50): - 2 d + 0.5 cy; else - 0.2 d.
constexpr double kCalmDistance = 50.0;
constexpr double kCalmPlayerWeight = 2.0, kCalmLowWeight = 0.5;
constexpr double kAlarmedPlayerWeight = 0.2;
// 5 150 px above the player: - 3 d - 3 |cy - (py - 150)|.
constexpr int32_t kHoverAbovePlayer = 150;
constexpr double kHoverPlayerWeight = 3.0, kHoverHeightWeight = 3.0;
// 6 low, right over the player: - 10 d + 2 cy.
constexpr double kOverPlayerWeight = 10.0, kOverPlayerLowWeight = 2.0;
// 7 a 300-tick cycle of t: after tick 199 of it closes in, - 8 d - 12 |cy - (py - 80)|;
// before, calm (m > 60) - 4 d - 8 |cy - 120|, else - d - 5 |cy - 100|.
constexpr int32_t kStalkCycle = 300;
constexpr int32_t kStalkHoverUntil = 199;
constexpr int32_t kCloseInAbovePlayer = 80;
constexpr double kCloseInPlayerWeight = 8.0, kCloseInHeightWeight = 12.0;
constexpr double kStalkCalmDistance = 60.0;
constexpr double kStalkCalmHeight = 120.0, kStalkCalmPlayerWeight = 4.0,
                 kStalkCalmHeightWeight = 8.0;
constexpr double kStalkAlarmedHeight = 100.0, kStalkAlarmedHeightWeight = 5.0;

// A switch, so that the count is a constant wherever the profile is one.
inline int32_t candidate_count(int32_t ai_type) {
    switch (ai_type) {
        case 1: return kCandidatesByProfile[1];
        case 2: return kCandidatesByProfile[2];
        case 3: return kCandidatesByProfile[3];
        case 4: return kCandidatesByProfile[4];
        case 5: return kCandidatesByProfile[5];
        case 6: return kCandidatesByProfile[6];
        case 7: return kCandidatesByProfile[7];
        default: return kCandidatesByProfile[0];
    }
}

}  // namespace brumvik

#endif
