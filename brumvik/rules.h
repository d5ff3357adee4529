// The numbers of the game's rules, each once, beside the rule it belongs to.
// Every phase, fast or plain, takes them from here.
#ifndef BRUMVIK_RULES_H
#define BRUMVIK_RULES_H

#include <cstdint>

#include "brumvik.h"

namespace brumvik {

// ---- Spawning ---------------------------------------------------------------
constexpr int32_t kShotTimerAtSpawn = 20;  // ticks before a new enemy's first shot

// ---- Player bullets ---------------------------------------------------------
constexpr int32_t kBulletStep = 10;     // px a bullet climbs per tick
constexpr int32_t kTwinPlainStep = 15;  // px plain bullets climb while the twin gun is in hand
// A weaving bullet steps sideways by trunc(8 cos(0.05 y)) at height y, the
// left-hand kind by +, the right-hand one by -.
constexpr double kWeaveAmplitude = 8.0;
constexpr double kWeaveFrequency = 0.05;  // radians per pixel climbed

// An enemy's hit box: a player bullet at ex - 7 <= x <= ex + 37 and
// ey < y <= ey + 19 destroys it, if its active is exactly 1.
constexpr int32_t kEnemyHitLeft = 7, kEnemyHitRight = 37;
constexpr int32_t kEnemyHitBottom = 19;
constexpr int32_t kScorePerEnemy = 100;  // points per enemy destroyed

// ---- Enemy bullets ----------------------------------------------------------
// A bullet with wave >= 1 adds sin(0.1 wave) x 1.5 of (-vy, vx) to each step.
constexpr double kWobbleFrequency = 0.1;  // radians per tick of wave
constexpr double kWobbleStrength = 1.5;

// The ship's hit box: an enemy bullet at whole pixels px + 5 < x <= px + 34
// and py + 2 < y <= py + 17 hits it while it is vulnerable.
constexpr int32_t kShipHitLeft = 5, kShipHitRight = 34;
constexpr int32_t kShipHitTop = 2, kShipHitBottom = 17;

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
constexpr double kKeepVelocity = 0.75;
constexpr double kTowardBest = 0.25;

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
