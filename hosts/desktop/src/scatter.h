// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A 32-bit integer hash with good avalanche, for the cosmetic scatter of
// stars and sparks; the web page uses the same one (hash32 in render.js).
#ifndef BRUMVIK_PLAY_SCATTER_H
#define BRUMVIK_PLAY_SCATTER_H

#include <cstdint>

namespace brumvik::play {

inline uint32_t scatter_hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace brumvik::play

#endif
