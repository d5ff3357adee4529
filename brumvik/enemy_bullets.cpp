// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Enemy bullets: their flight, and their hits on the ship.
#include "enemy_bullets.h"

#include <cmath>
#include <cstring>

#include "load_time_table.h"
#include "maths.h"
#include "player.h"
#include "rules.h"
#include "saturate.h"
#include "slots.h"
#include "wide.h"

namespace brumvik {

double compute_wobble(int32_t wave) {
    const volatile double angle = kWobbleFrequency * exact_double(wave);  // never folded at compile time
    return maths::sin(angle);
}

namespace {

// The same for the waves a bullet reaches in a realistic lifetime, looked
// up; beyond the table the sine is computed.
constexpr int32_t kWobbleTableSize = 1024;  // lifetimes up to 1023 ticks
LoadTimeTable<double, kWobbleTableSize> wobble_table;
[[maybe_unused]] const bool wobble_table_filled = wobble_table.fill(compute_wobble);

// The table once it is filled, else null.
const double *wobbles() { return wobble_table.filled(); }

BRUMVIK_ALWAYS_INLINE double wobble(const double *table, int32_t wave) {
    if (table != nullptr && static_cast<uint32_t>(wave) < static_cast<uint32_t>(kWobbleTableSize)) {
        return table[wave];
    }
    return compute_wobble(wave);
}

// The exact rule works on the whole-pixel position (ix, iy).
// 0 <= ix <= 800 and 0 <= iy <= 600, each in one unsigned comparison.
bool in_field(int32_t ix, int32_t iy) {
    return static_cast<uint32_t>(ix) <= static_cast<uint32_t>(BRUMVIK_FIELD_WIDTH) &&
           static_cast<uint32_t>(iy) <= static_cast<uint32_t>(BRUMVIK_FIELD_HEIGHT);
}

struct ShipBox {  // left < ix <= right and top < iy <= bottom
    int32_t left, right, top, bottom;

