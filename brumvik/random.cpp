// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "random.h"

#include <cstdio>
#include <ctime>

#include "state.h"

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace brumvik {
namespace {

uint64_t system_seed() {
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

}  // namespace

void seed_random(Random &random, uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t &word : random.s) word = splitmix64(x);
    random.seeded = 1;
}

void seed_from_system(Random &random) { seed_random(random, system_seed()); }

}  // namespace brumvik
