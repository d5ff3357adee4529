// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Correctly rounded sine, cosine and arc tangent (see maths.h).
//
// Fast stage: the argument is reduced to r = x - j pi/1024 (|r| <= pi/2048),
// Cody-Waite with pi/1024 in four parts below 2^20 and Payne-Hanek with the
// stored bits of 2/pi above; sin(k pi/1024 + r) comes from a table of
// sin(k pi/1024) in double-double and short series of sin r and cos r. The arc
// tangent takes atan(c) from a table at c = i/512 and the series of
// atan((q - c)/(1 + qc)). Products are exact through Dekker's splitting (no
// fused multiply-add anywhere), and each result carries a bound on its error.
// When every value within the bound rounds to the same double, that double
// is the correctly rounded result; otherwise (a few calls in 10^5) the
// precise stage recomputes in multi-precision binary floating point of 256
// bits, then 512 and 768, until the same test decides.
#include "maths.h"

#include <cfloat>
#include <cstring>
#include <limits>

#include "maths_tables.h"

#if FLT_EVAL_METHOD != 0
#error "doubles must round as doubles: on 32-bit x86 build with -msse2 -mfpmath=sse"
#endif

// The fast stage's small helpers are always inlined: calls would cost more
// than their arithmetic.
#if defined(__GNUC__) || defined(__clang__)
#define MATHS_INLINE inline __attribute__((always_inline))
#else
#define MATHS_INLINE inline
#endif

