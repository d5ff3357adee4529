// One bit per bullet slot, for walking only the slots in use: an array that
// is mostly free, or used in no pattern a branch predictor could learn, costs
// a few instructions per slot to scan this way and nothing to skip.
#ifndef BRUMVIK_SLOTS_H
#define BRUMVIK_SLOTS_H

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "state.h"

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
    void clear(int32_t slot) {
        word[slot / kSlotsPerWord] &= ~(uint64_t{1} << (slot % kSlotsPerWord));
    }
};

#if defined(__SSE2__)
// Bits of four records' flags, four slots from `first`, where each flag
// passes the test: the flags are the first int32 of each record, gathered
// into one register and compared at once.
template <class Record, class Flag>
inline uint32_t four_flags(const Record *first) {
    static_assert(sizeof(Record) >= sizeof(__m128i), "a whole register inside each record");
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + 1));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + 2));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + 3));
    const __m128i flags =
        _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(Flag::passes(flags))));
}
#endif

// Bits of the slots whose flag passes the test.
template <class Record, class Flag>
SlotBits slots_where(const Record (&records)[kBulletSlots], [[maybe_unused]] Flag test) {
    SlotBits bits{};
#if defined(__SSE2__)
    static_assert(Flag::kFirstInRecord, "the flag leads its record");
    for (int32_t w = 0; w < kSlotWords; ++w) {
        uint64_t word = 0;
        for (int32_t i = 0; i < kSlotsPerWord; i += 4) {
            word |= uint64_t{four_flags<Record, Flag>(&records[w * kSlotsPerWord + i])} << i;
        }
        bits.word[w] = word;
    }
#else
    // A whole array of zero flags, the usual state of a quiet field, is told
    // apart by one pass of ORs first.
    int32_t any0 = 0, any1 = 0, any2 = 0, any3 = 0;  // four chains of ORs side by side
    for (int32_t i = 0; i < kBulletSlots; i += 4) {
        any0 |= records[i].*(Flag::field);
        any1 |= records[i + 1].*(Flag::field);
        any2 |= records[i + 2].*(Flag::field);
        any3 |= records[i + 3].*(Flag::field);
    }
    if ((any0 | any1 | any2 | any3) == 0) return bits;
    for (int32_t w = 0; w < kSlotWords; ++w) {
        uint64_t word = 0;
        for (int32_t i = 0; i < kSlotsPerWord; ++i) {
            word |= uint64_t{test(records[w * kSlotsPerWord + i])} << i;
        }
        bits.word[w] = word;
    }
#endif
    return bits;
}

struct InPlay {  // player bullets take part in a tick's work while kind > 0
    static constexpr int32_t Bullet::*field = &Bullet::kind;
    bool operator()(const Bullet &b) const { return b.kind > 0; }
    static constexpr bool kFirstInRecord = offsetof(Bullet, kind) == 0;
#if defined(__SSE2__)
    static __m128i passes(__m128i kinds) { return _mm_cmpgt_epi32(kinds, _mm_setzero_si128()); }
#endif
};

inline SlotBits player_bullets_in_play(const World &world) {
    return slots_where(world.player_bullets, InPlay{});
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
