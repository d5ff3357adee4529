#include "random.h"

#include <cstdio>
#include <ctime>

#include "state.h"

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace brumvik_baseline {
namespace {

uint64_t rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

uint64_t splitmix64(uint64_t &x) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t seed_from_system() {
    uint64_t seed = 0;
#if defined(__linux__)
    if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
#endif
    if (std::FILE *f = std::fopen("/dev/urandom", "rb")) {
        size_t got = std::fread(&seed, sizeof seed, 1, f);
        std::fclose(f);
        if (got == 1) return seed;
    }
    // No system source: the clock and an address still make runs differ.
    return static_cast<uint64_t>(std::time(nullptr)) ^ reinterpret_cast<uintptr_t>(&seed);
}

uint64_t next(Random &r) {
    if (!r.seeded) seed_random(r, seed_from_system());
    uint64_t *s = r.s;
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

}  // namespace

void seed_random(Random &random, uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t &word : random.s) word = splitmix64(x);
    random.seeded = 1;
}

double draw_double(Random &random) { return static_cast<double>(next(random) >> 11) * 0x1.0p-53; }

float draw_float(Random &random) { return static_cast<float>(next(random) >> 40) * 0x1.0p-24f; }

}  // namespace brumvik_baseline
