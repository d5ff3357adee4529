// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The library's sine, cosine and arc tangent against GNU MPFR's correctly
// rounded results: the only pass is no difference at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "maths.h"
#include "maths_tables.h"
#include "mpfr_reference.h"

namespace {

using namespace maths_check;
namespace m = brumvik::maths;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();

// Checks sin, cos, sincos and atan2 at each argument, and that the fast
// stage's estimates lie within their error bounds.
struct Checker {
    Reference ref;

    void trig(double x) {
        double sine, cosine_of_x;
        m::sincos(x, &sine, &cosine_of_x);
        ASSERT_TRUE(same(sine, ref.sin(x)) && same(cosine_of_x, ref.cos(x)))
            << "sincos(" << std::hexfloat << x << ")";
        for (int cosine = 0; cosine < 2; ++cosine) {
            const double got = cosine ? m::cos(x) : m::sin(x);
            const double want = cosine ? ref.cos(x) : ref.sin(x);
            ASSERT_TRUE(same(got, want)) << (cosine ? "cos(" : "sin(") << std::hexfloat << x
                                         << ") = " << got << ", MPFR " << want;
            if (!(std::fabs(x) >= 0x1p-27 && std::fabs(x) <= kMax)) continue;
            const m::Estimate e = m::sin_estimate(x, cosine != 0);
            ASSERT_TRUE(ref.within(e, cosine, x, 0)) << "bound of " << std::hexfloat << x;
        }
    }

    void arc(double y, double x) {
        const double got = m::atan2(y, x), want = ref.atan2(y, x);
        ASSERT_TRUE(same(got, want))
            << "atan2(" << std::hexfloat << y << ", " << x << ") = " << got << ", MPFR " << want;
        const double ay = std::fabs(y), ax = std::fabs(x);
        if (!(ay > 0 && ax > 0 && ay <= kMax && ax <= kMax)) return;
        m::Estimate e;
        if (!m::atan_estimate(std::fmin(ay, ax), std::fmax(ay, ax), &e)) return;
        ASSERT_TRUE(ref.within(e, 2, std::fmin(ay, ax), std::fmax(ay, ax)))
            << "bound of atan2 " << std::hexfloat << y << ", " << x;
    }
};

TEST(Maths, StoredConstantsAreMpfrs) {
    mpfr_t pi, t, u;
    mpfr_inits2(4096, pi, t, u, (mpfr_ptr)0);
    mpfr_const_pi(pi, MPFR_RNDN);
    // The words of 2/pi and pi/4.
    auto check_words = [&](const uint32_t *words, int count) {
        for (int i = 0; i < count; ++i) {
            mpfr_mul_2ui(t, t, 32, MPFR_RNDN);
            const unsigned long w = mpfr_get_ui(t, MPFR_RNDZ);
            mpfr_sub_ui(t, t, w, MPFR_RNDN);
            ASSERT_EQ(words[i], w) << "word " << i;
        }
    };
    mpfr_ui_div(t, 2, pi, MPFR_RNDN);
    check_words(m::kTwoOverPiWords, 64);
    mpfr_div_ui(t, pi, 4, MPFR_RNDN);
    check_words(m::kQuarterPiWords, 32);
    // pi/1024 as its four parts, to 2^-134.
    mpfr_div_ui(t, pi, 1024, MPFR_RNDN);
    for (double part : {m::kStepPart1, m::kStepPart2, m::kStepPart3, m::kStepPart4})
        mpfr_sub_d(t, t, part, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(t, MPFR_RNDN)), 0x1p-134);
    // The tables, each entry hi + lo within 2^-105 of its value.
    for (int k = 0; k <= 512; ++k) {
        mpfr_mul_ui(t, pi, static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_div_ui(t, t, 1024, MPFR_RNDN);
        mpfr_sin(u, t, MPFR_RNDN);
        EXPECT_EQ(m::kSinSteps[k][0], mpfr_get_d(u, MPFR_RNDN)) << k;
        mpfr_sub_d(u, u, m::kSinSteps[k][0], MPFR_RNDN);
        mpfr_sub_d(u, u, m::kSinSteps[k][1], MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(u, MPFR_RNDN)), 0x1p-106) << k;
        mpfr_set_ui(t, static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_div_ui(t, t, 512, MPFR_RNDN);
        mpfr_atan(u, t, MPFR_RNDN);
        EXPECT_EQ(m::kAtanSteps[k][0], mpfr_get_d(u, MPFR_RNDN)) << k;
        mpfr_sub_d(u, u, m::kAtanSteps[k][0], MPFR_RNDN);
        mpfr_sub_d(u, u, m::kAtanSteps[k][1], MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(u, MPFR_RNDN)), 0x1p-106) << k;
    }
    mpfr_clears(pi, t, u, (mpfr_ptr)0);
}