    bool holds(int32_t ix, int32_t iy) const {
        return left < ix && ix <= right && top < iy && iy <= bottom;
    }
};

// The box is empty while the player is invulnerable: no int32 lies above
// the largest one.
ShipBox ship_box(bool vulnerable, int32_t px, int32_t py) {
    if (!vulnerable) return {kInt32Max, kInt32Max, kInt32Max, kInt32Max};
    return {sat_add(px, kShipHitLeft), sat_add(px, kShipHitRight), sat_add(py, kShipHitTop),
            sat_add(py, kShipHitBottom)};
}

// The plain width is one bullet, flown and settled slot by slot by the
// exact rule. AVX2 flies blocks of sixteen slots, four quads, so that the
// work of a block is spread over many bullets.
template <class P> constexpr int32_t kBlockSlots = 4 * kWidth<P>;

#if BRUMVIK_VECTOR_VERSIONS
// The masks of a block's lanes whose active flag is 1, widened before the
// comparison, so that the mask is one from the start.
BRUMVIK_WIDE inline void flying_lanes(Mask64x4 (&packs)[4], const int32_t *active) {
#pragma GCC unroll 4
    for (int32_t four = 0; four < 4; ++four) {
        I32x4 flags;
        load(flags, active + 4 * four);
        Mask64x4 wide;
        widen(wide, flags);
        packs[four] = wide == 1;
    }
}
#endif
// A wavy bullet adds to its straight step a sideways one along (-vy, vx).
void wobble_step(EnemybulletSlots &b, int32_t i, const double *wobble_steps) {
    b.wave[i] = sat_add(b.wave[i], 1);
    const double s = wobble(wobble_steps, b.wave[i]);
    b.x[i] = b.x[i] - (s * b.vy[i]) * kWobbleStrength;
    b.y[i] = b.y[i] + (s * b.vx[i]) * kWobbleStrength;
}

// The exact rule for the bullets of `slots`, in slot order, their straight
// step already taken unless kStraightStep asks for it: the first on the
// ship's box while the player is vulnerable hits, and the player is then
// invulnerable, so that later ones pass over. A bullet's flight depends on
// its own fields alone, so taking every straight step first and settling
// them afterwards is the same as one bullet after the other.
template <bool kStraightStep>
BRUMVIK_ALWAYS_INLINE void settle(World &world, const SlotBits &slots, int32_t px, int32_t py,
                                  int32_t &lives) {
    const double *wobble_steps = wobbles();
    ShipBox ship = ship_box(world.p_invincible == 0, px, py);
    EnemybulletSlots &b = world.enemy_bullets;
    for_each_slot(slots, [&](int32_t i) {
        if (kStraightStep) {
            b.x[i] = b.x[i] + b.vx[i];
            b.y[i] = b.y[i] + b.vy[i];
        }
        if (b.wave[i] >= 1) wobble_step(b, i, wobble_steps);
        const int32_t ix = trunc_to_int32(b.x[i]), iy = trunc_to_int32(b.y[i]);
        b.pixel_x[i] = ix;
        b.pixel_y[i] = iy;
        if (!in_field(ix, iy)) {
            b.active[i] = 0;  // a bullet that leaves the field cannot hit
        } else if (ship.holds(ix, iy)) {
            b.active[i] = 0;
            hurt_player(world, lives, BRUMVIK_SHIP_HIT_BY_BULLET, i, ix, iy);
            ship = ship_box(world.p_invincible == 0, px, py);
        }
    });
}

// The bits of the slots in flight: sixteen flags tested per SSE2 pack of
// bits, thirty-two per AVX2 one.
template <class P> struct InFlightBits {
    BRUMVIK_ALWAYS_INLINE static SlotBits of(const World &world) {
        return enemy_bullets_in_flight(world);
    }
};

// A block's bullets are settled a pack at a time by screens whose every
// pass the exact rule confirms; the bullets the screens leave open (NaN
// among them) and every wavy one are settled exactly, one by one in slot
// order.
template <class P> class Screens;
template <class P, bool kNearShip>
BRUMVIK_ALWAYS_INLINE SlotBits step_all(EnemybulletSlots &b, const SlotBits &in_flight,
                                        const Screens<P> &screens);

#if BRUMVIK_VECTOR_VERSIONS
// Quads screen the whole-pixel positions of a block's eight bullets at once.
// The conversion truncates exactly wherever it does not give INT32_MIN (its
// answer for NaN and beyond the int32 range), which lies outside the field;
// so these screens settle a bullet just as the exact rule would. A range
// low <= v <= low + span is one unsigned comparison of v - low with span.
template <> class Screens<F64x4> {
public:
    static constexpr size_t kPacks = kBlockSlots<F64x4> / kWidth<F64x4>;

    Screens(int32_t px, int32_t py) {
        const ShipBox box = ship_box(true, px, py);
        // A box at the int32 limit holds nothing; a range beyond the field
        // holds no bullet in it.
        constexpr int32_t kBeyondField = 2 * BRUMVIK_FIELD_WIDTH;
        const bool empty = box.left == kInt32Max || box.top == kInt32Max;
        const uint32_t left = static_cast<uint32_t>(box.left) + 1;
        const uint32_t top = static_cast<uint32_t>(box.top) + 1;
        across_ = U32x8{} + BRUMVIK_FIELD_WIDTH;
        down_ = U32x8{} + BRUMVIK_FIELD_HEIGHT;
        ship_left_ = U32x8{} + (empty ? kBeyondField : left);
        ship_across_ = U32x8{} + (empty ? 0 : static_cast<uint32_t>(box.right) - left);
        ship_top_ = U32x8{} + (empty ? kBeyondField : top);
        ship_down_ = U32x8{} + (empty ? 0 : static_cast<uint32_t>(box.bottom) - top);
    }

    // The bits of the bullets settled; the whole pixels of those in flight
    // kept (the ones left open are settled exactly, their pixels with them).
    template <bool kNearShip>
    BRUMVIK_WIDE uint32_t settled(EnemybulletSlots &b, int64_t first, const F64x4 (&x)[kPacks],
                                  const F64x4 (&y)[kPacks]) const {
        return settled_eight<kNearShip>(b, first, x[0], x[1], y[0], y[1]) |
               settled_eight<kNearShip>(b, first + kEight, x[2], x[3], y[2], y[3]) << kEight;
    }

private:
    static constexpr int32_t kEight = 8;

    template <bool kNearShip>
    BRUMVIK_WIDE uint32_t settled_eight(EnemybulletSlots &b, int64_t first, const F64x4 &x_low,
                                        const F64x4 &x_high, const F64x4 &y_low,
                                        const F64x4 &y_high) const {
        const U32x8 ix = whole(x_low, x_high), iy = whole(y_low, y_high);
        I32x8 active;
        load(active, b.active + first);
        keep_where(b.pixel_x + first, active == 1, (I32x8)ix);
        keep_where(b.pixel_y + first, active == 1, (I32x8)iy);
        I32x8 plain = up_to(ix, across_) & up_to(iy, down_);
        if (kNearShip)
            plain &= ~(up_to(ix - ship_left_, ship_across_) & up_to(iy - ship_top_, ship_down_));
        return mask_bits(plain);
    }
    BRUMVIK_WIDE static void keep_where(int32_t *to, const I32x8 &mask, const I32x8 &from) {
        I32x8 kept;
        load(kept, to);
        store(to, (from & mask) | (kept & ~mask));
    }
    BRUMVIK_WIDE static U32x8 whole(const F64x4 &low_lanes, const F64x4 &high_lanes) {
        I32x4 low, high;
        truncate(low, low_lanes);
        truncate(high, high_lanes);
        // The low half widened as it stands, then the high half put above it.
        I32x8 both;
        join(both, low, high);
        return (U32x8)both;
    }

    U32x8 across_, down_, ship_left_, ship_across_, ship_top_, ship_down_;
};

// Bit l set for each wavy bullet (wave >= 1) among a block's slots.
BRUMVIK_WIDE inline uint32_t wavy_lanes(const int32_t *wave) {
    constexpr int32_t kEight = 8;
    static_assert(kBlockSlots<F64x4> == 2 * kEight, "two packs of waves");
    I32x8 low, high;
    load(low, wave);
    load(high, wave + kEight);
    return mask_bits(low >= 1) | mask_bits(high >= 1) << kEight;
}

template <> struct InFlightBits<F64x4> {
    BRUMVIK_WIDE static SlotBits of(const World &world) {
        constexpr int32_t kEight = 8, kThirtyTwo = 32;
        const int32_t *active = world.enemy_bullets.active;
        SlotBits bits{};
        for (int32_t i = 0; i < kBulletSlots; i += kThirtyTwo) {
            I32x8 a, b, c, d;
            load(a, active + i);
            load(b, active + i + kEight);
            load(c, active + i + 2 * kEight);
            load(d, active + i + 3 * kEight);
            const uint32_t passed = mask_bits(a == 1, b == 1, c == 1, d == 1);
            bits.word[i / kSlotsPerWord] |= uint64_t{passed} << i % kSlotsPerWord;
        }
        return bits;
    }
};
// The straight step of the bullets in flight among a block's slots from
// `first` on. Free slots keep their last position, which the host is still
// shown. Returns the bits of the bullets the screens settle.
template <class P, bool kNearShip>
BRUMVIK_ALWAYS_INLINE uint32_t step_block(EnemybulletSlots &b, int64_t first,
                                          const Screens<P> &screens) {
    constexpr size_t kPacks = Screens<P>::kPacks;
    Mask<P> in_flight[kPacks];
    flying_lanes(in_flight, b.active + first);
    P x[kPacks], y[kPacks];
    // Unrolled, so that the packs stay in registers.
#pragma GCC unroll 4
    for (size_t k = 0; k < kPacks; ++k) {
        const int64_t i = first + static_cast<int64_t>(k) * kWidth<P>;
        P vx, vy;
        load(x[k], b.x + i);
        load(y[k], b.y + i);
        load(vx, b.vx + i);
        load(vy, b.vy + i);
        x[k] += vx;
        y[k] += vy;
        store_where(b.x + i, in_flight[k], x[k]);
        store_where(b.y + i, in_flight[k], y[k]);
    }
    return screens.template settled<kNearShip>(b, first, x, y);
}

// The blocks with bullets in flight, in slot order.
template <class P> class Blocks {
public:
    explicit Blocks(const SlotBits &in_flight) : bits_(in_flight), rest_(in_flight.word[0]) {}

    // The next block's first slot and the bits of its bullets in flight;
    // false after the last block.
    BRUMVIK_ALWAYS_INLINE bool next(int64_t &first, uint32_t &flying) {
        while (rest_ == 0) {
            if (++word_ == kSlotWords) return false;
            rest_ = bits_.word[word_];
            at_ = word_ * kSlotsPerWord;
        }
        const int32_t skip = lowest_set(rest_) & -kSlots;
        rest_ >>= skip;
        first = at_ + skip;
        flying = static_cast<uint32_t>(rest_ & kBits);
        rest_ >>= kSlots;
        at_ = first + kSlots;
        return true;
    }

private:
    static constexpr int32_t kSlots = kBlockSlots<P>;
    static constexpr uint64_t kBits = (uint64_t{1} << kSlots) - 1;
    static_assert(kSlotsPerWord % kSlots == 0, "no block spans two words");

    SlotBits bits_;
    int32_t word_ = 0;
    uint64_t rest_;   // the bits of the current word from slot at_ on
    int64_t at_ = 0;  // whole-width, as it indexes every field
};

// The straight step of every bullet in flight, block by block. Returns the
// bullets the screens leave open: wavy ones, and those not plainly in the
// field or, near the ship, not plainly off its box.
template <class P, bool kNearShip>
BRUMVIK_ALWAYS_INLINE SlotBits step_all(EnemybulletSlots &b, const SlotBits &in_flight,
                                        const Screens<P> &screens) {
    SlotBits open{};
    Blocks<P> blocks(in_flight);
    int64_t first;
    uint32_t flying;
    while (blocks.next(first, flying)) {
        const uint32_t settled = step_block<P, kNearShip>(b, first, screens);
        const uint32_t wavy = wavy_lanes(b.wave + first);
        const uint32_t unsettled = flying & (wavy | ~settled);
        if (unsettled != 0) {
            open.word[first / kSlotsPerWord] |= uint64_t{unsettled} << first % kSlotsPerWord;
        }
    }
    return open;
}

#endif

// Every bullet in flight, in packs: all take their straight step before any
// is settled exactly. The plain width of one bullet settles every one.
template <class P>
BRUMVIK_ALWAYS_INLINE void fly_in_packs(World &world, int32_t px, int32_t py, int32_t &lives) {
    const SlotBits in_flight = InFlightBits<P>::of(world);
    if (in_flight.none()) return;
    if constexpr (kWidth<P> == 1) {
        settle<true>(world, in_flight, px, py, lives);
    } else {
        EnemybulletSlots &b = world.enemy_bullets;
        const Screens<P> screens(px, py);
        const SlotBits open = world.p_invincible == 0 ? step_all<P, true>(b, in_flight, screens)
                                                      : step_all<P, false>(b, in_flight, screens);
        if (!open.none()) settle<false>(world, open, px, py, lives);
    }
}

// The flight, once for AVX2 and once for any processor.
BRUMVIK_VERSIONS(void, fly_all, (World & world, int32_t px, int32_t py, int32_t &lives),
                 (world, px, py, lives), fly_in_packs, F64x4, double)

}  // namespace

void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives) {
    fly_all(world, px, py, lives);
}

}  // namespace brumvik
