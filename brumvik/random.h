// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The random source: xoshiro256**, seeded by splitmix64 or, until a host
// seeds it, from the operating system on first use.
#ifndef BRUMVIK_RANDOM_H
#define BRUMVIK_RANDOM_H

#include <cstdint>

namespace brumvik {

struct Random {
    uint64_t s[4];
    int32_t seeded;  // 0 until seeded by the host or, at the first draw, by the OS
};

// splitmix64 (Steele, Lea and Flood), which seeds the generator and keys and
// finishes the state hash: its counter's step, its mixing of one value, and
// one step with its output.
constexpr uint64_t kSplitmixStep = 0x9E3779B97F4A7C15ull;
constexpr uint64_t splitmix64_mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
constexpr uint64_t splitmix64(uint64_t &state) { return splitmix64_mix(state += kSplitmixStep); }

void seed_random(Random &random, uint64_t seed);

// Seeds from the operating system's random source.
void seed_from_system(Random &random);

// One step of the generator, inline, as an evading enemy draws up to 48 a
// tick. It answers the word that this step's output is scrambled from.
inline uint64_t next_seeded_word(Random &r) {
    uint64_t *s = r.s;
    const uint64_t word = s[1];
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = (s[3] << 45) | (s[3] >> 19);
    return word;
}
inline uint64_t scrambled(uint64_t word) {
    const uint64_t x = word * 5;
    return ((x << 7) | (x >> 57)) * 9;
}
inline uint64_t next_seeded_output(Random &r) { return scrambled(next_seeded_word(r)); }

inline uint64_t next_output(Random &r) {
    if (!r.seeded) seed_from_system(r);
    return next_seeded_output(r);
}

// Uniform in [0, 1), an output's top 53 bits. They fit a signed integer,
// whose conversion is one instruction where an unsigned one takes several;
// both are exact.
inline double unit_double(uint64_t output) {
    return static_cast<double>(static_cast<int64_t>(output >> 11)) * 0x1.0p-53;
}
inline double draw_seeded_double(Random &random) { return unit_double(next_seeded_output(random)); }
inline double draw_double(Random &random) { return unit_double(next_output(random)); }

// Uniform in [0, 1), 24 random bits: exact in single precision.
inline float draw_float(Random &random) {
    const int32_t bits = static_cast<int32_t>(next_output(random) >> 40);
    return static_cast<float>(bits) * 0x1.0p-24f;
}

}  // namespace brumvik

#endif
