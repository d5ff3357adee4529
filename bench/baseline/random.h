// The random source: xoshiro256**, seeded by splitmix64 or, until a host
// seeds it, from the operating system on first use.
#ifndef BRUMVIK_BASELINE_RANDOM_H
#define BRUMVIK_BASELINE_RANDOM_H

#include <cstdint>

namespace brumvik_baseline {

struct Random {
    uint64_t s[4];
    int32_t seeded;  // 0 until seeded by the host or, at the first draw, by the OS
};

void seed_random(Random &random, uint64_t seed);

// Uniform in [0, 1), 53 random bits.
double draw_double(Random &random);

// Uniform in [0, 1), 24 random bits: exact in single precision.
float draw_float(Random &random);

}  // namespace brumvik_baseline

#endif
