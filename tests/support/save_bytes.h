// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Crafting saved worlds by hand for tests and fuzzers: the documented layout's
// offsets, little-endian field writes, and a CRC-32 written independently of
// the library's, to seal an edited save so that only the edited field is wrong.
#ifndef BRUMVIK_TESTS_SAVE_BYTES_H
#define BRUMVIK_TESTS_SAVE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brumvik.h"

namespace save_bytes {

constexpr size_t kChecksumAt = 12;
constexpr size_t kHeaderSize = 16;
constexpr size_t kPlayerBulletSize = 20;  // kind, x, y, vx
constexpr size_t kEnemyBulletSize = 40;   // active, x, y, vx, vy, wave
constexpr size_t kEnemyBulletsAt = kHeaderSize + BRUMVIK_MAX_BULLETS * kPlayerBulletSize;
constexpr size_t kMoveTimersAt = kEnemyBulletsAt + BRUMVIK_MAX_BULLETS * kEnemyBulletSize;
constexpr size_t kPInvincibleAt = kMoveTimersAt + BRUMVIK_MAX_ENEMIES * 4;
constexpr size_t kGeneratorAt = kPInvincibleAt + 4;
constexpr size_t kSeededAt = kGeneratorAt + 32;

inline void put(std::vector<uint8_t> &save, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        save[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline void put_double(std::vector<uint8_t> &save, size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put(save, at, bits, 8);
}

// CRC-32 as zlib computes it, a bit at a time.
inline uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// The checksum over every byte but its own four.
inline void seal(std::vector<uint8_t> &save) {
    const uint32_t head = crc32(save.data(), kChecksumAt, 0);
    put(save, kChecksumAt, crc32(save.data() + kHeaderSize, save.size() - kHeaderSize, head), 4);
}

}  // namespace save_bytes

#endif