TEST(Maths, SpecialValuesAsInAnnexF) {
    const double pi = 0x1.921fb54442d18p+1, half = 0x1.921fb54442d18p+0;
    struct Case {
        double y, x, want;
    };
    const Case cases[] = {
        {+0.0, +0.0, +0.0},
        {-0.0, +0.0, -0.0},
        {+0.0, -0.0, pi},
        {-0.0, -0.0, -pi},
        {+0.0, 5.0, +0.0},
        {-0.0, 5.0, -0.0},
        {+0.0, -5.0, pi},
        {-0.0, -5.0, -pi},
        {3.0, +0.0, half},
        {3.0, -0.0, half},
        {-3.0, +0.0, -half},
        {-3.0, -0.0, -half},
        {kInf, 7.0, half},
        {-kInf, -7.0, -half},
        {7.0, kInf, +0.0},
        {-7.0, kInf, -0.0},
        {7.0, -kInf, pi},
        {-7.0, -kInf, -pi},
        {kInf, kInf, 0x1.921fb54442d18p-1},
        {-kInf, kInf, -0x1.921fb54442d18p-1},
        {kInf, -kInf, 0x1.2d97c7f3321d2p+1},
        {-kInf, -kInf, -0x1.2d97c7f3321d2p+1},
        {kTiny, 2.0, +0.0},
        {-kTiny, kMax, -0.0},
        {kTiny, -kMax, pi},
        {kMax, kTiny, half},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(same(m::atan2(c.y, c.x), c.want)) << c.y << ", " << c.x;
    }
    for (double x : {kNaN, kInf, -kInf}) {
        EXPECT_TRUE(std::isnan(m::sin(x)) && std::isnan(m::cos(x))) << x;
        EXPECT_TRUE(std::isnan(m::atan2(kNaN, x)) && std::isnan(m::atan2(x, kNaN))) << x;
    }
    EXPECT_TRUE(same(m::sin(-0.0), -0.0) && same(m::sin(0.0), 0.0));
    EXPECT_TRUE(same(m::sin(-kTiny), -kTiny) && m::cos(-kTiny) == 1.0);
}

// The arguments the game forms, most of them enumerated: the waves' phases...
TEST(Maths, WaveArgumentsMatchMpfr) {
    Checker c;
    for (double f : kFrequencies) {
        for (int32_t t = -30000; t <= 150000; ++t) {
            c.trig(f * t);
            if (HasFatalFailure()) return;
        }
    }
}

// ... and headings over and beyond the field, every third pixel pair, with
// the shots spread around each fifth of them.
TEST(Maths, HeadingsAndShotsMatchMpfr) {
    Checker c;
    for (int32_t dy = -700; dy <= 700; dy += 3) {
        for (int32_t dx = -900; dx <= 900; dx += 3) {
            c.arc(dy, dx);
            if (dx % 5 == 0 && dy % 5 == 0)
                shot_angles(heading(dy, dx), [&](double a) { c.trig(a); });
            if (HasFatalFailure()) return;
        }
    }
}

