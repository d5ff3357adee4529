// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Numbers side by side in vector registers: the one vocabulary of the fast
// paths. Kernels use these types and operations and nothing of the
// processor's own; every instruction they stand for is named here.
//
// Types are named by element and width: F64x2 (two doubles, an SSE2
// register, which every x86-64 has, or WebAssembly's f64x2), F64x4 (four, AVX2), I32x4, I32x8,
// U32x8, U64x2, U64x4. A comparison of doubles gives a mask of the same width,
// Mask64x2 or Mask64x4, whose lanes are all ones or all zeros; one of int32
// gives an I32x4 or I32x8 mask. Arithmetic and comparisons are the operators
// of the types themselves, the plain operation in every lane, so a kernel
// written once over a width gives the same results at every width, the scalar
// one (double) included.
//
// Wider vector units are used where the processor has them, chosen at the
// first call by the library's own reading of the processor (processor.h), on
// every x86-64 compiler and C library: BRUMVIK_VERSIONS defines a phase's
// entry as its kernel built twice, for AVX2 (BRUMVIK_WIDE) and for any x86-64.
// Every version does the same double-precision operations in the same order.
// Defining BRUMVIK_NO_VECTOR_CLONES builds the plain x86-64 code only; at run
// time BrumvikKeepPlainCode chooses it. Operations on the AVX2 types are built
// for AVX2 alone: they serve only BRUMVIK_WIDE code.
#ifndef BRUMVIK_WIDE_H
#define BRUMVIK_WIDE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "processor.h"

// ---- Target selection -------------------------------------------------------

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(BRUMVIK_NO_VECTOR_CLONES)
#define BRUMVIK_VECTOR_VERSIONS 1
#define BRUMVIK_WIDE __attribute__((target("avx2")))
#else
#define BRUMVIK_VECTOR_VERSIONS 0
#endif

// SSE2 instructions for the narrow types, on every x86-64.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define BRUMVIK_SSE2 1
#include <emmintrin.h>
#else
#define BRUMVIK_SSE2 0
#endif
// WebAssembly's 128-bit SIMD (-msimd128) for the same types in the browser.
#if defined(__wasm_simd128__)
#define BRUMVIK_WASM_SIMD 1
#include <wasm_simd128.h>
#else
#define BRUMVIK_WASM_SIMD 0
#endif
#if BRUMVIK_VECTOR_VERSIONS
#include <immintrin.h>
#endif

// A helper built into each version of the function that calls it, for that
// version's registers and instructions, whatever the optimisation level.
#if defined(__GNUC__) || defined(__clang__)
#define BRUMVIK_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define BRUMVIK_ALWAYS_INLINE inline
#endif

// ---- Versions ---------------------------------------------------------------