namespace brumvik {
namespace maths {
namespace {

// ---------------------------------------------------------------- doubles

MATHS_INLINE uint64_t bits_of(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

MATHS_INLINE double from_bits(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// 2^k for normal powers, -1022 <= k <= 1023.
MATHS_INLINE double pow2(int k) { return from_bits(static_cast<uint64_t>(k + 1023) << 52); }

MATHS_INLINE double magnitude(double d) { return from_bits(bits_of(d) & ~(uint64_t{1} << 63)); }
MATHS_INLINE bool sign_bit(double d) { return (bits_of(d) >> 63) != 0; }
MATHS_INLINE double with_sign(double d, bool negative) { return negative ? -d : d; }

// d = mantissa * 2^exponent with 2^52 <= mantissa < 2^53, for finite d != 0.
MATHS_INLINE void decompose(double d, uint64_t *mantissa, int *exponent) {
    const uint64_t u = bits_of(d) & ~(uint64_t{1} << 63);
    int e = static_cast<int>(u >> 52);
    uint64_t m = u & ((uint64_t{1} << 52) - 1);
    if (e == 0) {  // subnormal: normalise
        e = 1;
        while ((m >> 52) == 0) {
            m <<= 1;
            --e;
        }
    } else {
        m |= uint64_t{1} << 52;
    }
    *mantissa = m;
    *exponent = e - 1075;
}

// ------------------------------------------------------ double-double

struct DD {
    double hi, lo;
};

MATHS_INLINE DD two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

MATHS_INLINE DD fast_two_sum(double a, double b) {  // |a| >= |b| or a == 0
    const double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's split of a into 26 + 27 bits; |a| < 2^995.
MATHS_INLINE void split(double a, double *high, double *low) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    *high = c - (c - a);
    *low = a - *high;
}

// Dekker's exact product: hi + lo = a b.
MATHS_INLINE DD two_prod(double a, double b) {
    double ah, al, bh, bl;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// hi + lo = a^2 exactly.
MATHS_INLINE DD two_square(double a) {
    double ah, al;
    split(a, &ah, &al);
    const double p = a * a;
    return {p, ((ah * ah - p) + 2 * ah * al) + al * al};
}

MATHS_INLINE DD dd_mul(DD a, DD b) {
    DD p = two_prod(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fast_two_sum(p.hi, p.lo);
}

MATHS_INLINE DD dd_div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    const DD p = two_prod(q1, b.hi);
    const double r = ((a.hi - p.hi) - p.lo + a.lo) - q1 * b.lo;
    return fast_two_sum(q1, r / b.hi);
}

// Round to the nearest whole number, for |v| < 2^51. (IEEE arithmetic, which
// the build keeps, forbids folding the two operations into nothing.)
MATHS_INLINE double nearest_whole(double v) {
    constexpr double kShifter = 0x1.8p52;
    return (v + kShifter) - kShifter;
}

// ------------------------------------------- multi-precision floating point

// sign * 0.m[0]m[1]...m[n-1] (base 2^32) * 2^exp, m[0] >= 2^31 unless zero.
// Every operation truncates; its relative error is below 2^(3 - 32n).
constexpr int kMaxLimbs = 24;
constexpr int kZeroExp = -(1 << 28);

struct Big {
    int n;
    bool neg;
    int exp;
    uint32_t m[kMaxLimbs];
};

bool is_zero(const Big &a) { return a.m[0] == 0; }

Big zero_big(int n) {
    Big z;
    z.n = n;
    z.neg = false;
    z.exp = kZeroExp;
    std::memset(z.m, 0, sizeof z.m);
    return z;
}

// The Big of precision n nearest below (in magnitude) sign * 0.w * 2^exp,
// w being len words, most significant first.
Big from_words(const uint32_t *w, int len, int exp, bool neg, int n) {
    Big r = zero_big(n);
    int first = 0;
    while (first < len && w[first] == 0) ++first;
    if (first == len) return r;
    int lead = 0;
    while ((w[first] << lead & 0x80000000u) == 0) ++lead;
    r.neg = neg;
    r.exp = exp - 32 * first - lead;
    for (int i = 0; i < n; ++i) {
        const int k = first + i;
        const uint32_t a = k < len ? w[k] : 0;
        const uint32_t b = k + 1 < len ? w[k + 1] : 0;
        r.m[i] = lead == 0 ? a : (a << lead) | (b >> (32 - lead));
    }
    return r;
}

Big from_double(double d, int n) {
    if (d == 0) return zero_big(n);
    uint64_t m;
    int e;
    decompose(d, &m, &e);
    const uint32_t w[2] = {static_cast<uint32_t>(m >> 21), static_cast<uint32_t>(m << 11)};
    return from_words(w, 2, e + 53, sign_bit(d), n);
}

Big negated(Big a) {
    if (!is_zero(a)) a.neg = !a.neg;
    return a;
}

Big mul(const Big &a, const Big &b) {
    const int n = a.n;
    if (is_zero(a) || is_zero(b)) return zero_big(n);
    uint32_t p[2 * kMaxLimbs] = {};
    for (int i = n - 1; i >= 0; --i) {
        uint64_t carry = 0;
        for (int j = n - 1; j >= 0; --j) {
            const uint64_t t = uint64_t{a.m[i]} * b.m[j] + p[i + j + 1] + carry;
            p[i + j + 1] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        p[i] = static_cast<uint32_t>(carry);
    }
    return from_words(p, 2 * n, a.exp + b.exp, a.neg != b.neg, n);
}

// |a| compared with |b|: -1, 0 or 1.
int compare_magnitudes(const Big &a, const Big &b) {
    if (a.exp != b.exp) return a.exp < b.exp ? -1 : 1;
    for (int i = 0; i < a.n; ++i) {
        if (a.m[i] != b.m[i]) return a.m[i] < b.m[i] ? -1 : 1;
    }
    return 0;
}

Big add(const Big &x, const Big &y) {
    if (is_zero(x)) return y;
    if (is_zero(y)) return x;
    const bool swap = compare_magnitudes(x, y) < 0;
    const Big &a = swap ? y : x;
    const Big &b = swap ? x : y;
    const int n = a.n;
    // Words: [0] a carry, [1..n] the mantissa, [n+1] a guard word.
    const int len = n + 2;
    uint32_t wa[kMaxLimbs + 2] = {}, wb[kMaxLimbs + 2] = {};
    for (int i = 0; i < n; ++i) wa[i + 1] = a.m[i];
    const int shift = a.exp - b.exp;
    const int words = shift / 32, rest = shift % 32;
    for (int i = 0; i < n; ++i) {
        const int k = i + 1 + words;
        if (k >= len) break;
        wb[k] |= rest == 0 ? b.m[i] : b.m[i] >> rest;
        if (rest != 0 && k + 1 < len) wb[k + 1] |= b.m[i] << (32 - rest);
    }
    uint32_t w[kMaxLimbs + 2];
    if (a.neg == b.neg) {
        uint64_t carry = 0;
        for (int i = len - 1; i >= 0; --i) {
            const uint64_t t = uint64_t{wa[i]} + wb[i] + carry;
            w[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    } else {
        uint64_t borrow = 0;
        for (int i = len - 1; i >= 0; --i) {
            const uint64_t t = uint64_t{wa[i]} - wb[i] - borrow;
            w[i] = static_cast<uint32_t>(t);
            borrow = (t >> 32) != 0 ? 1 : 0;
        }
    }
    return from_words(w, len, a.exp + 32, a.neg, n);
}

Big sub(const Big &a, const Big &b) { return add(a, negated(b)); }

Big div_small(const Big &a, uint32_t d) {
    const int n = a.n;
    uint32_t q[kMaxLimbs + 2];
    uint64_t rem = 0;
    for (int i = 0; i < n + 2; ++i) {
        const uint64_t cur = (rem << 32) | (i < n ? a.m[i] : 0u);
        q[i] = static_cast<uint32_t>(cur / d);
        rem = cur % d;
    }
    return from_words(q, n + 2, a.exp, a.neg, n);
}

// The leading 106 bits of the mantissa 0.m, signed, as a double-double.
DD mantissa_dd(const Big &a) {
    const uint64_t top = (uint64_t{a.m[0]} << 32) | a.m[1];
    const uint64_t next = (uint64_t{a.m[2]} << 32) | a.m[3];
    const double hi = static_cast<double>(top >> 11) * 0x1p-53;
    const uint64_t low_bits = ((top & 0x7FF) << 42) | (next >> 22);  // 53 bits
    const double lo = static_cast<double>(low_bits) * 0x1p-106;
    return {with_sign(hi, a.neg), with_sign(lo, a.neg)};
}

Big from_dd(DD d, int n) { return add(from_double(d.hi, n), from_double(d.lo, n)); }

// v rounded to the nearest double, when every value within 2^err_exp of v
// rounds alike; v's result must be a normal double.
bool round_big(const Big &v, int err_exp, double *out) {
    if (is_zero(v)) return false;
    const uint64_t top = (uint64_t{v.m[0]} << 32) | v.m[1];
    const uint64_t next = (uint64_t{v.m[2]} << 32) | v.m[3];
    const uint64_t tail = (top << 53) | (next >> 11);  // 64 bits after the 53rd
    // One unit of tail is 2^(exp - 117).
    const int units = err_exp - v.exp + 117;
    if (units >= 62) return false;
    const uint64_t err = (units >= 0 ? uint64_t{1} << units : 1) + 1;
    const uint64_t half = uint64_t{1} << 63;
    const uint64_t distance = tail >= half ? tail - half : half - tail;
    if (distance <= err) return false;
    const uint64_t m53 = (top >> 11) + (tail > half ? 1 : 0);
    *out = with_sign(static_cast<double>(m53) * pow2(v.exp - 53), v.neg);
    return true;
}

int max_of(int a, int b) { return a > b ? a : b; }

// The Taylor series of sin r and cos r, |r| <= 1; relative error < 2^(14 - 32n).
Big sin_series(const Big &r) {
    const int n = r.n;
    const Big r2 = mul(r, r);
    Big term = r, sum = r;
    for (uint32_t k = 1; k < 200; ++k) {
        term = negated(div_small(mul(term, r2), (2 * k) * (2 * k + 1)));
        if (is_zero(term) || term.exp < sum.exp - 32 * n - 4) break;
        sum = add(sum, term);
    }
    return sum;
}

Big cos_series(const Big &r) {
    const int n = r.n;
    const Big r2 = mul(r, r);
    const uint32_t one[1] = {0x80000000u};
    Big term = from_words(one, 1, 1, false, n), sum = term;
    for (uint32_t k = 1; k < 200; ++k) {
        term = negated(div_small(mul(term, r2), (2 * k - 1) * (2 * k)));
        if (is_zero(term) || term.exp < sum.exp - 32 * n - 4) break;
        sum = add(sum, term);
    }
    return sum;
}
constexpr int kSeriesErrorBits = 14;

Big half_pi(int n) { return from_words(kQuarterPiWords, n, 1, false, n); }

// ------------------------------------------------------------- reduction

// Payne-Hanek: for x = mantissa * 2^exponent (exponent >= -60),
// x * 2^extra * 2/pi = j + f with j whole (returned modulo 2^(extra + 2)) and
// -1/2 <= f < 1/2, f as a sign and the magnitude 0.words[0..count+1]; the
// stored bits used are `count` words, and |error of f| < 2^(87 + extra - 32 count).
struct Reduced {
    uint32_t j;
    bool negative;
    uint32_t words[kMaxLimbs + 8];
};
constexpr int kMaxReductionWords = kMaxLimbs + 4;

Reduced reduce(uint64_t mantissa, int exponent, int extra, int count) {
    const int first = exponent >= 2 ? (exponent - 2) / 32 : 0;
    const int len = count + 2;
    // P = mantissa * (the stored words first .. first + count - 1).
    uint32_t p[kMaxReductionWords + 2] = {};
    const uint32_t m[2] = {static_cast<uint32_t>(mantissa >> 32), static_cast<uint32_t>(mantissa)};
    for (int i = 1; i >= 0; --i) {
        uint64_t carry = 0;
        for (int k = count - 1; k >= 0; --k) {
            const uint64_t t = uint64_t{m[i]} * kTwoOverPiWords[first + k] + p[i + k + 1] + carry;
            p[i + k + 1] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        p[i] = static_cast<uint32_t>(carry);
    }
    // P has `fraction` bits after the binary point.
    const int fraction = 32 * (first + count) - exponent - extra;
    const int shift = 32 * len - fraction;  // bits before the point, 0 < shift < 32 len
    Reduced r;
    // The whole part: the `extra + 2` bits just above the point.
    uint32_t whole = 0;
    for (int b = 0; b < extra + 2; ++b) {
        const int bit = fraction + b;  // counted from the least significant end
        if (bit >= 32 * len) break;
        const uint32_t w = p[len - 1 - bit / 32];
        whole |= ((w >> (bit % 32)) & 1u) << b;
    }
    // The fraction, shifted to the top.
    const int words = shift / 32, rest = shift % 32;
    for (int i = 0; i < len; ++i) {
        const int k = i + words;
        const uint32_t a = k < len ? p[k] : 0;
        const uint32_t b = k + 1 < len ? p[k + 1] : 0;
        r.words[i] = rest == 0 ? a : (a << rest) | (b >> (32 - rest));
    }
    r.negative = (r.words[0] & 0x80000000u) != 0;
    if (r.negative) {  // f - 1: the two's complement of the fraction
        uint64_t borrow = 0;
        for (int i = len - 1; i >= 0; --i) {
            const uint64_t t = 0 - uint64_t{r.words[i]} - borrow;
            r.words[i] = static_cast<uint32_t>(t);
            borrow = (t >> 32) != 0 ? 1 : 0;
        }
        whole += 1;
    }
    r.j = whole & ((1u << (extra + 2)) - 1);
    return r;
}
constexpr int kFastReductionWords = 7;

// ax = j pi/1024 + r, j modulo 2048; |r_err| bounds the error of r.
MATHS_INLINE void reduce_fast(double ax, uint32_t *j, DD *r, double *r_err) {
    if (ax < 0x1p20) {
        // j < 2^28.4: j times each 24-bit part is exact, and ax - j part1
        // too (the two are within a factor 2, or j = 0). The parts leave
        // less than 2^-134 of pi/1024 out, and the two roundings of the low
        // sum (terms below j 2^-80 and 2^-53 r) err by j 2^-133 and 2^-105 r
        // at most: near a multiple of pi/2, where r is tiny, so is the error.
        const double jd = nearest_whole(ax * kStepsPerRadian);
        const DD s = two_sum(ax - jd * kStepPart1, -(jd * kStepPart2));
        const DD u = two_sum(s.hi, -(jd * kStepPart3));
        *r = two_sum(u.hi, (u.lo + s.lo) - jd * kStepPart4);
        *j = static_cast<uint32_t>(static_cast<int64_t>(jd) & 2047);
        *r_err = 0x1p-100 * magnitude(r->hi) + 0x1p-131 * jd;
        return;
    }
    uint64_t m;
    int e;
    decompose(ax, &m, &e);
    const Reduced red = reduce(m, e, 9, kFastReductionWords);
    // The leading 106 bits of the fraction.
    const Big f = from_words(red.words, kFastReductionWords + 2, 0, red.negative, 4);
    DD fd = mantissa_dd(f);
    const double scale = pow2(max_of(f.exp, -1000));
    fd.hi *= scale;
    fd.lo *= scale;
    *r = dd_mul(fd, DD{kStepHi, kStepLo});
    *j = red.j;
    *r_err = 0x1p-100 * magnitude(r->hi) + 0x1p-130;
}

// a cos r + b sin r, |r| <= pi/2048 (plus rounding), |a| <= 1, |b| <= 1, and
// either a = 0 or |a| >= 2|r|, so the result is at least max(|a|/2, |b r|).
// a + b r is exact (a double-double); a (cos r - 1) ~ -a r^2/2 <= 2^-19.7 |a|
// and b (sin r - r) ~ -b r^3/6 <= 2^-21.3 |b r| are doubles, each within two
// of its own ulps: 2^-72.7 of the result each, 2^-71.1 with the rest. Bound
// claimed: 2^-68.
MATHS_INLINE DD rotate(DD a, DD b, DD r) {
    const DD zz = two_square(r.hi);
    const double z = zz.hi;
    const double cos_terms =
        -0.5 * (zz.lo + 2 * r.hi * r.lo) + z * z * (1.0 / 24 - z * (1.0 / 720));  // + -z/2
    const double sin_terms =
        r.hi * z * (-1.0 / 6 + z * (1.0 / 120 - z * (1.0 / 5040))) - 0.5 * r.lo * z;
    DD br = two_prod(b.hi, r.hi);
    br.lo += b.hi * r.lo + b.lo * r.hi;
    const DD s = fast_two_sum(a.hi, br.hi);  // a = 0 or |a| >= 2 |b r|
    const double small = (a.lo + br.lo + s.lo + b.hi * sin_terms + a.hi * cos_terms) +
                         a.hi * (-0.5 * z) - 0.5 * a.lo * z;
    return fast_two_sum(s.hi, small);
}
constexpr double kRotateError = 0x1p-68;

MATHS_INLINE DD table_dd(const double (*table)[2], uint32_t i) {
    return {table[i][0], table[i][1]};
}

MATHS_INLINE DD negate(DD d) { return {-d.hi, -d.lo}; }

}  // namespace

namespace {

// x = j pi/1024 + r reduced, for the sine and the cosine alike.
struct Reduction {
    uint32_t j;
    DD r;
    double r_err;
};

MATHS_INLINE Reduction reduce_for_sin(double x) {
    Reduction red;
    reduce_fast(magnitude(x), &red.j, &red.r, &red.r_err);
    return red;
}

MATHS_INLINE Estimate estimate_from(const Reduction &red, double x, bool cosine) {
    const uint32_t quadrant = ((red.j >> 9) + (cosine ? 1 : 0)) & 3;
    const uint32_t k = red.j & 511;
    const DD s = table_dd(kSinSteps, k), c = table_dd(kSinSteps, 512 - k);
    // sin(x) by quadrant: sin phi, cos phi, -sin phi, -cos phi, phi = k pi/1024 + r.
    const bool odd = (quadrant & 1) != 0;
    DD v = rotate(odd ? c : s, odd ? negate(s) : c, red.r);
    if ((quadrant & 2) != 0) v = negate(v);
    if (!cosine && sign_bit(x)) v = negate(v);
    return {v.hi, v.lo, kRotateError * magnitude(v.hi) + red.r_err * (1 + 0x1p-10)};
}

MATHS_INLINE Estimate estimate_sin(double x, bool cosine) {
    return estimate_from(reduce_for_sin(x), x, cosine);
}

MATHS_INLINE bool decide(const Estimate &e, double *out) {
    const double err = e.error * (1 + 0x1p-20);
    const double up = e.hi + (e.lo + err);
    const double down = e.hi + (e.lo - err);
    if (up != down) return false;
    *out = up;
    return true;
}

}  // namespace

Estimate sin_estimate(double x, bool cosine) { return estimate_sin(x, cosine); }
bool decided(const Estimate &e, double *out) { return decide(e, out); }

double sin_precise(double x, bool cosine) {
    const double ax = magnitude(x);
    if (ax < (cosine ? 0x1p-27 : 0x1p-26)) return cosine ? 1.0 : x;
    uint64_t mantissa;
    int exponent;
    decompose(ax, &mantissa, &exponent);
    double out = 0;
    for (int n = 8; n <= kMaxLimbs; n += 8) {
        Big r;
        uint32_t quadrant = 0;
        int r_err_exp = kZeroExp;
        if (ax < 0.78) {  // below pi/4: no reduction
            r = from_double(ax, n);
        } else {
            const int count = n + 4;
            const Reduced red = reduce(mantissa, exponent, 0, count);
            const Big f = from_words(red.words, count + 2, 0, red.negative, n);
            r = mul(f, half_pi(n));
            quadrant = red.j;
            r_err_exp = max_of(88 - 32 * count, r.exp + 3 - 32 * n) + 1;
        }
        quadrant = (quadrant + (cosine ? 1 : 0)) & 3;
        Big v = (quadrant & 1) == 0 ? sin_series(r) : cos_series(r);
        if ((quadrant & 2) != 0) v = negated(v);
        if (!cosine && sign_bit(x)) v = negated(v);
        const int err_exp = max_of(v.exp + kSeriesErrorBits - 32 * n, r_err_exp) + 1;
        if (round_big(v, err_exp, &out)) return out;
        if (n == kMaxLimbs) round_big(v, kZeroExp, &out);  // never met: the best there is
    }
    return out;
}

namespace {

// Below this ratio of |small| to |large| the arc tangent is the ratio itself
// to far beyond double precision (the cube term is below 2^-1800 of it).
constexpr int kTinyRatioExponent = -900;

struct Ratio {
    double small, large;  // mantissas in [1, 2)
    int shift;            // small / large = (small / large mantissas) * 2^shift
};

MATHS_INLINE Ratio ratio_of(double small, double large) {
    uint64_t ms, ml;
    int es, el;
    decompose(small, &ms, &es);
    decompose(large, &ml, &el);
    return {static_cast<double>(ms) * 0x1p-52, static_cast<double>(ml) * 0x1p-52, es - el};
}

// atan(q) for the tiny q = small / large: the quotient rounded to nearest,
// where an exact halfway quotient goes down, as the arc tangent lies below it.
double tiny_atan(const Ratio &q) {
    const double hi = q.small / q.large;
    const DD p = two_prod(hi, q.large);
    const double rem = (q.small - p.hi) - p.lo;  // exact: q.small - hi q.large
    const int k = q.shift + 1074;                // q 2^1074 = hi 2^k
    if (k < -2) return 0.0;
    if (k > 52 || hi * pow2(k) >= 0x1p52) {  // normal result
        return hi * pow2(q.shift + 100) * 0x1p-100;
    }
    const double t = hi * pow2(k);  // exact, < 2^52
    uint64_t whole = static_cast<uint64_t>(t);
    const double frac = t - static_cast<double>(whole);
    if (frac > 0.5 || (frac == 0.5 && rem > 0)) ++whole;
    return from_bits(whole);  // whole 2^-1074
}

MATHS_INLINE bool estimate_atan(double small, double large, Estimate *out) {
    // Both scaled alike so that large lies in [1, 2): exact, and every
    // product below stays normal.
    double S, L;
    const int exponent = static_cast<int>(bits_of(large) >> 52);
    if (exponent >= 64 && exponent <= 1983) {
        const double scale = from_bits(static_cast<uint64_t>(2046 - exponent) << 52);
        S = small * scale;
        L = large * scale;
        if (S < 0x1p-900) return false;
    } else {
        const Ratio q = ratio_of(small, large);
        if (q.shift < kTinyRatioExponent) return false;
        S = q.small * pow2(q.shift);
        L = q.large;
    }
    // atan(S/L) = atan c + atan t, c = i/512 near S/L, t = (S - cL)/(L + cS).
    // c has 10 bits and the halves of a split 26, so c times them is exact.
    // A quotient in single precision picks c: |t| <= 2^-10 (1 + 2^-12).
    const double i =
        nearest_whole(static_cast<double>(static_cast<float>(S) / static_cast<float>(L)) * 512);
    const double c = i * (1.0 / 512);
    double sh, sl, lh, ll;
    split(S, &sh, &sl);
    split(L, &lh, &ll);
    // S - c lh is exact: c = 0, or S and c lh lie within a factor 2.
    const DD num = two_sum(S - c * lh, -(c * ll));
    const DD d1 = two_sum(L, c * sh);
    const DD den = fast_two_sum(d1.hi, d1.lo + c * sl);
    // t = num/den to 2^-102: a first quotient and its exact remainder.
    const double inverse = 1 / den.hi;
    const double t1 = num.hi * inverse;
    const DD p = two_prod(t1, den.hi);
    const double rem = (((num.hi - p.hi) - p.lo) + num.lo) - t1 * den.lo;
    const DD t = fast_two_sum(t1, rem * inverse);
    // atan t - t, |t| <= 2^-10: to 2^-72.5 of t.
    const double z = t.hi * t.hi;
    const double small_terms =
        t.hi * z * (-1.0 / 3 + z * (1.0 / 5 - z * (1.0 / 7))) - z * t.lo;  // t^9/9 < 2^-83 t
    const DD a = table_dd(kAtanSteps, static_cast<uint32_t>(i));
    const DD s = fast_two_sum(a.hi, t.hi);  // a = 0 or |a| > 2 |t|
    const DD theta = fast_two_sum(s.hi, ((a.lo + t.lo) + s.lo) + small_terms);
    *out = {theta.hi, theta.lo, 0x1p-70 * magnitude(theta.hi)};
    return true;
}

}  // namespace

bool atan_estimate(double small, double large, Estimate *out) {
    return estimate_atan(small, large, out);
}

namespace {

// Where atan2 lands: sign (base + direction theta), theta = atan(small/large).
struct Octant {
    int base;  // 0, 1 or 2: 0, pi/2 or pi
    bool subtract;
    double small, large;
};

Octant octant_of(double ay, double ax, bool x_negative) {
    const bool swap = ay > ax;
    Octant o;
    o.small = swap ? ax : ay;
    o.large = swap ? ay : ax;
    if (!swap) {
        o.base = x_negative ? 2 : 0;
        o.subtract = x_negative;
    } else {
        o.base = 1;
        o.subtract = !x_negative;
    }
    return o;
}

}  // namespace

double atan2_precise(double y, double x) {
    const Octant o = octant_of(magnitude(y), magnitude(x), sign_bit(x));
    const Ratio q = ratio_of(o.small, o.large);
    Estimate first;
    atan_estimate(o.small, o.large, &first);
    double out = 0;
    for (int n = 8; n <= kMaxLimbs; n += 8) {
        Big large = from_double(q.large, n), small = from_double(q.small, n);
        small.exp += q.shift;
        Big theta = from_dd(DD{first.hi, first.lo}, n);
        Big base = half_pi(n);
        if (o.base == 0) base = zero_big(n);
        if (o.base == 2) base.exp += 1;
        for (int step = 0; step < 12; ++step) {
            // tan(atan q - theta) = rho / den: |atan q - theta| <= |rho| / den.
            const Big s = sin_series(theta), c = cos_series(theta);
            const Big rho = sub(mul(small, c), mul(large, s));
            const Big den = add(mul(large, c), mul(small, s));
            const int rho_err = max_of(small.exp + c.exp, large.exp + s.exp) + 18 - 32 * n;
            const int bound = max_of(rho.exp, rho_err) + 1 - (den.exp - 2);
            const Big value = o.base == 0 ? theta : add(base, o.subtract ? negated(theta) : theta);
            const int err_exp = max_of(bound, value.exp + 4 - 32 * n) + 1;
            if (round_big(value, err_exp, &out)) return with_sign(out, sign_bit(y));
            if (bound < theta.exp + 20 - 32 * n || is_zero(rho)) {  // as close as n words get
                if (n == kMaxLimbs) round_big(value, kZeroExp, &out);
                break;
            }
            Big delta = from_dd(dd_div(mantissa_dd(rho), mantissa_dd(den)), n);
            delta.exp += rho.exp - den.exp;
            theta = add(theta, delta);
        }
    }
    return with_sign(out, sign_bit(y));
}

constexpr double kLargest = std::numeric_limits<double>::max();

double sin(double x) {
    const double ax = magnitude(x);
    if (!(ax <= kLargest)) return x - x;  // inf or NaN: NaN
    if (ax < 0x1p-26) return x;           // sin x = x (1 - x^2/6 ...) rounds to x
    double out;
    if (decide(estimate_sin(x, false), &out)) return out;
    return sin_precise(x, false);
}

double cos(double x) {
    const double ax = magnitude(x);
    if (!(ax <= kLargest)) return x - x;
    if (ax < 0x1p-27) return 1.0;  // 1 - x^2/2 rounds to 1
    double out;
    if (decide(estimate_sin(x, true), &out)) return out;
    return sin_precise(x, true);
}

void sincos(double x, double *sine, double *cosine) {
    const double ax = magnitude(x);
    if (!(ax < 0x1p-27)) {
        if (!(ax <= kLargest)) {
            *sine = *cosine = x - x;
            return;
        }
        const Reduction red = reduce_for_sin(x);
        if (!decide(estimate_from(red, x, false), sine)) *sine = sin_precise(x, false);
        if (!decide(estimate_from(red, x, true), cosine)) *cosine = sin_precise(x, true);
        return;
    }
    *sine = x;
    *cosine = 1.0;
}

namespace {

// atan2 where y or x is a zero, an infinity or NaN.
double atan2_special(double y, double x) {
    if (x != x || y != y) return x + y;
    const bool y_negative = sign_bit(y), x_negative = sign_bit(x);
    const double ay = magnitude(y), ax = magnitude(x);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (ay == 0) return with_sign(x_negative ? 2 * kHalfPiHi : 0.0, y_negative);
    if (ax == 0) return with_sign(kHalfPiHi, y_negative);
    if (ay == kInf) {
        if (ax == kInf)
            return with_sign(x_negative ? kThreeQuarterPi : 0.5 * kHalfPiHi, y_negative);
        return with_sign(kHalfPiHi, y_negative);
    }
    return with_sign(x_negative ? 2 * kHalfPiHi : 0.0, y_negative);  // x infinite
}

// True for a finite, nonzero double: its magnitude's bits less one lie below
// the largest finite's.
MATHS_INLINE bool finite_nonzero(double d) {
    return (bits_of(d) & ~(uint64_t{1} << 63)) - 1 < uint64_t{0x7FEFFFFFFFFFFFFF};
}

}  // namespace

double atan2(double y, double x) {
    if (!(finite_nonzero(y) && finite_nonzero(x))) return atan2_special(y, x);
    const bool y_negative = sign_bit(y), x_negative = sign_bit(x);
    const double ay = magnitude(y), ax = magnitude(x);

    const Octant o = octant_of(ay, ax, x_negative);
    Estimate theta;
    if (!estimate_atan(o.small, o.large, &theta)) {
        // theta < 2^-899: pi/2 +- theta and pi - theta round to pi/2's and
        // pi's doubles, theta to itself.
        if (o.base != 0) return with_sign(o.base * kHalfPiHi, y_negative);
        return with_sign(tiny_atan(ratio_of(o.small, o.large)), y_negative);
    }
    Estimate v = theta;
    if (o.base != 0) {
        const double bh = o.base * kHalfPiHi, bl = o.base * kHalfPiLo;
        const double th = o.subtract ? -theta.hi : theta.hi;
        const double tl = o.subtract ? -theta.lo : theta.lo;
        const DD s = fast_two_sum(bh, th);  // |theta| <= pi/4 < base
        const DD sum = fast_two_sum(s.hi, (s.lo + bl) + tl);
        v = {sum.hi, sum.lo, theta.error + 0x1p-100 * magnitude(sum.hi)};
    }
    double out;
    if (decide(v, &out)) return with_sign(out, y_negative);
    return atan2_precise(y, x);
}

}  // namespace maths
}  // namespace brumvik
