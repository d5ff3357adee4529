// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// An independent xoshiro256** seeded by splitmix64, written from the published
// algorithms, to check the library's random source against.
#ifndef BRUMVIK_TESTS_REFERENCE_RANDOM_H
#define BRUMVIK_TESTS_REFERENCE_RANDOM_H

#include <cstdint>
#include <cstring>

#include "random.h"

namespace reference {

inline uint64_t splitmix64(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline uint64_t rotate_left(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

struct Xoshiro256 {
    uint64_t s[4];

    static Xoshiro256 seeded_with(uint64_t seed) {
        Xoshiro256 g{};
        for (uint64_t &word : g.s) word = splitmix64(seed);
        return g;
    }

    static Xoshiro256 from(const brumvik::Random &r) {
        Xoshiro256 g{};
        std::memcpy(g.s, r.s, sizeof g.s);
        return g;
    }

    uint64_t next() {
        const uint64_t result = rotate_left(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotate_left(s[3], 45);
        return result;
    }

    double next_double() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    float next_float() { return static_cast<float>(next() >> 40) * 0x1.0p-24f; }

    bool same_state(const brumvik::Random &r) const { return std::memcmp(s, r.s, sizeof s) == 0; }
};

// Inverse of an odd number modulo 2^64, by Newton's iteration.
inline uint64_t inverse_mod_2_64(uint64_t a) {
    uint64_t x = a;
    for (int i = 0; i < 6; ++i) x *= 2 - a * x;
    return x;
}

inline uint64_t rotate_right(uint64_t v, int k) { return (v >> k) | (v << (64 - k)); }

// The state whose next four outputs are o[0..3]. The generator's output is a
// bijection of s[1], and three steps of its linear update tie the next three
// s[1] values to s[0], s[2] and s[3], which can therefore be solved for.
inline Xoshiro256 state_giving(const uint64_t (&o)[4]) {
    uint64_t b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = rotate_right(o[i] * inverse_mod_2_64(9), 7) * inverse_mod_2_64(5);
    }
    const uint64_t t0 = b[0] << 17, t1 = b[1] << 17;
    Xoshiro256 g{};
    g.s[1] = b[0];
    g.s[0] = rotate_right(b[3] ^ b[2] ^ b[0] ^ t0 ^ t1, 45) ^ b[2] ^ t0 ^ b[0];
    g.s[2] = b[0] ^ b[1] ^ g.s[0];
    g.s[3] = b[2] ^ t0 ^ g.s[0];
    return g;
}

// An output whose double draw is exactly u (a multiple of 2^-53), with
// `low` in the 11 bits the draw drops.
inline uint64_t output_for_double(double u, uint64_t low) {
    return (static_cast<uint64_t>(u * 0x1.0p53) << 11) | (low & 0x7FF);
}

// How many outputs took the generator from `before` to `after`; -1 if more
// than `limit` or never.
inline int draws_between(const brumvik::Random &before, const brumvik::Random &after,
                         int limit = 1000) {
    Xoshiro256 g = Xoshiro256::from(before);
    for (int n = 0; n <= limit; ++n) {
        if (g.same_state(after)) return n;
        g.next();
    }
    return -1;
}

}  // namespace reference

#endif