// Defines `ret name params` as kernel<Wide> args where the processor has AVX2
// (built for it), and as kernel<Narrow> args elsewhere; params and args are
// parenthesised lists. The choice is made at the first call and kept in a
// pointer (processor.h). A kernel whose body needs no packs of its own takes
// the pack as a mere tag, so that the compiler's own vectors follow the
// version.
#if BRUMVIK_VECTOR_VERSIONS
#define BRUMVIK_VERSIONS(ret, name, params, args, kernel, Wide, Narrow)                      \
    BRUMVIK_WIDE __attribute__((flatten, noinline)) ret name##_wide params {                 \
        return kernel<Wide> args;                                                            \
    }                                                                                        \
    __attribute__((noinline)) ret name##_narrow params { return kernel<Narrow> args; }       \
    __attribute__((noinline, cold)) ret name##_first params;                                 \
    ::brumvik::Versions<ret(*) params> name##_versions{&name##_first};                      \
    ret name##_first params {                                                                \
        const bool wide = (::brumvik::code_in_use() & ::brumvik::kCodeAvx2) != 0;            \
        return name##_versions.settle(wide ? &name##_wide : &name##_narrow) args;            \
    }                                                                                        \
    ret name params { return name##_versions.now() args; }
#else
#define BRUMVIK_VERSIONS(ret, name, params, args, kernel, Wide, Narrow) \
    ret name params { return kernel<Narrow> args; }
#endif

namespace brumvik {

// ---- Types ------------------------------------------------------------------

typedef double F64x2 __attribute__((vector_size(16)));
typedef double F64x4 __attribute__((vector_size(32)));
typedef int64_t Mask64x2 __attribute__((vector_size(16)));
typedef int64_t Mask64x4 __attribute__((vector_size(32)));
typedef uint64_t U64x2 __attribute__((vector_size(16)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));
typedef int32_t I32x4 __attribute__((vector_size(16)));
typedef int32_t I32x8 __attribute__((vector_size(32)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));  // wraps, as ranges want

// A pack of doubles' mask, its lanes as unsigned words (shifted without the
// sign), and its width; the scalar double is the pack of one lane.
template <class P> struct MaskOf;
template <> struct MaskOf<F64x2> {
    using type = Mask64x2;
    using bits = U64x2;
};
template <> struct MaskOf<F64x4> {
    using type = Mask64x4;
    using bits = U64x4;
};
template <> struct MaskOf<double> {
    using type = bool;
    using bits = uint64_t;
};
template <class P> using Mask = typename MaskOf<P>::type;
template <class P> using Bits = typename MaskOf<P>::bits;
template <class P> constexpr int32_t kWidth = static_cast<int32_t>(sizeof(P) / sizeof(double));

// ---- Load, store, broadcast -------------------------------------------------

// Any pack from or to its lanes' values in memory, with no alignment asked.
// Out-parameters, as AVX2 packs cannot be returned from a function built for
// any x86-64 without changing its calling convention.
template <class V, class T> BRUMVIK_ALWAYS_INLINE void load(V &to, const T *from) {
    std::memcpy(&to, from, sizeof to);
}
template <class T, class V> BRUMVIK_ALWAYS_INLINE void store(T *to, const V &from) {
    std::memcpy(to, &from, sizeof from);
}

template <class P> BRUMVIK_ALWAYS_INLINE void broadcast(P &to, double v) {
    P lanes{};
    for (int32_t l = 0; l < kWidth<P>; ++l) lanes[l] = v;
    to = lanes;
}

// ---- Select, magnitude ------------------------------------------------------

// to = where the mask is set, a; elsewhere b.
template <class P>
BRUMVIK_ALWAYS_INLINE void select(P &to, const Mask<P> &mask, const P &a, const P &b) {
    to = mask ? a : b;
}

// |v| in each lane: the sign bit cleared, as fabs does.
template <class P> BRUMVIK_ALWAYS_INLINE void magnitude(P &to, const P &v) {
    Mask<P> no_sign{};
    for (int32_t l = 0; l < kWidth<P>; ++l) no_sign[l] = std::numeric_limits<int64_t>::max();
    to = (P)((Mask<P>)v & no_sign);
}
BRUMVIK_ALWAYS_INLINE void magnitude(double &to, const double &v) { to = std::fabs(v); }

// ---- Mask bits --------------------------------------------------------------

// Bit l set for each lane l whose mask is set (whose sign bit is set).
BRUMVIK_ALWAYS_INLINE uint32_t mask_bits(const Mask64x2 &mask) {
#if BRUMVIK_SSE2
    return static_cast<uint32_t>(_mm_movemask_pd((F64x2)mask));
#elif BRUMVIK_WASM_SIMD
    return static_cast<uint32_t>(wasm_i64x2_bitmask((v128_t)mask));
#else
    return static_cast<uint32_t>(mask[0] < 0) | static_cast<uint32_t>(mask[1] < 0) << 1;
#endif
}
BRUMVIK_ALWAYS_INLINE uint32_t mask_bits(const I32x4 &mask) {
#if BRUMVIK_SSE2
    return static_cast<uint32_t>(_mm_movemask_ps((__m128)mask));
#elif BRUMVIK_WASM_SIMD
    return static_cast<uint32_t>(wasm_i32x4_bitmask((v128_t)mask));
#else
    uint32_t bits = 0;
    for (int32_t l = 0; l < 4; ++l) bits |= static_cast<uint32_t>(mask[l] < 0) << l;
    return bits;
#endif
}

// Whether any lane's mask is set.
BRUMVIK_ALWAYS_INLINE bool any_lane(const Mask64x2 &mask) { return mask_bits(mask) != 0; }

// Bit i set for each of sixteen lanes whose mask is set: the four masks
// narrowed to bytes, so that one instruction gathers them.
BRUMVIK_ALWAYS_INLINE uint32_t mask_bits(const I32x4 &a, const I32x4 &b, const I32x4 &c,
                                         const I32x4 &d) {
#if BRUMVIK_SSE2
    const __m128i ab = _mm_packs_epi32((__m128i)a, (__m128i)b);
    const __m128i cd = _mm_packs_epi32((__m128i)c, (__m128i)d);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(ab, cd)));
#elif BRUMVIK_WASM_SIMD
    const v128_t ab = wasm_i16x8_narrow_i32x4((v128_t)a, (v128_t)b);
    const v128_t cd = wasm_i16x8_narrow_i32x4((v128_t)c, (v128_t)d);
    return static_cast<uint32_t>(wasm_i8x16_bitmask(wasm_i8x16_narrow_i16x8(ab, cd)));
#else
    return mask_bits(a) | mask_bits(b) << 4 | mask_bits(c) << 8 | mask_bits(d) << 12;
#endif
}

