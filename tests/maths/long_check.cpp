// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Checks the library's sine, cosine and arc tangent against GNU MPFR over
// many arguments: brumvik_maths_check COUNT SEED prints the counts and
// exits 1 on any difference. long_check.sh runs many in parallel.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mpfr_reference.h"

using namespace maths_check;
namespace m = brumvik::maths;

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT SEED\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    Reference ref;
    Dice dice{seed * 0x9E3779B97F4A7C15ull + 1};
    long trig_args = 0, arc_args = 0, differ = 0, undecided = 0;
    auto report = [&](const char *what, double y, double x, double got, double want) {
        if (++differ <= 20) std::printf("DIFFERS %s(%a, %a): %a, MPFR %a\n", what, y, x, got, want);
    };
    auto trig = [&](double x) {
        ++trig_args;
        const double s = m::sin(x), c = m::cos(x), rs = ref.sin(x), rc = ref.cos(x);
        if (!same(s, rs)) report("sin", x, 0, s, rs);
        if (!same(c, rc)) report("cos", x, 0, c, rc);
        double out;
        if (std::fabs(x) >= 0x1p-27 && std::fabs(x) < INFINITY) {
            undecided += !m::decided(m::sin_estimate(x, false), &out);
            undecided += !m::decided(m::sin_estimate(x, true), &out);
        }
    };
    auto arc = [&](double y, double x) {
        ++arc_args;
        const double a = m::atan2(y, x), ra = ref.atan2(y, x);
        if (!same(a, ra)) report("atan2", y, x, a, ra);
    };
    // A third each: bit patterns over the whole range, magnitudes spread
    // evenly over the exponents the game can meet, and the game's forms.
    for (long i = 0; i < count; ++i) {
        switch (i % 6) {
            case 0: trig(dice.any_finite()); break;
            case 1: arc(dice.any_finite(), dice.any_finite()); break;
            case 2: trig(dice.spread(-40, 64)); break;
            case 3: arc(dice.spread(-80, 80), dice.spread(-80, 80)); break;
            case 4: trig(kFrequencies[i % 3] * dice.between(-(1 << 30), 1 << 30)); break;
            case 5: {
                const double theta = heading(dice.between(-5000, 5000), dice.between(-5000, 5000));
                trig(theta + dice.between(-3, 7) * (i % 4 == 1 ? kRingStep : 0.35));
                break;
            }
        }
    }
    std::printf("seed %" PRIu64 ": sin-cos %ld atan2 %ld differences %ld undecided %ld\n", seed,
                trig_args, arc_args, differ, undecided);
    return differ == 0 ? 0 : 1;
}
