// One bit per bullet slot, for walking only the slots in use: an array that
// is mostly free, or used in no pattern a branch predictor could learn, costs
// a few instructions per slot to scan this way and nothing to skip.
#ifndef BRUMVIK_SLOTS_H
#define BRUMVIK_SLOTS_H

#include <cstdint>
#include <cstring>

#include "state.h"
#include "vector_clones.h"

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

// Four int32 side by side, and comparison masks of them (all ones where a
// lane passes).
typedef int32_t Lanes __attribute__((vector_size(16)));

// Bit l set for each lane l whose mask is set.
BRUMVIK_ALWAYS_INLINE uint32_t lane_bits(const Lanes &mask) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    typedef float LaneBits __attribute__((vector_size(16)));
    return static_cast<uint32_t>(__builtin_ia32_movmskps((LaneBits)mask));
#else
    uint32_t bits = 0;
    for (int32_t l = 0; l < 4; ++l) bits |= static_cast<uint32_t>(mask[l] & 1) << l;
    return bits;
#endif
}

// Bit i set for each of sixteen lanes whose mask is set, the four packs of
// masks narrowed to bytes so that one instruction gathers them.
BRUMVIK_ALWAYS_INLINE uint32_t sixteen_bits(const Lanes &a, const Lanes &b, const Lanes &c,
                                            const Lanes &d) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    typedef int16_t Halves __attribute__((vector_size(16)));
    typedef char Bytes __attribute__((vector_size(16)));
    const Halves ab = __builtin_ia32_packssdw128(a, b), cd = __builtin_ia32_packssdw128(c, d);
    const Bytes all = __builtin_ia32_packsswb128(ab, cd);
    return static_cast<uint32_t>(__builtin_ia32_pmovmskb128(all));
#else
    return lane_bits(a) | lane_bits(b) << 4 | lane_bits(c) << 8 | lane_bits(d) << 12;
#endif
}

// Four flags side by side, tested.
template <class Flag>
BRUMVIK_ALWAYS_INLINE Lanes four_flags(const int32_t *flags) {
    Lanes lanes;
    std::memcpy(&lanes, flags, sizeof lanes);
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
            const uint32_t passed = sixteen_bits(
                four_flags<Flag>(slots + i), four_flags<Flag>(slots + i + kFour),
                four_flags<Flag>(slots + i + 2 * kFour), four_flags<Flag>(slots + i + 3 * kFour));
            word |= uint64_t{passed} << i;
        }
        bits.word[w] = word;
    }
    return bits;
}

struct InPlay {  // player bullets take part in a tick's work while kind > 0
    static Lanes passes(const Lanes &kinds) { return kinds > 0; }
};
struct InFlight {  // enemy bullets fly while active == 1
    static Lanes passes(const Lanes &active) { return active == 1; }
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
template <class Visit>
void for_each_slot(const SlotBits &bits, Visit visit) {
    for (int32_t w = 0; w < kSlotWords; ++w) {
        for (uint64_t word = bits.word[w]; word != 0; word &= word - 1) {
            visit(w * kSlotsPerWord + lowest_set(word));
        }
    }
}

}  // namespace brumvik

#endif