#if BRUMVIK_VECTOR_VERSIONS
BRUMVIK_WIDE inline uint32_t mask_bits(const Mask64x4 &mask) {
    return static_cast<uint32_t>(_mm256_movemask_pd((__m256d)mask));
}
BRUMVIK_WIDE inline uint32_t mask_bits(const I32x8 &mask) {
    return static_cast<uint32_t>(_mm256_movemask_ps((__m256)mask));
}
// Bit i set for each of thirty-two lanes whose mask is set. The packs narrow
// within each half of the register; a permutation puts the groups of four
// back in order.
BRUMVIK_WIDE inline uint32_t mask_bits(const I32x8 &a, const I32x8 &b, const I32x8 &c,
                                       const I32x8 &d) {
    const __m256i ab = _mm256_packs_epi32((__m256i)a, (__m256i)b);
    const __m256i cd = _mm256_packs_epi32((__m256i)c, (__m256i)d);
    const __m256i in_order = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(ab, cd),
                                                         _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return static_cast<uint32_t>(_mm256_movemask_epi8(in_order));
}
BRUMVIK_WIDE inline bool any_lane(const Mask64x4 &mask) {
    return _mm256_testz_pd((__m256d)mask, (__m256d)mask) == 0;
}
// Whether every bit of every lane is zero.
BRUMVIK_WIDE inline bool all_zero(const I32x8 &v) {
    return _mm256_testz_si256((__m256i)v, (__m256i)v) != 0;
}

// ---- Integer lanes: clamp, compare, widen, permute, gather --------------------

