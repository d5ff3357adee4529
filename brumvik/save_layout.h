// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Where each value lies in a saved world (format 1, little-endian), and the
// moves of single values in and out of it, shared by saving, loading and
// comparing saves.
#ifndef BRUMVIK_SAVE_LAYOUT_H
#define BRUMVIK_SAVE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "state.h"

namespace brumvik {
namespace save_layout {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;  // the layout is the machine's own: copy, don't shuffle
#else
constexpr bool kLittleEndian = false;
#endif

constexpr uint8_t kMagic[4] = {'B', 'R', 'M', 'V'};
constexpr size_t kVersionAt = 4;
constexpr size_t kReservedAt = 6;
constexpr size_t kSizeAt = 8;
constexpr size_t kChecksumAt = 12;
constexpr size_t kHeaderSize = 16;

// A player bullet: kind, x, y as int32, vx as double.
constexpr size_t kPlayerBulletsAt = kHeaderSize;
constexpr size_t kPlayerBulletSize = 3 * 4 + 8;
// An enemy bullet: active as int32, x, y, vx, vy as double, wave as int32.
constexpr size_t kEnemyBulletsAt = kPlayerBulletsAt + kBulletSlots * kPlayerBulletSize;
constexpr size_t kEnemyBulletSize = 4 + 4 * 8 + 4;
// move_timers (the tick counters) and p_invincible (the invulnerability
// counter), int32 each.
constexpr size_t kMoveTimersAt = kEnemyBulletsAt + kBulletSlots * kEnemyBulletSize;
constexpr size_t kPInvincibleAt = kMoveTimersAt + kEnemySlots * 4;
// The generator: four uint64, then the seeded flag as int32.
constexpr size_t kRandomAt = kPInvincibleAt + 4;
constexpr size_t kSeededAt = kRandomAt + 4 * 8;
constexpr size_t kSaveSize = kSeededAt + 4;

// The unsigned integer of a value's size, holding its bits.
template <size_t N> struct Word;
template <> struct Word<2> { using type = uint16_t; };
template <> struct Word<4> { using type = uint32_t; };
template <> struct Word<8> { using type = uint64_t; };

// One value at a byte position, little-endian whatever the machine.
template <class T> inline void put(uint8_t *at, T value) {
    if (kLittleEndian) {
        std::memcpy(at, &value, sizeof value);
        return;
    }
    typename Word<sizeof(T)>::type bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (size_t i = 0; i < sizeof bits; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <class T> inline T get(const uint8_t *at) {
    T value;
    if (kLittleEndian) {
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    using Bits = typename Word<sizeof(T)>::type;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i)
        bits = static_cast<Bits>(bits | Bits{at[i]} << (8 * i));
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// BRUMVIK_OK if the bytes hold an intact save of this format (magic,
// version, size and checksum), else the status a load would give.
int32_t check_save(const uint8_t *save, size_t size);

}  // namespace save_layout
}  // namespace brumvik

#endif
