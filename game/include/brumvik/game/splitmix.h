// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// splitmix64 (Steele, Lea and Flood): the hosts' own generator, never the
// library's random source, so that what a host varies leaves the world's
// draws, and with them replays, as they were.
#ifndef BRUMVIK_GAME_SPLITMIX_H
#define BRUMVIK_GAME_SPLITMIX_H

#include <cstdint>

namespace brumvik::game {

struct SplitMix64 {
    uint64_t state = 0;

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high] (low <= high, spans far below 2^32: the
    // remainder's bias is then below 2^-32).
    int64_t between(int64_t low, int64_t high) {
        const auto span = static_cast<uint64_t>(high - low) + 1;
        return low + static_cast<int64_t>(next() % span);
    }
};

}  // namespace brumvik::game

#endif