// Each lane raised to lo, or lowered to hi, where it lies beyond.
BRUMVIK_WIDE inline void at_least(I32x8 &v, int32_t lo) {
    v = (I32x8)_mm256_max_epi32((__m256i)v, _mm256_set1_epi32(lo));
}
BRUMVIK_WIDE inline void at_most(I32x8 &v, int32_t hi) {
    v = (I32x8)_mm256_min_epi32((__m256i)v, _mm256_set1_epi32(hi));
}
// The mask of v <= limit, unsigned.
BRUMVIK_WIDE inline I32x8 up_to(const U32x8 &v, const U32x8 &limit) {
    return (U32x8)_mm256_min_epu32((__m256i)v, (__m256i)limit) == v;
}
// Four int32 widened to int64, sign and all.
BRUMVIK_WIDE inline void widen(Mask64x4 &to, const I32x4 &v) {
    to = (Mask64x4)_mm256_cvtepi32_epi64((__m128i)v);
}
// Each lane's entry of an eight-entry table.
BRUMVIK_WIDE inline void permute(I32x8 &to, const I32x8 &table, const I32x8 &index) {
    to = (I32x8)_mm256_permutevar8x32_epi32((__m256i)table, (__m256i)index);
}
// table[index] in each lane where `lanes` is set, 0 elsewhere; index counts
// int32 from table.
BRUMVIK_WIDE inline void gather(I32x8 &to, const int32_t *table, const I32x8 &index,
                                const I32x8 &lanes) {
    to = (I32x8)_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), table, (__m256i)index,
                                            (__m256i)lanes, sizeof(int32_t));
}
// Lane l of a and of b as one 64-bit word (a low, b high): lanes 0 to 3 in
// low, 4 to 7 in high.
BRUMVIK_WIDE inline void interleave(U64x4 &low, U64x4 &high, const I32x8 &a, const I32x8 &b) {
    const __m256i first = _mm256_unpacklo_epi32((__m256i)a, (__m256i)b);
    const __m256i second = _mm256_unpackhi_epi32((__m256i)a, (__m256i)b);
    low = (U64x4)_mm256_permute2x128_si256(first, second, 0x20);
    high = (U64x4)_mm256_permute2x128_si256(first, second, 0x31);
}
// The low and the high four lanes.
BRUMVIK_WIDE inline void halves(I32x4 &low, I32x4 &high, const I32x8 &v) {
    low = (I32x4)_mm256_castsi256_si128((__m256i)v);
    high = (I32x4)_mm256_extracti128_si256((__m256i)v, 1);
}
// Eight lanes from two fours, low first.
BRUMVIK_WIDE inline void join(I32x8 &to, const I32x4 &low, const I32x4 &high) {
    to = (I32x8)_mm256_insertf128_si256(_mm256_castsi128_si256((__m128i)low), (__m128i)high, 1);
}

// ---- Doubles: truncation, conversion, root, compaction ------------------------

// Each lane truncated toward zero; INT32_MIN for NaN and beyond the range.
BRUMVIK_WIDE inline void truncate(I32x4 &to, const F64x4 &v) {
    to = (I32x4)_mm256_cvttpd_epi32((__m256d)v);
}
BRUMVIK_WIDE inline void to_doubles(F64x4 &to, const I32x4 &v) {
    to = (F64x4)_mm256_cvtepi32_pd((__m128i)v);
}
BRUMVIK_WIDE inline void roots_of(F64x4 &to, const F64x4 &v) {
    to = (F64x4)_mm256_sqrt_pd((__m256d)v);
}
// Stores the lanes of `from` whose mask is set; the others keep their value.
BRUMVIK_WIDE inline void store_where(double *to, const Mask64x4 &mask, const F64x4 &from) {
    F64x4 kept;
    load(kept, to);
    store(to, (F64x4)_mm256_blendv_pd((__m256d)kept, (__m256d)from, (__m256d)mask));
}
#endif

// The correctly rounded square root of each lane (the scalar root cannot be
// built for packs, as it may set errno).
BRUMVIK_ALWAYS_INLINE void roots_of(F64x2 &to, const F64x2 &v) {
#if BRUMVIK_SSE2
    to = (F64x2)_mm_sqrt_pd(v);
#elif BRUMVIK_WASM_SIMD
    to = (F64x2)wasm_f64x2_sqrt((v128_t)v);
#else
    to = F64x2{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

#if BRUMVIK_SSE2
// Four lanes truncated toward zero, two pairs' worth; INT32_MIN for NaN and
// beyond the range.
BRUMVIK_ALWAYS_INLINE void truncate(I32x4 &to, const F64x2 &low, const F64x2 &high) {
    to = (I32x4)_mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high));
}
#endif

