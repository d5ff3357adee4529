// One bit per bullet slot, for walking only the slots in use: an array that
// is mostly free, or used in no pattern a branch predictor could learn, costs
// a few instructions per slot to scan this way and nothing to skip.
#ifndef BRUMVIK_SLOTS_H
#define BRUMVIK_SLOTS_H

#include <cstdint>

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
    void clear(int32_t slot) { word[slot / kSlotsPerWord] &= ~(uint64_t{1} << (slot % kSlotsPerWord)); }
};

// Bits of the slots whose flag passes the test, eight slots to a byte so
// that every shift is a constant. A whole array of zero flags, the usual
// state of a quiet field, is told apart by one pass of ORs first.
template <class Record, class Flag>
SlotBits slots_where(const Record (&records)[kBulletSlots], Flag test) {
    constexpr int32_t kByte = 8;
    SlotBits bits{};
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
        for (int32_t i = 0; i < kSlotsPerWord; i += kByte) {
            uint64_t byte = 0;
            for (int32_t l = 0; l < kByte; ++l) {
                byte |= uint64_t{test(records[w * kSlotsPerWord + i + l])} << l;
            }
            word |= byte << i;
        }
        bits.word[w] = word;
    }
    return bits;
}

struct InPlay {  // player bullets take part in a tick's work while kind > 0
    static constexpr int32_t Bullet::*field = &Bullet::kind;
    bool operator()(const Bullet &b) const { return b.kind > 0; }
};
struct InFlight {  // enemy bullets fly while active == 1
    static constexpr int32_t Enemybullet::*field = &Enemybullet::active;
    bool operator()(const Enemybullet &b) const { return b.active == 1; }
};

inline SlotBits player_bullets_in_play(const World &world) {
    return slots_where(world.player_bullets, InPlay{});
}

inline SlotBits enemy_bullets_in_flight(const World &world) {
    return slots_where(world.enemy_bullets, InFlight{});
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
