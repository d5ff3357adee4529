// Numbers side by side in a vector register: the packs of doubles that the
// bullet flight and the evasion rating work in, and the moves in and out of
// memory shared by every pack.
#ifndef BRUMVIK_PACKS_H
#define BRUMVIK_PACKS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "vector_clones.h"

namespace brumvik {

// Doubles side by side in a pack, and the lane masks (all ones or all zeros)
// that their comparisons give. Each operation is the plain double-precision
// one in every lane, so a kernel gives the same results with packs of any
// width: pairs fill the SSE2 registers that every x86-64 has, quads the AVX2
// ones where the processor has them.
typedef double Pair __attribute__((vector_size(16)));
typedef int64_t PairMask __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef int64_t QuadMask __attribute__((vector_size(32)));

typedef uint64_t PairBits __attribute__((vector_size(16)));
typedef uint64_t QuadBits __attribute__((vector_size(32)));

template <class P> struct MaskOf;
template <> struct MaskOf<Pair> { using type = PairMask; using bits = PairBits; };
template <> struct MaskOf<Quad> { using type = QuadMask; using bits = QuadBits; };
template <> struct MaskOf<double> { using type = bool; using bits = uint64_t; };  // one lane
template <class P> using Mask = typename MaskOf<P>::type;
template <class P> using Bits = typename MaskOf<P>::bits;  // shifted without the sign
template <class P> constexpr int32_t kWidth = static_cast<int32_t>(sizeof(P) / sizeof(double));

// Any pack from or to its lanes' values in memory, with no alignment asked.
// Out-parameters, as AVX2 packs cannot be returned from a function built for
// any x86-64 without changing its calling convention.
template <class V, class T>
BRUMVIK_ALWAYS_INLINE void load(V &to, const T *from) {
    std::memcpy(&to, from, sizeof to);
}
template <class T, class V>
BRUMVIK_ALWAYS_INLINE void store(T *to, const V &from) {
    std::memcpy(to, &from, sizeof from);
}

// to = where the mask is set, a; elsewhere b.
template <class P>
BRUMVIK_ALWAYS_INLINE void select(P &to, const Mask<P> &mask, const P &a, const P &b) {
    to = mask ? a : b;
}

// |v| in each lane: the sign bit cleared, as fabs does.
template <class P>
BRUMVIK_ALWAYS_INLINE void magnitude(P &to, const P &v) {
    Mask<P> no_sign{};
    for (int32_t l = 0; l < kWidth<P>; ++l) no_sign[l] = std::numeric_limits<int64_t>::max();
    to = (P)((Mask<P>)v & no_sign);
}
BRUMVIK_ALWAYS_INLINE void magnitude(double &to, const double &v) { to = std::fabs(v); }

template <class P>
BRUMVIK_ALWAYS_INLINE void broadcast(P &to, double v) {
    P lanes{};
    for (int32_t l = 0; l < kWidth<P>; ++l) lanes[l] = v;
    to = lanes;
}

}  // namespace brumvik

#endif