// Truncation toward zero by the processor, exact wherever it does not answer
// INT32_MIN (its answer for NaN and for everything beyond the range); false
// where no such instruction is at hand.
BRUMVIK_ALWAYS_INLINE bool truncate_by_processor(double v, int32_t &to) {
#if BRUMVIK_SSE2
    to = _mm_cvttsd_si32(_mm_set_sd(v));
    return true;
#else
    (void)v;
    (void)to;
    return false;
#endif
}

// The one compaction table: for each set of four kept lanes, the order of the
// 32-bit parts (two per double) that brings those lanes to the front, and
// their number.
struct Compaction {
    alignas(32) int32_t order[16][8];
    int32_t count[16];
    constexpr Compaction() : order(), count() {
        for (int32_t kept = 0; kept < 16; ++kept) {
            int32_t to = 0;
            for (int32_t lane = 0; lane < 4; ++lane) {
                if ((kept >> lane & 1) == 0) continue;
                order[kept][2 * to] = 2 * lane;
                order[kept][2 * to + 1] = 2 * lane + 1;
                ++to;
            }
            count[kept] = to;
        }
    }
};
constexpr Compaction kCompaction{};

#if BRUMVIK_VECTOR_VERSIONS
// The lanes of v that `kept` (bits 0 to 3) names, moved to the front in order.
BRUMVIK_WIDE inline void compact(F64x4 &to, const F64x4 &v, uint32_t kept) {
    I32x8 order;
    load(order, kCompaction.order[kept]);
    to = (F64x4)_mm256_permutevar8x32_ps((__m256)v, (__m256i)order);
}
#endif

// ---- Pairs of 32-bit lanes --------------------------------------------------

// Each pair of neighbouring lanes swapped: 1 0 3 2 5 4 7 6.
BRUMVIK_ALWAYS_INLINE void swap_pairs(U32x8 &to, const U32x8 &v) {
    to = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
}

// ---- Carry-less products: folding 16-byte lanes -------------------------------

// A lane of 16 bytes is two 64-bit halves; folding multiplies each half by a
// factor of its own without carries (the first half by the low factor) and
// adds both products into another lane. Lanes16, Lanes32 and Lanes64 hold 1,
// 2 and 4 lanes, folded by PCLMULQDQ, VPCLMULQDQ with AVX2, and VPCLMULQDQ
// with AVX-512; BRUMVIK_CARRYLESS_16, _32 and _64 mark the functions built
// for each, and carryless_lanes_of_processor() says which the processor has.
#if BRUMVIK_VECTOR_VERSIONS
#define BRUMVIK_CARRYLESS_16 __attribute__((target("pclmul,sse4.1")))
#define BRUMVIK_CARRYLESS_32 __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))
#define BRUMVIK_CARRYLESS_64 \
    __attribute__((target("avx512f,avx512vl,vpclmulqdq,avx2,pclmul,sse4.1")))

typedef __m128i Lanes16;
typedef __m256i Lanes32;
typedef __m512i Lanes64;

// Bytes in and out, no alignment asked.
BRUMVIK_CARRYLESS_16 BRUMVIK_ALWAYS_INLINE void load(Lanes16 &to, const uint8_t *from) {
    to = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
}
BRUMVIK_CARRYLESS_32 BRUMVIK_ALWAYS_INLINE void load(Lanes32 &to, const uint8_t *from) {
    to = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
}
BRUMVIK_CARRYLESS_64 BRUMVIK_ALWAYS_INLINE void load(Lanes64 &to, const uint8_t *from) {
    to = _mm512_loadu_si512(from);
}
BRUMVIK_CARRYLESS_16 BRUMVIK_ALWAYS_INLINE void store(uint8_t *to, const Lanes16 &from) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), from);
}
BRUMVIK_CARRYLESS_64 BRUMVIK_ALWAYS_INLINE void store(uint8_t *to, const Lanes64 &from) {
    _mm512_storeu_si512(to, from);
}

