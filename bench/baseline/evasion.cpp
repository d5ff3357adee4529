#include "evasion.h"

#include <cmath>

#include "saturate.h"

namespace brumvik_baseline {
namespace {

constexpr double kSensorOffset = 12.0;  // a bullet is sensed this far above itself
constexpr double kThreatRadiusSquared = 10000.0;         // 100 px
constexpr double kWideThreatRadiusSquared = 25600.0;     // 160 px, profile 3
constexpr int32_t kWideSensingProfile = 3;

constexpr int32_t kCandidateStorage = 30;
constexpr double kReachX = 12.0;  // candidates lie within [-6, 6) x [-3, 3)
constexpr double kReachY = 6.0;

constexpr double kNoBulletDistance = 9999.0;
constexpr double kCloseBulletDistance = 35.0;
constexpr double kCloseBulletPenalty = 6000.0;
constexpr double kBulletDistanceWeight = 5.0;
constexpr double kCrowdDistance = 50.0;
constexpr double kCrowdPenalty = 1500.0;
constexpr double kWorstRating = -1e10;
constexpr double kKeepVelocity = 0.75;
constexpr double kTowardBest = 0.25;

struct Candidate {
    double dx, dy;
    double cx, cy;
};

int32_t candidate_count(int32_t ai_type) {
    switch (ai_type) {
        case 1: return 3;
        case 2: return 8;
        case 3: return 24;
        case 4: return 5;
        case 5: return 8;
        case 6: return 3;
        case 7: return 15;
        default: return 6;
    }
}

double distance(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// Each profile's pull, its parts added in order; m is the candidate's distance
// to the nearest sensing point.
double prefer(int32_t ai_type, double rating, const Candidate &c, double m, int32_t t,
              int32_t px, int32_t py) {
    const double to_player = std::fabs(c.cx - px);
    switch (ai_type) {
        case 1: return rating + 0.5 * c.cy;
        case 2: return (rating - 5.0 * to_player) + c.cy;
        case 3: return (rating - std::fabs(c.cx - 320.0)) - std::fabs(c.cy - 100.0);
        case 4:
            if (m > 50.0) return (rating - 2.0 * to_player) + 0.5 * c.cy;
            return rating - 0.2 * to_player;
        case 5: return (rating - 3.0 * to_player) - 3.0 * std::fabs(c.cy - sat_sub(py, 150));
        case 6: return (rating - 10.0 * to_player) + 2.0 * c.cy;
        case 7: {
            const int32_t r = t % 300;
            if (r > 199) return (rating - 8.0 * to_player) - 12.0 * std::fabs(c.cy - sat_sub(py, 80));
            if (m > 60.0) return (rating - 4.0 * to_player) - 8.0 * std::fabs(c.cy - 120.0);
            return (rating - to_player) - 5.0 * std::fabs(c.cy - 100.0);
        }
        default: return rating;
    }
}

double rate(const World &world, const Enemy *enemies, int32_t n_enemies, int32_t slot,
            const Candidate &c, int32_t ai_type, int32_t t, int32_t px, int32_t py) {
    double rating = 0.0;
    double m = kNoBulletDistance;
    for (const Bullet &b : world.player_bullets) {
        if (b.kind <= 0) continue;
        const double d = distance(c.cx, c.cy, b.x, b.y - kSensorOffset);
        if (d < kCloseBulletDistance) rating -= kCloseBulletPenalty;
        if (d < m) m = d;
    }
    if (m < kNoBulletDistance) rating += kBulletDistanceWeight * m;
    for (int32_t j = 0; j < n_enemies; ++j) {
        if (j == slot || enemies[j].active == 0) continue;
        if (distance(c.cx, c.cy, enemies[j].x, enemies[j].y) < kCrowdDistance) {
            rating -= kCrowdPenalty;
        }
    }
    return prefer(ai_type, rating, c, m, t, px, py);
}

}  // namespace

bool senses_threat(const World &world, const Enemy &e) {
    const double radius_squared =
        e.ai_type == kWideSensingProfile ? kWideThreatRadiusSquared : kThreatRadiusSquared;
    for (const Bullet &b : world.player_bullets) {
        if (b.kind <= 0) continue;
        const double by = b.y - kSensorOffset;
        const double dx = sat_sub(e.x, b.x);
        const double dy = e.y - by;
        if (dx * dx + dy * dy < radius_squared && by > e.y) return true;
    }
    return false;
}

void evade(World &world, Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
           int32_t py) {
    Enemy &self = enemies[slot];
    const int32_t n = candidate_count(self.ai_type);

    Candidate candidates[kCandidateStorage];
    for (int32_t k = 0; k < n; ++k) {
        Candidate &c = candidates[k];
        c.dx = (draw_double(world.random) - 0.5) * kReachX;
        c.dy = (draw_double(world.random) - 0.5) * kReachY;
        c.cx = self.x + c.dx;
        c.cy = self.y + c.dy;
    }

    double best_rating = kWorstRating;
    double bdx = 0.0, bdy = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        const double rating =
            rate(world, enemies, n_enemies, slot, candidates[k], self.ai_type, t, px, py);
        if (rating > best_rating) {
            best_rating = rating;
            bdx = candidates[k].dx;
            bdy = candidates[k].dy;
        }
    }

    self.vx = trunc_to_int32(kKeepVelocity * self.vx + (bdx * kTowardBest) * 100.0);
    self.vy = trunc_to_int32(kKeepVelocity * self.vy + (bdy * kTowardBest) * 100.0);
}

}  // namespace brumvik_baseline
