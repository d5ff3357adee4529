// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// GNU MPFR as the reference for the library's sine, cosine and arc tangent,
// and the arguments checked against it.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "maths.h"

namespace maths_check {

// The correctly rounded double of each function, subnormals included.
class Reference {
public:
    Reference() {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
        mpfr_inits2(53, r_, (mpfr_ptr)0);
        mpfr_inits2(53, a_, b_, (mpfr_ptr)0);
        mpfr_inits2(400, wide_, wide_a_, wide_b_, (mpfr_ptr)0);
    }
    ~Reference() { mpfr_clears(r_, a_, b_, wide_, wide_a_, wide_b_, (mpfr_ptr)0); }
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    double sin(double x) {
        return round([&] { return mpfr_sin(r_, a_, MPFR_RNDN); }, x);
    }
    double cos(double x) {
        return round([&] { return mpfr_cos(r_, a_, MPFR_RNDN); }, x);
    }
    double atan2(double y, double x) {
        mpfr_set_d(b_, x, MPFR_RNDN);
        return round([&] { return mpfr_atan2(r_, a_, b_, MPFR_RNDN); }, y);
    }

    // |exact - (hi + lo)| <= error, the exact value taken at 400 bits.
    bool within(const brumvik::maths::Estimate &e, int kind, double y, double x) {
        mpfr_set_d(wide_a_, y, MPFR_RNDN);
        mpfr_set_d(wide_b_, x, MPFR_RNDN);
        if (kind == 0) mpfr_sin(wide_, wide_a_, MPFR_RNDN);
        if (kind == 1) mpfr_cos(wide_, wide_a_, MPFR_RNDN);
        if (kind == 2) mpfr_atan2(wide_, wide_a_, wide_b_, MPFR_RNDN);
        mpfr_sub_d(wide_, wide_, e.hi, MPFR_RNDN);
        mpfr_sub_d(wide_, wide_, e.lo, MPFR_RNDN);
        mpfr_abs(wide_, wide_, MPFR_RNDN);
        return mpfr_cmp_d(wide_, e.error) <= 0;
    }

private:
    template <class F> double round(F f, double a) {
        mpfr_set_d(a_, a, MPFR_RNDN);
        const int t = f();
        mpfr_subnormalize(r_, t, MPFR_RNDN);
        return mpfr_get_d(r_, MPFR_RNDN);
    }
    mpfr_t r_, a_, b_, wide_, wide_a_, wide_b_;
};

inline uint64_t bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double from_bits(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Equal as bit patterns, any NaN matching any NaN.
inline bool same(double a, double b) { return bits(a) == bits(b) || (a != a && b != b); }

// A small, fast generator for the sampled arguments.
struct Dice {
    uint64_t s;
    uint64_t next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    int32_t between(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    // A finite double of any sign and exponent, each exponent equally likely.
    double any_finite() {
        for (;;) {
            const double d = from_bits(next());
            if (d - d == 0) return d;
        }
    }
    // A double of either sign with magnitude spread evenly over [2^lo, 2^hi).
    double spread(int lo, int hi) {
        const int e = between(lo, hi - 1);
        const double m = 1 + unit();
        double scale = 1;
        for (int i = 0; i < e; ++i) scale *= 2;
        for (int i = 0; i > e; --i) scale *= 0.5;
        return (next() & 1 ? -1 : 1) * m * scale;
    }
};

// The argument forms of the game: a frequency times whole ticks or pixels,
// headings toward whole-pixel targets and the spread of shot patterns around
// them (ring, fan, spread, file, cross).
constexpr double kFrequencies[] = {0.1, 0.05, 0.07};
constexpr double kRingStep = 0.7853981633974475;
constexpr double kCrossStep = 1.570796326794895;

inline double heading(int32_t dy, int32_t dx) { return brumvik::maths::atan2(dy, dx); }

// Every angle a shot of each pattern sets off at, for one heading.
template <class F> void shot_angles(double theta, F &&visit) {
    for (int k = 0; k < 8; ++k) visit(theta + k * kRingStep);
    visit(theta - 0.12);
    visit(theta + 0.12);
    for (int k = 0; k < 3; ++k) visit(theta + (k - 1) * 0.25);
    for (int k = 0; k < 5; ++k) visit(theta + (k - 1) * 0.35);
    for (int k = 0; k < 4; ++k) visit(k * kCrossStep);
}

}  // namespace maths_check