// Every lane's pair of factors: low for the first half, high for the second.
BRUMVIK_CARRYLESS_16 BRUMVIK_ALWAYS_INLINE void factors(Lanes16 &to, uint64_t low, uint64_t high) {
    to = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}
BRUMVIK_CARRYLESS_32 BRUMVIK_ALWAYS_INLINE void factors(Lanes32 &to, uint64_t low, uint64_t high) {
    const auto l = static_cast<long long>(low), h = static_cast<long long>(high);
    to = _mm256_set_epi64x(h, l, h, l);
}
BRUMVIK_CARRYLESS_64 BRUMVIK_ALWAYS_INLINE void factors(Lanes64 &to, uint64_t low, uint64_t high) {
    const auto l = static_cast<long long>(low), h = static_cast<long long>(high);
    to = _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

// The first 32 bits of the first lane exclusive-ored with word.
BRUMVIK_CARRYLESS_16 BRUMVIK_ALWAYS_INLINE void add_word(Lanes16 &lanes, uint32_t word) {
    lanes = _mm_xor_si128(lanes, _mm_cvtsi32_si128(static_cast<int>(word)));
}
BRUMVIK_CARRYLESS_32 BRUMVIK_ALWAYS_INLINE void add_word(Lanes32 &lanes, uint32_t word) {
    lanes =
        _mm256_xor_si256(lanes, _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(word))));
}
BRUMVIK_CARRYLESS_64 BRUMVIK_ALWAYS_INLINE void add_word(Lanes64 &lanes, uint32_t word) {
    lanes =
        _mm512_xor_si512(lanes, _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(word))));
}

// lanes = onto + each lane's halves times their factors (sums without carries).
BRUMVIK_CARRYLESS_16 BRUMVIK_ALWAYS_INLINE void fold(Lanes16 &lanes, const Lanes16 &by,
                                                     const Lanes16 &onto) {
    const __m128i first = _mm_clmulepi64_si128(lanes, by, 0x00);
    const __m128i second = _mm_clmulepi64_si128(lanes, by, 0x11);
    lanes = _mm_xor_si128(onto, _mm_xor_si128(first, second));
}
BRUMVIK_CARRYLESS_32 BRUMVIK_ALWAYS_INLINE void fold(Lanes32 &lanes, const Lanes32 &by,
                                                     const Lanes32 &onto) {
    const __m256i first = _mm256_clmulepi64_epi128(lanes, by, 0x00);
    const __m256i second = _mm256_clmulepi64_epi128(lanes, by, 0x11);
    lanes = _mm256_xor_si256(onto, _mm256_xor_si256(first, second));
}
BRUMVIK_CARRYLESS_64 BRUMVIK_ALWAYS_INLINE void fold(Lanes64 &lanes, const Lanes64 &by,
                                                     const Lanes64 &onto) {
    const __m512i first = _mm512_clmulepi64_epi128(lanes, by, 0x00);
    const __m512i second = _mm512_clmulepi64_epi128(lanes, by, 0x11);
    lanes = _mm512_ternarylogic_epi64(onto, first, second, 0x96);  // three-way exclusive or
}

// The two lanes of a Lanes32.
BRUMVIK_CARRYLESS_32 BRUMVIK_ALWAYS_INLINE void split(Lanes16 &low, Lanes16 &high,
                                                      const Lanes32 &v) {
    low = _mm256_castsi256_si128(v);
    high = _mm256_extracti128_si256(v, 1);
}

#endif

}  // namespace brumvik

#endif