// Arguments over the whole double range and where the work is delicate.
TEST(Maths, WholeRangeAndBoundariesMatchMpfr) {
    Checker c;
    Dice dice{20261224};
    for (int i = 0; i < 100000; ++i) {
        c.trig(dice.any_finite());
        c.trig(dice.spread(-30, 30));
        c.arc(dice.any_finite(), dice.any_finite());
        c.arc(dice.spread(-60, 60), dice.spread(-60, 60));
        if (HasFatalFailure()) return;
    }
    // Next to multiples of pi/2 and of the reduction step pi/1024, where the
    // reduced argument cancels most, and the edges of the two reductions.
    for (int k = 1; k < 20000; ++k) {
        for (double step : {0x1.921fb54442d18p+0, 0x1.921fb54442d18p-9}) {
            double x = k * step;
            for (int u = 0; u < 3; ++u, x = std::nextafter(x, kInf)) c.trig(x);
        }
        if (HasFatalFailure()) return;
    }
    const double edges[] = {0x1p-26, 0x1p-27, 0x1p20, 0.78, 0x1p-1022, 0x1p-1074, kMax, 0x1p1023,
                            // nearest to a multiple of pi/2 among all doubles
                            6381956970095103.0 * 0x1p797};
    for (double e : edges) {
        double lo = e, hi = e;
        for (int u = 0; u < 40; ++u, lo = std::nextafter(lo, 0), hi = std::nextafter(hi, kInf)) {
            c.trig(lo);
            c.trig(-hi);
            c.arc(lo, 1.0);
            c.arc(1.0, -hi);
            c.arc(lo, hi);
        }
    }
    // Ratios at the tiny end, where the quotient itself is the result.
    for (int i = 0; i < 20000; ++i) {
        const double x = dice.spread(-20, 1000), y = x * dice.spread(-1100, -880);
        c.arc(y, x);
        c.arc(-y, -x);
        if (HasFatalFailure()) return;
    }
}

// The precise stage alone, on arguments of every kind, and on every argument
// the fast stage could not decide above.
TEST(Maths, PreciseStageMatchesMpfr) {
    Checker c;
    Dice dice{7};
    for (int i = 0; i < 3000; ++i) {
        for (double x : {dice.any_finite(), dice.spread(-26, 30), 0.1 * dice.between(1, 1 << 20)}) {
            if (std::fabs(x) < 0x1p-26) continue;
            ASSERT_TRUE(same(m::sin_precise(x, false), c.ref.sin(x))) << std::hexfloat << x;
            ASSERT_TRUE(same(m::sin_precise(x, true), c.ref.cos(x))) << std::hexfloat << x;
        }
        const double y = dice.spread(-40, 40), x = dice.spread(-40, 40);
        ASSERT_TRUE(same(m::atan2_precise(y, x), c.ref.atan2(y, x))) << std::hexfloat << y << x;
        const double dy = dice.between(-700, 700), dx = dice.between(-900, 900);
        if (dx != 0 && dy != 0)
            ASSERT_TRUE(same(m::atan2_precise(dy, dx), c.ref.atan2(dy, dx))) << dy << ", " << dx;
    }
}

// Headings along the axes are common in play (shots straight down, the cross
// pattern): there sin or cos is tiny, and the fast stage must still decide
// them, its error bound shrinking with the reduced argument.
TEST(Maths, FastStageDecidesHeadingsAlongTheAxes) {
    const double half_pi = 0x1.921fb54442d18p+0;
    for (int k = 1; k <= 16; ++k) {
        for (double x : {k * half_pi, k * kCrossStep, std::nextafter(k * half_pi, 0.0)}) {
            for (bool cosine : {false, true}) {
                double out;
                EXPECT_TRUE(m::decided(m::sin_estimate(x, cosine), &out))
                    << (cosine ? "cos " : "sin ") << std::hexfloat << x;
            }
        }
    }
}

// Arguments whose results lie closest to halfway between two doubles, found
// by searching the game's forms far beyond the enumerated range for those the
// fast stage leaves undecided: the precise stage must decide each as MPFR.
TEST(Maths, HardestArgumentsFoundBySearch) {
    Reference ref;
    long undecided = 0;
    for (double f : kFrequencies) {
        for (int32_t t = 1; t <= 3000000; ++t) {
            const double x = f * t;
            for (bool cosine : {false, true}) {
                double out;
                if (m::decided(m::sin_estimate(x, cosine), &out)) continue;
                ++undecided;
                const double want = cosine ? ref.cos(x) : ref.sin(x);
                ASSERT_TRUE(same(cosine ? m::cos(x) : m::sin(x), want)) << std::hexfloat << x;
                ASSERT_TRUE(same(m::sin_precise(x, cosine), want)) << std::hexfloat << x;
            }
        }
    }
    EXPECT_GT(undecided, 0);
    RecordProperty("undecided", static_cast<int>(undecided));
}

}  // namespace
