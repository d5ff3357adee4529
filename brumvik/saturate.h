// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// int32 arithmetic on host-supplied values that stops at the int32 limits
// instead of overflowing. Inside the range it is plain int32 arithmetic.
#ifndef BRUMVIK_SATURATE_H
#define BRUMVIK_SATURATE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "wide.h"

namespace brumvik {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

inline int32_t clamp_to_int32(int64_t v) {
    if (v < kInt32Min) return kInt32Min;
    if (v > kInt32Max) return kInt32Max;
    return static_cast<int32_t>(v);
}

#if defined(__GNUC__) || defined(__clang__)
// The processor's overflow flag tells the rare case: one add and one jump.
inline int32_t sat_add(int32_t a, int32_t b) {
    int32_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? kInt32Max : kInt32Min;
}
inline int32_t sat_sub(int32_t a, int32_t b) {
    int32_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? kInt32Max : kInt32Min;
}
#else
inline int32_t sat_add(int32_t a, int32_t b) { return clamp_to_int32(int64_t{a} + b); }
inline int32_t sat_sub(int32_t a, int32_t b) { return clamp_to_int32(int64_t{a} - b); }
#endif
inline int32_t sat_mul(int32_t a, int32_t b) { return clamp_to_int32(int64_t{a} * b); }

// Conversion to int32 by truncation toward zero (2.9 gives 2, -2.9 gives -2);
// values beyond the range stop at its limits, NaN gives 0.
inline int32_t trunc_to_int32_slowly(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);  // NaN fails both
    if (v >= 2147483648.0) return kInt32Max;
    if (v <= -2147483649.0) return kInt32Min;
    return 0;
}
inline int32_t trunc_to_int32(double v) {
    int32_t r;
    if (truncate_by_processor(v, r) && r != kInt32Min) return r;
    return trunc_to_int32_slowly(v);
}

// v as a double, which every int32 is exactly. x86's conversion instruction
// keeps the rest of its register and so waits for that register's last
// writer, which compilers do not always clear first: an angle's conversion
// then waits for the sine computed before it. The bits of 2^52 + 2^31 + v,
// less 2^52 + 2^31, are the same double without that wait.
inline double exact_double(int32_t v) {
#if BRUMVIK_SSE2
    const uint64_t bits = uint64_t{0x4330000080000000} ^ static_cast<uint32_t>(v);
    double biased;
    std::memcpy(&biased, &bits, sizeof biased);
    return biased - 0x1.000008p52;
#else
    return v;
#endif
}

}  // namespace brumvik

#endif
