#include "evasion.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "saturate.h"
#include "vector_clones.h"

namespace brumvik {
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

// Four doubles side by side, and the lane masks (all ones or all zeros) that
// their comparisons give. Each operation is the plain double-precision one in
// every lane, whatever vector width the compiler maps the four lanes to.
typedef double Quad __attribute__((vector_size(32)));
typedef int64_t QuadMask __attribute__((vector_size(32)));
constexpr int32_t kQuad = 4;

// Candidates are rated side by side, four to a quad; the spare lanes of the
// last quad are never read back.
constexpr int32_t kQuads = 8;
constexpr int32_t kLanes = kQuads * kQuad;
constexpr int32_t kMostCandidates = 24;  // profile 3
static_assert(kLanes >= kCandidateStorage && kLanes >= kMostCandidates,
              "the candidates' fixed storage");
static_assert(kSensedPadding % kQuad == 0, "sensed points come in whole quads");

// No candidate lies farther than this from the enemy: sqrt(6^2 + 3^2) < 7.
constexpr double kCandidateReach = 7.0;
// Allowance, far beyond the rounding of any distance between int32 positions.
constexpr double kRoundingAllowance = 1.0;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kUnsensed = -kInfinity;

inline void load(Quad &to, const double *from) { std::memcpy(&to, from, sizeof to); }
inline void store(double *to, const Quad &from) { std::memcpy(to, &from, sizeof from); }
inline void broadcast(Quad &to, double v) { to = Quad{v, v, v, v}; }
// to = where the mask is set, a; elsewhere b.
inline void select(Quad &to, const QuadMask &mask, const Quad &a, const Quad &b) {
    to = (Quad)(((QuadMask)a & mask) | ((QuadMask)b & ~mask));
}

struct Candidates {
    alignas(32) double dx[kLanes];
    alignas(32) double dy[kLanes];
    alignas(32) double cx[kLanes];
    alignas(32) double cy[kLanes];
};

// Per lane: the smallest squared distance to a sensing point, and how many
// sensing points lie closer than 35 px.
struct BulletTerm {
    alignas(32) double nearest_squared[kLanes];
    alignas(32) double close[kLanes];
};

// The sensing points that can matter to any candidate of one enemy.
struct NearbyPoints {
    int32_t count;
    double sx[kBulletSlots], sy[kBulletSlots];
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

// Each profile's pull, its parts added in order; m is the candidate's distance
// to the nearest sensing point.
double prefer(int32_t ai_type, double rating, double cx, double cy, double m, int32_t t,
              int32_t px, int32_t py) {
    const double to_player = std::fabs(cx - px);
    switch (ai_type) {
        case 1: return rating + 0.5 * cy;
        case 2: return (rating - 5.0 * to_player) + cy;
        case 3: return (rating - std::fabs(cx - 320.0)) - std::fabs(cy - 100.0);
        case 4:
            if (m > 50.0) return (rating - 2.0 * to_player) + 0.5 * cy;
            return rating - 0.2 * to_player;
        case 5: return (rating - 3.0 * to_player) - 3.0 * std::fabs(cy - sat_sub(py, 150));
        case 6: return (rating - 10.0 * to_player) + 2.0 * cy;
        case 7: {
            const int32_t r = t % 300;
            if (r > 199) return (rating - 8.0 * to_player) - 12.0 * std::fabs(cy - sat_sub(py, 80));
            if (m > 60.0) return (rating - 4.0 * to_player) - 8.0 * std::fabs(cy - 120.0);
            return (rating - to_player) - 5.0 * std::fabs(cy - 100.0);
        }
        default: return rating;
    }
}

// A sensing point can be some candidate's nearest only if it lies within
// twice the reach of the one nearest to the enemy, and closer than 35 px to
// a candidate only if it lies within 35 px plus the reach of the enemy
// (triangle inequality, with room for rounding). The others cannot change
// any candidate's count of close points or its nearest distance.
BRUMVIK_VECTOR_CLONES
void gather_nearby(const SensedBullets &bullets, double ex, double ey, NearbyPoints &out) {
    const int32_t padded = (bullets.count + kSensedPadding - 1) / kSensedPadding * kSensedPadding;
    alignas(32) double to_enemy[kBulletSlots + kSensedPadding];
    Quad exq, eyq, nearest;
    broadcast(exq, ex);
    broadcast(eyq, ey);
    broadcast(nearest, kInfinity);
    for (int32_t i = 0; i < padded; i += kQuad) {
        Quad sx, sy;
        load(sx, bullets.sx + i);
        load(sy, bullets.sy + i);
        const Quad dx = exq - sx, dy = eyq - sy;
        const Quad q = dx * dx + dy * dy;
        store(to_enemy + i, q);
        select(nearest, q < nearest, q, nearest);
    }
    double closest = kInfinity;
    for (int32_t l = 0; l < kQuad; ++l) closest = nearest[l] < closest ? nearest[l] : closest;

    const double by_nearest = std::sqrt(closest) + 2.0 * kCandidateReach + kRoundingAllowance;
    const double by_closeness = kCloseBulletDistance + kCandidateReach + kRoundingAllowance;
    const double limit = by_nearest > by_closeness ? by_nearest : by_closeness;
    Quad limit_squared;
    broadcast(limit_squared, limit * limit);
    // Few points are kept: mark them a quad at a time, then copy only those.
    SlotBits kept{};
    for (int32_t i = 0; i < padded; i += kQuad) {
        Quad q;
        load(q, to_enemy + i);
        const QuadMask keep = q <= limit_squared;
        const uint64_t bits = static_cast<uint64_t>((keep[0] & 1) | (keep[1] & 2) |
                                                    (keep[2] & 4) | (keep[3] & 8));
        kept.word[i / kSlotsPerWord] |= bits << (i % kSlotsPerWord);
    }
    int32_t n = 0;
    for (int32_t w = 0; w < kSlotWords; ++w) {
        for (uint64_t word = kept.word[w]; word != 0; word &= word - 1) {
            const int32_t i = w * kSlotsPerWord + lowest_set(word);
            out.sx[n] = bullets.sx[i];
            out.sy[n] = bullets.sy[i];
            ++n;
        }
    }
    out.count = n;
}

BRUMVIK_VECTOR_CLONES
void rate_against_bullets(const NearbyPoints &points, const Candidates &c, int32_t quads,
                          BulletTerm &term) {
    Quad cx[kQuads], cy[kQuads], nearest[kQuads], close[kQuads];
    Quad below, one;
    broadcast(below, kCloseBulletSquaredBelow);
    broadcast(one, 1.0);
    for (int32_t g = 0; g < quads; ++g) {
        load(cx[g], c.cx + g * kQuad);
        load(cy[g], c.cy + g * kQuad);
        broadcast(nearest[g], kInfinity);
        broadcast(close[g], 0.0);
    }
    for (int32_t i = 0; i < points.count; ++i) {
        Quad bx, by;
        broadcast(bx, points.sx[i]);
        broadcast(by, points.sy[i]);
        for (int32_t g = 0; g < quads; ++g) {
            const Quad dx = cx[g] - bx, dy = cy[g] - by;
            const Quad q = dx * dx + dy * dy;
            select(nearest[g], q < nearest[g], q, nearest[g]);
            Quad is_close;
            select(is_close, q < below, one, Quad{});
            close[g] += is_close;
        }
    }
    for (int32_t g = 0; g < quads; ++g) {
        store(term.nearest_squared + g * kQuad, nearest[g]);
        store(term.close + g * kQuad, close[g]);
    }
}

// Each other enemy closer than 50 px costs 1500, taken off in slot order.
// One farther than 50 px plus the reach from the enemy is farther than 50 px
// from every candidate, and costs nothing to any.
BRUMVIK_VECTOR_CLONES
void rate_crowding(const Enemy *enemies, int32_t n_enemies, int32_t slot, const Candidates &c,
                   int32_t quads, double *rating) {
    constexpr double kCrowdReach = kCrowdDistance + kCandidateReach + kRoundingAllowance;
    const double ex = enemies[slot].x, ey = enemies[slot].y;
    Quad cx[kQuads], cy[kQuads], r[kQuads];
    Quad below, penalty;
    broadcast(below, kCrowdSquaredBelow);
    broadcast(penalty, kCrowdPenalty);
    for (int32_t g = 0; g < quads; ++g) {
        load(cx[g], c.cx + g * kQuad);
        load(cy[g], c.cy + g * kQuad);
        load(r[g], rating + g * kQuad);
    }
    for (int32_t j = 0; j < n_enemies; ++j) {
        if (j == slot || enemies[j].active == 0) continue;
        const double ox = enemies[j].x, oy = enemies[j].y;
        const double apart_x = ex - ox, apart_y = ey - oy;
        if (apart_x * apart_x + apart_y * apart_y >= kCrowdReach * kCrowdReach) continue;
        Quad oxq, oyq;
        broadcast(oxq, ox);
        broadcast(oyq, oy);
        for (int32_t g = 0; g < quads; ++g) {
            const Quad dx = cx[g] - oxq, dy = cy[g] - oyq;
            const Quad q = dx * dx + dy * dy;
            Quad cost;
            select(cost, q < below, penalty, Quad{});  // taking off 0 changes nothing
            r[g] -= cost;
        }
    }
    for (int32_t g = 0; g < quads; ++g) store(rating + g * kQuad, r[g]);
}

}  // namespace

void sense_bullets(const World &world, const SlotBits &in_play, SensedBullets &out) {
    int32_t n = 0;
    for_each_slot(in_play, [&](int32_t slot) {
        const Bullet &b = world.player_bullets[slot];
        out.sx[n] = b.x;
        out.sy[n] = b.y - kSensorOffset;
        ++n;
    });
    out.count = n;
    for (int32_t i = n; i < n + kSensedPadding; ++i) {
        out.sx[i] = 0.0;
        out.sy[i] = kUnsensed;  // level with nothing, below nothing, infinitely far
    }
}

// A quad of points at a time; the padding senses nothing.
BRUMVIK_VECTOR_CLONES
bool senses_threat(const SensedBullets &bullets, const Enemy &e) {
    Quad radius_squared, ex, ey, lowest, highest;
    broadcast(radius_squared, e.ai_type == kWideSensingProfile ? kWideThreatRadiusSquared
                                                               : kThreatRadiusSquared);
    broadcast(ex, e.x);
    broadcast(ey, e.y);
    broadcast(lowest, kInt32Min);
    broadcast(highest, kInt32Max);
    for (int32_t i = 0; i < bullets.count; i += kQuad) {
        Quad sx, by;
        load(sx, bullets.sx + i);
        load(by, bullets.sy + i);
        // The int32 difference, saturated as the host-side rules have it.
        Quad dx = ex - sx;
        select(dx, dx < lowest, lowest, dx);
        select(dx, dx > highest, highest, dx);
        const Quad dy = ey - by;
        const QuadMask threat = (dx * dx + dy * dy < radius_squared) & (by > ey);
        if ((threat[0] | threat[1] | threat[2] | threat[3]) != 0) return true;
    }
    return false;
}

bool senses_threat(const World &world, const Enemy &e) {
    SensedBullets bullets;
    sense_bullets(world, player_bullets_in_play(world), bullets);
    return senses_threat(bullets, e);
}

// Draws every candidate, rates them all (bullets, then crowding, then the
// profile's preference), keeps the first of the best, and blends.
void evade(World &world, const SensedBullets &bullets, Enemy *enemies, int32_t n_enemies,
           int32_t slot, int32_t t, int32_t px, int32_t py) {
    Enemy &self = enemies[slot];
    const int32_t n = candidate_count(self.ai_type);
    const int32_t quads = (n + kQuad - 1) / kQuad;
    const int32_t lanes = quads * kQuad;

    Candidates c;
    Random random = world.random;  // a local copy stays in registers
    for (int32_t k = 0; k < n; ++k) {
        c.dx[k] = (draw_double(random) - 0.5) * kReachX;
        c.dy[k] = (draw_double(random) - 0.5) * kReachY;
        c.cx[k] = self.x + c.dx[k];
        c.cy[k] = self.y + c.dy[k];
    }
    world.random = random;
    for (int32_t k = n; k < lanes; ++k) c.dx[k] = c.dy[k] = c.cx[k] = c.cy[k] = 0.0;

    NearbyPoints points;
    gather_nearby(bullets, self.x, self.y, points);
    BulletTerm term;
    rate_against_bullets(points, c, quads, term);

    // Close points cost 6000 each: whole numbers far below 2^53, so one
    // product equals the repeated subtraction from 0. The nearest distance is
    // the root of the nearest squared one, since the root is monotone.
    alignas(32) double rating[kLanes];
    double m[kLanes];
    for (int32_t k = 0; k < lanes; ++k) {
        rating[k] = 0.0 - kCloseBulletPenalty * term.close[k];
        m[k] = kNoBulletDistance;
        const double nearest = std::sqrt(term.nearest_squared[k]);
        if (nearest < kNoBulletDistance) {
            m[k] = nearest;
            rating[k] += kBulletDistanceWeight * m[k];
        }
    }
    rate_crowding(enemies, n_enemies, slot, c, quads, rating);

    double best_rating = kWorstRating;
    double bdx = 0.0, bdy = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        const double r = prefer(self.ai_type, rating[k], c.cx[k], c.cy[k], m[k], t, px, py);
        if (r > best_rating) {
            best_rating = r;
            bdx = c.dx[k];
            bdy = c.dy[k];
        }
    }

    self.vx = trunc_to_int32(kKeepVelocity * self.vx + (bdx * kTowardBest) * 100.0);
    self.vy = trunc_to_int32(kKeepVelocity * self.vy + (bdy * kTowardBest) * 100.0);
}

void evade(World &world, Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
           int32_t py) {
    SensedBullets bullets;
    sense_bullets(world, player_bullets_in_play(world), bullets);
    evade(world, bullets, enemies, n_enemies, slot, t, px, py);
}

}  // namespace brumvik
