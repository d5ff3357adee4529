// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "evasion.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "profiles.h"
#include "rules.h"
#include "saturate.h"
#include "slots.h"
#include "wide.h"

namespace brumvik {
namespace {

double threat_radius_squared(const Enemy &e) {
    return e.ai_type == kWideSensingProfile ? kWideThreatRadiusSquared : kThreatRadiusSquared;
}

// Candidates are rated side by side, a pack at a time, in a number of lanes
// rounded up to whole quads; the spare lanes are never read back.
constexpr int32_t kQuad = 4;
constexpr int32_t kLanes = 32;
static_assert(kLanes >= kCandidateStorage && kLanes >= kMostCandidates,
              "the candidates' fixed storage");
static_assert(kSensedPadding % kQuad == 0, "sensed points come in whole packs");

// No candidate lies farther than this from the enemy: sqrt(6^2 + 3^2) < 7.
constexpr double kCandidateReach = 7.0;
// Allowance, far beyond the rounding of any distance between int32 positions.
constexpr double kRoundingAllowance = 1.0;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Each lane's count, below 2^52, as a double: 2^52 with the count in its
// low bits, less 2^52.
constexpr double kTwoTo52 = 0x1.0p52;
template <class P> BRUMVIK_ALWAYS_INLINE void count_as_doubles(P &to, const Mask<P> &count) {
    P two_to_52;
    broadcast(two_to_52, kTwoTo52);
    to = (P)(count | (Mask<P>)two_to_52) - two_to_52;
}
// The smallest lane of a pack, in both lanes of a pair.
BRUMVIK_ALWAYS_INLINE void smallest_lane(F64x2 &to, const F64x2 &v) {
    const F64x2 swapped = {v[1], v[0]};
    select(to, swapped < v, swapped, v);
}
[[maybe_unused]] BRUMVIK_ALWAYS_INLINE void smallest_lane(F64x2 &to, const F64x4 &v) {
    const F64x2 low = {v[0], v[1]}, high = {v[2], v[3]};
    F64x2 lower;
    select(lower, high < low, high, low);
    smallest_lane(to, lower);
}

// The generator is serial: its steps for all candidates are taken first,
// the first of each pair across, the second down, and then turned into
// candidates a pack at a time. Quads scramble the steps' words into outputs
// themselves, with shifts and sums for the products (mod 2^64, as the
// scalar ones); pairs have the scalar scrambling do it.
template <class P> constexpr bool kScramblesInPacks = kWidth<P> >= kQuad;
struct Draws {
    alignas(32) uint64_t across[kLanes];
    alignas(32) uint64_t down[kLanes];
};

template <class P> BRUMVIK_ALWAYS_INLINE uint64_t next_draw(Random &random) {
    if constexpr (kScramblesInPacks<P>) return next_seeded_word(random);
    return next_seeded_output(random);
}
template <class P> BRUMVIK_ALWAYS_INLINE void outputs_of(Bits<P> &to, const uint64_t *draws) {
    std::memcpy(&to, draws, sizeof to);
    if constexpr (kScramblesInPacks<P>) {
        const Bits<P> x = to + (to << 2);  // * 5
        const Bits<P> turned = x << 7 | x >> 57;
        to = turned + (turned << 3);  // * 9
    }
}

// u - 0.5 in each lane, for u the unit double of the lane's output, exactly
// as the scalar subtraction gives it: u's 53 bits are a top bit and 52 below,
// 0.5 + below * 2^-53 is the double with those 52 as its fraction, and u - 0.5
// is that less 1.0 where the top bit is 0, less 0.5 where it is 1. Each
// difference is exact, as u - 0.5 itself is.
constexpr int kUnitShift = 11;  // an output's top 53 bits make the unit double
constexpr uint64_t kFractionBits = (uint64_t{1} << 52) - 1;
constexpr uint64_t kTopBit = uint64_t{1} << 52;
constexpr uint64_t kHalfBits = 0x3fe0000000000000;  // 0.5
constexpr uint64_t kOneBits = 0x3ff0000000000000;   // 1.0; less kTopBit, 0.5
template <class P> BRUMVIK_ALWAYS_INLINE void centred_units(P &to, const uint64_t *draws) {
    Bits<P> out;
    outputs_of<P>(out, draws);
    const Bits<P> unit = out >> kUnitShift;
    const Bits<P> from_half = (unit & kFractionBits) | kHalfBits;
    const Bits<P> less = kOneBits - (unit & kTopBit);
    to = (P)from_half - (P)less;
}

// The points sensed, with their padding up to a whole block.
BRUMVIK_ALWAYS_INLINE int32_t padded_count(int32_t count) {
    static_assert((kSensedPadding & (kSensedPadding - 1)) == 0, "blocks of a power of two");
    return (count + kSensedPadding - 1) & -kSensedPadding;
}

struct Candidates {
    alignas(32) double dx[kLanes];
    alignas(32) double dy[kLanes];
    alignas(32) double cx[kLanes];
    alignas(32) double cy[kLanes];
};

// Per lane: the rating after the bullet term, and m, the distance to the
// nearest sensing point.
struct BulletTerm {
    alignas(32) double rating[kLanes];
    alignas(32) double m[kLanes];
};

// The sensing points that can matter to any candidate of one enemy.
// A quad of points is copied whole, with the kept ones first, so there is
// room for one beyond the last.
struct NearbyPoints {
    int32_t count;
    double sx[kBulletSlots + kQuad], sy[kBulletSlots + kQuad];
};

// The points of a pack that the mask keeps, copied in order to out at n;
// returns n plus their number. Which points are near follows no pattern a
// branch could learn: a quad is packed by one permutation for each
// coordinate, its order looked up by the mask's sign bits.
BRUMVIK_ALWAYS_INLINE int32_t keep_points(const double *sx, const double *sy, const Mask64x2 &keep,
                                          NearbyPoints &out, int32_t n) {
    for (uint64_t kept = mask_bits(keep); kept != 0; kept &= kept - 1) {
        const int32_t at = lowest_set(kept);
        out.sx[n] = sx[at];
        out.sy[n] = sy[at];
        ++n;
    }
    return n;
}
#if BRUMVIK_VECTOR_VERSIONS
BRUMVIK_WIDE inline int32_t keep_points(const double *sx, const double *sy, const Mask64x4 &keep,
                                        NearbyPoints &out, int32_t n) {
    const uint32_t kept = mask_bits(keep);
    F64x4 x, y;
    load(x, sx);
    load(y, sy);
    compact(x, x, kept);
    compact(y, y, kept);
    store(out.sx + n, x);
    store(out.sy + n, y);
    return n + kCompaction.count[kept];
}
#endif

// The pulls are the last part of the rating, so each lane's greatest over
// the packs is taken on the way.
template <int32_t Profile, class P>
BRUMVIK_ALWAYS_INLINE void pull_all_as(const Candidates &c, BulletTerm &term, int32_t lanes,
                                       int32_t t, int32_t px, int32_t py, P &top) {
    for (int32_t k = 0; k < lanes; k += kWidth<P>) {
        P rating, cx, cy, m;
        load(rating, term.rating + k);
        load(cx, c.cx + k);
        load(cy, c.cy + k);
        load(m, term.m + k);
        pull<Profile>(rating, cx, cy, m, t, px, py);
        store(term.rating + k, rating);
        select(top, rating > top, rating, top);
    }
}

// The greatest rating of each lane over the packs.
template <class P>
BRUMVIK_ALWAYS_INLINE void pull_all_in(int32_t ai_type, const Candidates &c, BulletTerm &term,
                                       int32_t lanes, int32_t t, int32_t px, int32_t py, P &top) {
    broadcast(top, -kInfinity);
    switch (ai_type) {
        case 1: return pull_all_as<1, P>(c, term, lanes, t, px, py, top);
        case 2: return pull_all_as<2, P>(c, term, lanes, t, px, py, top);
        case 3: return pull_all_as<3, P>(c, term, lanes, t, px, py, top);
        case 4: return pull_all_as<4, P>(c, term, lanes, t, px, py, top);
        case 5: return pull_all_as<5, P>(c, term, lanes, t, px, py, top);
        case 6: return pull_all_as<6, P>(c, term, lanes, t, px, py, top);
        case 7: return pull_all_as<7, P>(c, term, lanes, t, px, py, top);
        default:  // no pull
            for (int32_t k = 0; k < lanes; k += kWidth<P>) {
                P rating;
                load(rating, term.rating + k);
                select(top, rating > top, rating, top);
            }
    }
}

// The first candidate of the best rating, as the offset (dx, dy) it moves by,
// from top, each lane's greatest rating. The ratings are finite, so the
// first rating strictly above all before it and above the floor is the first
// lane equal to the greatest, if that lies above the floor; without one the
// offset stays (0, 0). Spare lanes lie below every rating (see below_all).
struct Offset {
    double dx = 0.0, dy = 0.0;
};
template <class P>
BRUMVIK_ALWAYS_INLINE Offset first_best(const Candidates &c, const double *rating, int32_t lanes,
                                        const P &top) {
    double best = top[0];
    for (int32_t l = 1; l < kWidth<P>; ++l) best = top[l] > best ? top[l] : best;
    if (!(best > kWorstRating)) return Offset{};
    P best_lanes;
    broadcast(best_lanes, best);
    // Where the best lies is a matter of chance: every pack is compared, and
    // no branch has to guess where to stop.
    uint64_t equal = 0;
    for (int32_t k = 0; k < lanes; k += kWidth<P>) {
        P r;
        load(r, rating + k);
        equal |= uint64_t{mask_bits(Mask<P>(r == best_lanes))} << k;
    }
    const int32_t first = lowest_set(equal);
    return Offset{c.dx[first], c.dy[first]};
}

// Spare lanes rated -inf stay there whatever the crowding and the pull take
// off or add (finite amounts), and so never count as the best.
BRUMVIK_ALWAYS_INLINE void below_all(double *rating, int32_t n, int32_t lanes) {
    for (int32_t k = n; k < lanes; ++k) rating[k] = -kInfinity;
}

// The squared distance from the enemy to every point, stored, and the
// smallest of them; the threat test takes the same ones on the way.
// Padding points lie infinitely far. The rules saturate the threat test's
// int32 difference of x; that changes only differences beyond 2^31, whose
// squares are far outside any radius either way, so the exact one serves.
template <class P>
BRUMVIK_ALWAYS_INLINE void measure_to_enemy(const SensedBullets &bullets, double ex, double ey,
                                            double radius_squared, PointDistances &out,
                                            Mask<P> &threat) {
    const int32_t padded = out.padded = padded_count(bullets.count);
    constexpr int32_t kPacks = kSensedPadding / kWidth<P>;
    constexpr auto kHeld = static_cast<std::size_t>(kPacks);
    P exq, eyq, r2, nearest[kHeld];
    broadcast(exq, ex);
    broadcast(eyq, ey);
    broadcast(r2, radius_squared);
    threat = Mask<P>{};
    for (int32_t g = 0; g < kPacks; ++g) broadcast(nearest[g], kInfinity);
    for (int32_t i = 0; i < padded; i += kSensedPadding) {
        for (int32_t g = 0; g < kPacks; ++g) {
            P sx, sy;
            load(sx, bullets.sx + i + g * kWidth<P>);
            load(sy, bullets.sy + i + g * kWidth<P>);
            const P dx = exq - sx, dy = eyq - sy;
            const P q = dx * dx + dy * dy;
            store(out.q + i + g * kWidth<P>, q);
            select(nearest[g], q < nearest[g], q, nearest[g]);
            // A point lies below the enemy exactly when dy is negative: the
            // difference of two whole numbers is exact and never -0, so its
            // sign bit says it, and the sign bits are all the test reads.
            threat |= (q < r2) & (Mask<P>)dy;
        }
    }
    for (int32_t g = 1; g < kPacks; ++g) {
        select(nearest[0], nearest[g] < nearest[0], nearest[g], nearest[0]);
    }
    F64x2 closest;
    smallest_lane(closest, nearest[0]);
    out.nearest = closest[0];
}

// A sensing point can be some candidate's nearest only if it lies within
// twice the reach of the one nearest to the enemy, and closer than 35 px to
// a candidate only if it lies within 35 px plus the reach of the enemy
// (triangle inequality, with room for rounding). The others cannot change
// any candidate's count of close points or its nearest distance.
BRUMVIK_ALWAYS_INLINE double kept_within_squared(double nearest_squared) {
    F64x2 nearest = {nearest_squared, nearest_squared};
    roots_of(nearest, nearest);
    const double by_nearest = nearest[0] + 2.0 * kCandidateReach + kRoundingAllowance;
    const double by_closeness = kCloseBulletDistance + kCandidateReach + kRoundingAllowance;
    const double limit = by_nearest > by_closeness ? by_nearest : by_closeness;
    return limit * limit;
}

template <class P>
BRUMVIK_ALWAYS_INLINE void keep_nearby(const SensedBullets &bullets, const PointDistances &measured,
                                       NearbyPoints &out) {
    P limit_squared;
    broadcast(limit_squared, kept_within_squared(measured.nearest));
    int32_t n = 0;
    for (int32_t i = 0; i < measured.padded; i += kWidth<P>) {
        P q;
        load(q, measured.q + i);
        n = keep_points(bullets.sx + i, bullets.sy + i, q <= limit_squared, out, n);
    }
    out.count = n;
}

// Several packs of candidates at a time against every point, so that their
// sums stay in registers whatever the candidate count and each point is read
// once for all. Beyond two packs the candidates are read from memory with
// each point: the difference is then taken the other way round, which
// negates it exactly and leaves its square as it was.
template <class P, int32_t Packs>
BRUMVIK_ALWAYS_INLINE void rate_packs_against_bullets(const NearbyPoints &points,
                                                      const Candidates &c, int32_t k,
                                                      BulletTerm &term) {
    constexpr int32_t kW = kWidth<P>;
    constexpr bool kHeldInRegisters = Packs <= 2;
    P below;
    broadcast(below, kCloseBulletSquaredBelow);
    constexpr auto kHeld = static_cast<std::size_t>(Packs);
    P cx[kHeld], cy[kHeld], nearest[kHeld];
    Mask<P> close[kHeld];  // counted as whole numbers, turned to doubles at the end
    for (int32_t g = 0; g < Packs; ++g) {
        if constexpr (kHeldInRegisters) {
            load(cx[g], c.cx + k + g * kW);
            load(cy[g], c.cy + k + g * kW);
        }
        broadcast(nearest[g], kInfinity);
        close[g] = Mask<P>{};
    }
    for (int32_t i = 0; i < points.count; ++i) {
        P bx, by;
        broadcast(bx, points.sx[i]);
        broadcast(by, points.sy[i]);
        for (int32_t g = 0; g < Packs; ++g) {
            P dx, dy;
            if constexpr (kHeldInRegisters) {
                dx = cx[g] - bx;
                dy = cy[g] - by;
            } else {
                P from_x, from_y;
                load(from_x, c.cx + k + g * kW);
                load(from_y, c.cy + k + g * kW);
                dx = bx - from_x;
                dy = by - from_y;
            }
            const P q = dx * dx + dy * dy;
            select(nearest[g], q < nearest[g], q, nearest[g]);
            close[g] -= q < below;  // a set lane is -1
        }
    }
    // Close points cost 6000 each: whole numbers far below 2^53, so one
    // product equals the repeated subtraction from 0. The nearest distance is
    // the root of the nearest squared one, since the root is monotone.
    P penalty, weight, none, zero{};
    broadcast(penalty, kCloseBulletPenalty);
    broadcast(weight, kBulletDistanceWeight);
    broadcast(none, kNoBulletDistance);
    for (int32_t g = 0; g < Packs; ++g) {
        P counted, m;
        count_as_doubles(counted, close[g]);
        roots_of(m, nearest[g]);
        const P for_close = zero - penalty * counted;
        const Mask<P> near_one = m < none;
        P rating;
        select(rating, near_one, for_close + weight * m, for_close);
        select(m, near_one, m, none);
        store(term.rating + k + g * kW, rating);
        store(term.m + k + g * kW, m);
    }
}

template <class P>
BRUMVIK_ALWAYS_INLINE void rate_against_bullets_in(const NearbyPoints &points, const Candidates &c,
                                                   int32_t lanes, BulletTerm &term) {
    // Quads four at a time (AVX2 has the registers for their sums), pairs
    // and then a quad left over two at a time, a last one alone.
    int32_t k = 0;
    if constexpr (kWidth<P> == kQuad) {
        for (; k + 4 * kQuad <= lanes; k += 4 * kQuad) {
            rate_packs_against_bullets<P, 4>(points, c, k, term);
        }
    }
    for (; k + 2 * kWidth<P> <= lanes; k += 2 * kWidth<P>) {
        rate_packs_against_bullets<P, 2>(points, c, k, term);
    }
    if (k < lanes) rate_packs_against_bullets<P, 1>(points, c, k, term);
}

// Each other enemy closer than 50 px costs 1500, taken off in slot order.
// One farther than 50 px plus the reach from the enemy along either axis is
// farther than 50 px from every candidate, and costs nothing to any. The
// pre-check takes the differences modulo 2^32, which may also keep an enemy
// some 2^32 px away: the exact distances cost it nothing either.
constexpr uint32_t kCrowdReach = 58;  // 50 + 7 + 1 for rounding; |apart| < 58 is kept
static_assert(kCrowdReach >= kCrowdDistance + kCandidateReach + kRoundingAllowance,
              "the crowding pre-check keeps every enemy that may crowd a candidate");
// |apart| < reach exactly when apart + (reach - 1) lies in [0, 2 reach - 1).
constexpr uint32_t kCrowdOffset = kCrowdReach - 1, kCrowdSpan = 2 * kCrowdReach - 1;

// The other enemies that may crowd some candidate, in slot order.
struct Neighbours {
    int32_t count;
    double x[kEnemySlots], y[kEnemySlots];
};

BRUMVIK_ALWAYS_INLINE void gather_neighbours(const Enemy *enemies, int32_t n_enemies, int32_t slot,
                                             Neighbours &out) {
    const Enemy *self = enemies + slot;
    const uint32_t from_x = kCrowdOffset - static_cast<uint32_t>(self->x);
    const uint32_t from_y = kCrowdOffset - static_cast<uint32_t>(self->y);
    int32_t n = 0;
    for (const Enemy *other = enemies; other != enemies + n_enemies; ++other) {
        if (static_cast<uint32_t>(other->x) + from_x >= kCrowdSpan) continue;
        if (static_cast<uint32_t>(other->y) + from_y >= kCrowdSpan) continue;
        if (other == self || other->active == 0) continue;
        out.x[n] = other->x;
        out.y[n] = other->y;
        ++n;
    }
    out.count = n;
}

// Two packs at a time, as against the bullets.
template <class P, int32_t Packs>
BRUMVIK_ALWAYS_INLINE void rate_packs_crowding(const Neighbours &near, const Candidates &c,
                                               int32_t k, double *rating) {
    constexpr int32_t kW = kWidth<P>;
    P below, penalty;
    broadcast(below, kCrowdSquaredBelow);
    broadcast(penalty, kCrowdPenalty);
    constexpr auto kHeld = static_cast<std::size_t>(Packs);
    P cx[kHeld], cy[kHeld], r[kHeld];
    for (int32_t g = 0; g < Packs; ++g) {
        load(cx[g], c.cx + k + g * kW);
        load(cy[g], c.cy + k + g * kW);
        load(r[g], rating + k + g * kW);
    }
    for (int32_t j = 0; j < near.count; ++j) {
        P ox, oy;
        broadcast(ox, near.x[j]);
        broadcast(oy, near.y[j]);
        for (int32_t g = 0; g < Packs; ++g) {
            const P dx = cx[g] - ox, dy = cy[g] - oy;
            const P q = dx * dx + dy * dy;
            P cost;
            select(cost, q < below, penalty, P{});  // taking off 0 changes nothing
            r[g] -= cost;
        }
    }
    for (int32_t g = 0; g < Packs; ++g) store(rating + k + g * kW, r[g]);
}

template <class P>
BRUMVIK_ALWAYS_INLINE void rate_crowding_in(const Neighbours &near, const Candidates &c,
                                            int32_t lanes, double *rating) {
    int32_t k = 0;
    for (; k + 2 * kWidth<P> <= lanes; k += 2 * kWidth<P>) {
        rate_packs_crowding<P, 2>(near, c, k, rating);
    }
    if (k < lanes) rate_packs_crowding<P, 1>(near, c, k, rating);
}

// The candidates drawn for the enemy at (x, y): dx, dy, cx, cy of every lane,
// the spare ones of the last quad from zero outputs.
template <class P>
BRUMVIK_ALWAYS_INLINE void draw_candidates(Random &random, int32_t n, int32_t lanes, int32_t x,
                                           int32_t y, Candidates &c) {
    Draws draws;
    const U64x4 none{};
    std::memcpy(draws.across + lanes - kQuad, &none, sizeof none);
    std::memcpy(draws.down + lanes - kQuad, &none, sizeof none);
    for (int32_t k = 0; k < n; ++k) {
        draws.across[k] = next_draw<P>(random);
        draws.down[k] = next_draw<P>(random);
    }
    P ex, ey, reach_x, reach_y;
    broadcast(ex, x);
    broadcast(ey, y);
    broadcast(reach_x, kReachX);
    broadcast(reach_y, kReachY);
    for (int32_t k = 0; k < lanes; k += kWidth<P>) {
        P across, down;
        centred_units(across, draws.across + k);
        centred_units(down, draws.down + k);
        const P dx = across * reach_x, dy = down * reach_y;
        store(c.dx + k, dx);
        store(c.dy + k, dy);
        store(c.cx + k, ex + dx);
        store(c.cy + k, ey + dy);
    }
}

// Draws every candidate, rates them all (bullets, then crowding, then the
// profile's preference), keeps the first of the best, and blends.
template <class P>
BRUMVIK_ALWAYS_INLINE void evade_in(World &world, const SensedBullets &bullets,
                                    const PointDistances &measured, Enemy *enemies,
                                    int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
                                    int32_t py) {
    Enemy &self = enemies[slot];
    const int32_t n = candidate_count(self.ai_type);
    const int32_t lanes = (n + kQuad - 1) / kQuad * kQuad;

    Candidates c;
    Random random = world.random;  // a copy, not reread after each store to c
    if (!random.seeded) seed_from_system(random);
    draw_candidates<P>(random, n, lanes, self.x, self.y, c);
    world.random = random;

    Neighbours near;
    gather_neighbours(enemies, n_enemies, slot, near);
    NearbyPoints points;
    keep_nearby<P>(bullets, measured, points);
    BulletTerm term;
    rate_against_bullets_in<P>(points, c, lanes, term);
    below_all(term.rating, n, lanes);
    if (near.count > 0) rate_crowding_in<P>(near, c, lanes, term.rating);

    P top;
    pull_all_in<P>(self.ai_type, c, term, lanes, t, px, py, top);
    const Offset best = first_best<P>(c, term.rating, lanes, top);
    self.vx =
        trunc_to_int32(kOldVelocityShare * self.vx + (best.dx * kTowardBest) * kHundredthsPerPixel);
    self.vy =
        trunc_to_int32(kOldVelocityShare * self.vy + (best.dy * kTowardBest) * kHundredthsPerPixel);
}

// The threat test that measures the distances on the way, for enemies that
// may go on to evade.
template <class P>
BRUMVIK_ALWAYS_INLINE bool measured_threat_in(const SensedBullets &bullets, const Enemy &e,
                                              PointDistances &measured) {
    Mask<P> threat;
    measure_to_enemy<P>(bullets, e.x, e.y, threat_radius_squared(e), measured, threat);
    return any_lane(threat);
}

BRUMVIK_VERSIONS(bool, measured_threat,
                 (const SensedBullets &bullets, const Enemy &e, PointDistances &measured),
                 (bullets, e, measured), measured_threat_in, F64x4, F64x2)
BRUMVIK_VERSIONS(void, evade_with,
                 (World & world, const SensedBullets &bullets, const PointDistances &measured,
                  Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
                  int32_t py),
                 (world, bullets, measured, enemies, n_enemies, slot, t, px, py), evade_in, F64x4,
                 F64x2)

}  // namespace

bool senses_threat(const SensedBullets &bullets, const Enemy &e, PointDistances &measured) {
    return measured_threat(bullets, e, measured);
}

void evade(World &world, const SensedBullets &bullets, const PointDistances &measured,
           Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px, int32_t py) {
    evade_with(world, bullets, measured, enemies, n_enemies, slot, t, px, py);
}

}  // namespace brumvik
