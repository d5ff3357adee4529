// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The library's own sine, cosine and arc tangent: correctly rounded (the
// exact result rounded to nearest) for every double, computed with double
// and integer arithmetic only, so that every compiler and platform gives the
// same bits. sqrt needs nothing of the kind: IEEE already rounds it correctly.
#pragma once

#include <cstdint>

namespace brumvik {
namespace maths {

double sin(double x);
double cos(double x);
double atan2(double y, double x);                     // C99 Annex F for zeros, infinities and NaN
void sincos(double x, double *sine, double *cosine);  // the two above, reduced once

// The two stages, seen by the tests. The fast stage evaluates in
// double-double with a proved error bound; where the bound leaves the
// rounding undecided it reports false and the precise stage decides, in
// multi-precision arithmetic of several hundred bits.
struct Estimate {
    double hi, lo;  // the value, hi + lo
    double error;   // |exact - (hi + lo)| <= error
};
// For finite |x| >= 2^-27 (below it sin x rounds to x and cos x to 1).
Estimate sin_estimate(double x, bool cosine);
double sin_precise(double x, bool cosine);
// atan(small / large) for finite 0 < small <= large; false when the ratio is
// below 2^-900, where the ratio itself decides the result.
bool atan_estimate(double small, double large, Estimate *out);
double atan2_precise(double y, double x);
// hi + lo rounded to nearest when every value within the error rounds alike.
bool decided(const Estimate &e, double *out);

}  // namespace maths
}  // namespace brumvik
