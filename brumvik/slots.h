// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// One bit per bullet slot, for walking only the slots in use: an array that
// is mostly free, or used in no pattern a branch predictor could learn, costs
// a few instructions per slot to scan this way and nothing to skip.
#ifndef BRUMVIK_SLOTS_H
#define BRUMVIK_SLOTS_H

#include <cstdint>

#include "state.h"
#include "wide.h"

namespace brumvik {

constexpr int32_t kSlotsPerWord = 64;
constexpr int32_t kSlotWords = kBulletSlots / kSlotsPerWord;
static_assert(kBulletSlots % kSlotsPerWord == 0, "whole words of slots");

struct SlotBits {
    uint64_t word[kSlotWords];

    bool none() const {
        uint64_t any = 0;
        for (uint64_t w : word) any |= w;
        return any == 0;
    }
};

// Four flags side by side, tested.
template <class Flag> BRUMVIK_ALWAYS_INLINE I32x4 four_flags(const int32_t *flags) {
    I32x4 lanes;
    load(lanes, flags);
    return Flag::passes(lanes);
}

// Bits of the slots whose flag passes the test, sixteen flags at a time.
template <class Flag>
BRUMVIK_ALWAYS_INLINE SlotBits slots_where(const int32_t (&flags)[kBulletSlots]) {
    constexpr int32_t kFour = 4, kSixteen = 16;
    SlotBits bits{};
    for (int32_t w = 0; w < kSlotWords; ++w) {
        const int32_t *slots = &flags[w * kSlotsPerWord];
        uint64_t word = 0;
        for (int32_t i = 0; i < kSlotsPerWord; i += kSixteen) {
            const uint32_t passed = mask_bits(
                four_flags<Flag>(slots + i), four_flags<Flag>(slots + i + kFour),
                four_flags<Flag>(slots + i + 2 * kFour), four_flags<Flag>(slots + i + 3 * kFour));
            word |= uint64_t{passed} << i;
        }
        bits.word[w] = word;
    }
    return bits;
}

struct InPlay {  // player bullets take part in a tick's work while kind > 0
    static I32x4 passes(const I32x4 &kinds) { return kinds > 0; }
};
struct InFlight {  // enemy bullets fly while active == 1
    static I32x4 passes(const I32x4 &active) { return active == 1; }
};

inline SlotBits player_bullets_in_play(const World &world) {
    return slots_where<InPlay>(world.player_bullets.kind);
}

inline SlotBits enemy_bullets_in_flight(const World &world) {
    return slots_where<InFlight>(world.enemy_bullets.active);
}

inline int32_t lowest_set(uint64_t word) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(word);
#else
    int32_t i = 0;
    while (!(word & 1)) {
        word >>= 1;
        ++i;
    }
    return i;
#endif
}

// Calls visit(slot) for every set slot, in slot order.
template <class Visit> void for_each_slot(const SlotBits &bits, Visit visit) {
    for (int32_t w = 0; w < kSlotWords; ++w) {
        for (uint64_t word = bits.word[w]; word != 0; word &= word - 1) {
            visit(w * kSlotsPerWord + lowest_set(word));
        }
    }
}

}  // namespace brumvik

#endif
