// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Player bullets: their flight, and their hits on enemies.
#include "player_bullets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "events.h"
#include "load_time_table.h"
#include "maths.h"
#include "rules.h"
#include "saturate.h"
#include "slots.h"
#include "wide.h"

namespace brumvik {

int32_t compute_weave_step(int32_t y) {
    const volatile double angle = kWeaveFrequency * exact_double(y);  // never folded at compile time
    return trunc_to_int32(kWeaveAmplitude * maths::cos(angle));
}

namespace {

// The same steps for the heights bullets fly at (from 25 px above the field,
// where a volley fired at the top edge climbs to, until they leave its top),
// looked up; at any other height the step is computed. Whole int32 entries,
// so that a pack of lanes can fetch its steps at once.
constexpr int32_t kWeaveTableLowest = -32;
constexpr int32_t kWeaveTableSize = 1024;  // up to 991, far below any field
LoadTimeTable<int32_t, kWeaveTableSize> weave_table;
[[maybe_unused]] const bool weave_table_filled =
    weave_table.fill([](int32_t i) { return compute_weave_step(kWeaveTableLowest + i); });

// The table once it is filled, else null.
const int32_t *weave_steps() { return weave_table.filled(); }

int32_t weave_step(const int32_t *table, int32_t y) {
    const uint32_t i = static_cast<uint32_t>(y) - static_cast<uint32_t>(kWeaveTableLowest);
    if (table != nullptr && i < static_cast<uint32_t>(kWeaveTableSize)) return table[i];
    return compute_weave_step(y);
}

// What one tick's flight needs besides the bullets: plain_step is how far
// plain bullets climb with the weapon in hand.
struct Flight {
    int32_t plain_step;
    const int32_t *weave;  // the table, or null while it is not filled
    uint32_t weave_size;   // its entries, 0 while it is not filled
};

Flight flight_for(int32_t shot_type) {
    const int32_t *weave = weave_steps();
    return {shot_type == BRUMVIK_WEAPON_TWIN ? kTwinPlainStep : kBulletStep, weave,
            weave != nullptr ? static_cast<uint32_t>(kWeaveTableSize) : 0u};
}

// One player bullet's flight; false when it leaves the field.
BRUMVIK_ALWAYS_INLINE bool fly_player_bullet(const BulletSlots::Slot &b, const Flight &flight) {
    int32_t x = b.x + trunc_to_int32(b.vx);
    const int32_t y = b.y - (b.kind == BRUMVIK_BULLET_PLAIN ? flight.plain_step : kBulletStep);
    // Weaving bullets mirror each other: kind 2 steps by +w, kind 3 by -w.
    const int32_t side =
        (b.kind == BRUMVIK_BULLET_WEAVE_LEFT) - (b.kind == BRUMVIK_BULLET_WEAVE_RIGHT);
    if (side != 0) x += side * weave_step(flight.weave, y);
    b.x = x;
    b.y = y;
    // x < 0 or x > 800 in one unsigned comparison
    return y >= 0 && static_cast<uint32_t>(x) <= static_cast<uint32_t>(BRUMVIK_FIELD_WIDTH);
}

// The boxes of the enemy slots, side by side: lane j is slot j, and a bullet
// at left <= x <= right and top < y <= bottom hits it. Slots that bullets
// cannot hit (active not exactly 1), destroyed enemies and spare lanes hold
// an empty box, which no x fits.
struct Targets {
    int32_t left[kEnemySlots], right[kEnemySlots], top[kEnemySlots], bottom[kEnemySlots];
    int32_t lanes = 0;  // the enemy slots, rounded up to whole groups

    void empty(int32_t lane) {
        left[lane] = kInt32Max;
        right[lane] = kInt32Min;
        top[lane] = kInt32Max;
        bottom[lane] = kInt32Min;
    }
    // Whether any box holds (x, y), testing a pack of boxes at once.
    template <class Pack> BRUMVIK_ALWAYS_INLINE bool any_holds(int32_t x, int32_t y) const {
        using Ints = typename Pack::Ints;
        Ints held{};
        for (int32_t j = 0; j < lanes; j += Pack::kLanes) {
            Ints l, r, t, b;
            load(l, left + j);
            load(r, right + j);
            load(t, top + j);
            load(b, bottom + j);
            held |= (l <= x) & (r >= x) & (t < y) & (b >= y);
        }
        return !Pack::all_zero(held);
    }
    bool holds(int32_t lane, int32_t x, int32_t y) const {
        return left[lane] <= x && x <= right[lane] && top[lane] < y && y <= bottom[lane];
    }
};

constexpr int32_t kTargetLaneGroup = 8;
static_assert(kEnemySlots % kTargetLaneGroup == 0, "whole groups of enemy slots");

// A coarse map of where target boxes lie: one bit per 32 px square cell,
// set where some box reaches. A bullet in a clear cell hits nothing, and most
// bullets are in one; the others are tested against every box. The cells
// cover 0 to 960 px across and down, and a border of cells holds everything
// beyond, for boxes and bullets alike: the cell of a point never leaves a
// box's span of cells, wherever they lie, and bullets in the field share no
// cell with boxes wholly outside it.
class TargetCells {
public:
    static constexpr int32_t kCellShift = 5;  // 32 px
    static constexpr int32_t kCellsAcross = 32;
    static constexpr int32_t kLastCell = kCellsAcross - 1;
    static constexpr int32_t kBorder = 1;  // the cells before 0 px

    BRUMVIK_ALWAYS_INLINE void clear() {
        constexpr int32_t kRowsPerStore = sizeof(U32x8) / sizeof(uint32_t);
        for (int32_t row = 0; row < kCellsAcross; row += kRowsPerStore) store(cell_ + row, U32x8{});
        cell_[kCellsAcross] = 0;
    }
    // A box's cells, top < y <= bottom: those of top down to bottom, and
    // left to right across.
    void add(int32_t left, int32_t right, int32_t top, int32_t bottom) {
        const uint32_t columns = (2u << cell_of(right)) - (1u << cell_of(left));
        const int32_t row_low = cell_of(top), row_high = cell_of(bottom);
        const uint64_t next = row_high != row_low ? columns : 0u;
        reach(static_cast<uint32_t>(row_low), columns | next << 32);
    }
    // A box is less than a cell tall, so it reaches the cells of `columns`
    // in one row or two neighbouring rows: `rows` holds the columns of a row
    // and, in its upper half, those of the next one (word by word, the same
    // on machines of either byte order; where the low word comes first, both
    // words in one operation).
    void reach(uint32_t row, uint64_t rows) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint64_t pair;
        std::memcpy(&pair, cell_ + row, sizeof pair);
        pair |= rows;
        std::memcpy(cell_ + row, &pair, sizeof pair);
#else
        cell_[row] |= static_cast<uint32_t>(rows);
        cell_[row + 1] |= static_cast<uint32_t>(rows >> 32);
#endif
    }
    // Whether a box may hold a bullet that has just flown, which lies in the
    // field (0 <= x <= 800, y >= 0): only the bottom border can be reached.
    bool may_hold_in_field(int32_t x, int32_t y) const {
        const int32_t row = std::min((y >> kCellShift) + kBorder, kLastCell);
        return (cell_[row] >> ((x >> kCellShift) + kBorder) & 1u) != 0;
    }
    const uint32_t *rows() const { return cell_; }  // bit c of row r: the cell c across, r down

private:
    // A position's row or column.
    static int32_t cell_of(int32_t v) {
        return std::min(std::max((v >> kCellShift) + kBorder, 0), kLastCell);
    }

    uint32_t cell_[kCellsAcross + 1];  // the last one for a pair of rows from the bottom row
    static_assert(kEnemyHitBottom < (1 << kCellShift), "a hit box spans at most two rows");
};

// Each lane's position turned into its row or column.
template <class Ints> BRUMVIK_ALWAYS_INLINE void to_cells(Ints &v) {
    v = (v >> TargetCells::kCellShift) + TargetCells::kBorder;
    at_least(v, 0);
    at_most(v, TargetCells::kLastCell);
}

// The enemies that player bullets can hit, taken before the first bullet's
// hit, and the test of one bullet against them. Most bullets hit
// nothing; all boxes are tested at once for those. Lanes keep the enemies'
// slot order, so the first lane holding a bullet is the lowest enemy slot.
class Hittable {
public:
    // The boxes and the cells they reach, enemy by enemy, in lanes up to
    // the group of the last target (any beyond would all be empty).
    BRUMVIK_ALWAYS_INLINE void take_one_by_one(const Enemy *enemies, int32_t n_enemies) {
        cells_.clear();
        band_top_ = kInt32Max;
        band_bottom_ = kInt32Min;
        int32_t last = -1;
        for (int32_t j = 0; j < n_enemies; ++j) {
            const Enemy &e = enemies[j];
            if (e.active != 1) {
                targets_.empty(j);
                continue;
            }
            const int32_t left = sat_sub(e.x, kEnemyHitLeft), right = sat_add(e.x, kEnemyHitRight);
            const int32_t top = e.y, bottom = sat_add(e.y, kEnemyHitBottom);
            targets_.left[j] = left;
            targets_.right[j] = right;
            targets_.top[j] = top;
            targets_.bottom[j] = bottom;
            cells_.add(left, right, top, bottom);
            band_top_ = std::min(band_top_, top);
            band_bottom_ = std::max(band_bottom_, bottom);
            last = j;
        }
        targets_.lanes = (last + kTargetLaneGroup) / kTargetLaneGroup * kTargetLaneGroup;
        for (int32_t j = n_enemies; j < targets_.lanes; ++j) targets_.empty(j);
    }
    // The same, a pack of enemy slots at a time.
    template <class Pack> BRUMVIK_ALWAYS_INLINE void take(const Enemy *enemies, int32_t n_enemies) {
        using Ints = typename Pack::Ints;
        targets_.lanes = (n_enemies + kTargetLaneGroup - 1) / kTargetLaneGroup * kTargetLaneGroup;
        cells_.clear();
        Ints highest = Ints{} + kInt32Max, lowest = Ints{} + kInt32Min;
        for (int32_t first = 0; first < targets_.lanes; first += Pack::kLanes) {
            Ints active, x, y;
            Pack::enemy_fields(active, x, y, enemies, first, n_enemies);
            const Ints target = active == 1;
            // The saturating sums and differences, by clamping first.
            Ints left = x, right = x, bottom = y;
            at_least(left, kInt32Min + kEnemyHitLeft);
            left -= kEnemyHitLeft;
            at_most(right, kInt32Max - kEnemyHitRight);
            right += kEnemyHitRight;
            at_most(bottom, kInt32Max - kEnemyHitBottom);
            bottom += kEnemyHitBottom;
            const Ints none = ~target;
            left = (left & target) | (none & kInt32Max);
            right = (right & target) | (none & kInt32Min);
            const Ints top = (y & target) | (none & kInt32Max);
            bottom = (bottom & target) | (none & kInt32Min);
            store(targets_.left + first, left);
            store(targets_.right + first, right);
            store(targets_.top + first, top);
            store(targets_.bottom + first, bottom);
            highest = top < highest ? top : highest;
            lowest = bottom > lowest ? bottom : lowest;

            // A bullet at top < y <= bottom lies in the rows of top to bottom,
            // and in columns column_low to column_high; the top one may be the
            // last bit.
            using Unsigned = typename Pack::Unsigned;
            const Unsigned one = Unsigned{} + 1u;
            Ints column_low = left, column_high = right, row_low = top, row_high = bottom;
            to_cells(column_low);
            to_cells(column_high);
            to_cells(row_low);
            to_cells(row_high);
            // Lanes without a target reach no column; every lane's rows lie
            // in the map, so all lanes go in without a branch.
            const Unsigned columns =
                (((one + one) << (Unsigned)column_high) - (one << (Unsigned)column_low)) &
                (Unsigned)target;
            Pack::reach(cells_, row_low, row_high, columns);
        }
        band_top_ = kInt32Max;
        band_bottom_ = kInt32Min;
        for (int32_t l = 0; l < Pack::kLanes; ++l) {
            band_top_ = std::min(band_top_, highest[l]);
            band_bottom_ = std::max(band_bottom_, lowest[l]);
        }
    }
    const TargetCells &cells() const { return cells_; }
    // Every box lies within band_top < y <= band_bottom: most packs of
    // bullets, fired together and climbing together, lie wholly outside.
    int32_t band_top() const { return band_top_; }
    int32_t band_bottom() const { return band_bottom_; }

    // Destroys the lowest enemy slot whose box holds (x, y), if any; true
    // when the bullet is used up. The coarse map has been asked already.
    template <class Pack>
    BRUMVIK_ALWAYS_INLINE bool hit(int32_t bullet, int32_t x, int32_t y, Enemy *enemies,
                                   int32_t &score, BrumvikTickEvents &events) {
        if (!targets_.any_holds<Pack>(x, y)) return false;
        for (int32_t lane = 0; lane < targets_.lanes; ++lane) {
            if (!targets_.holds(lane, x, y)) continue;
            enemies[lane].active = 0;
            score = sat_add(score, kScorePerEnemy);
            note_gone(events, lane, BRUMVIK_GONE_DESTROYED, bullet, x, y);
            targets_.empty(lane);
            return true;
        }
        return false;
    }

private:
    Targets targets_;
    TargetCells cells_;
    int32_t band_top_ = kInt32Max, band_bottom_ = kInt32Min;
};

// A walk over packs of slots, and the operations it asks of a pack. The
// plain width is one slot, walked slot by slot by the exact rule: in SSE2
// registers four lanes gain less than they cost in the steps that lanes
// take one at a time (no gathers, no shifts by a count of each lane's own,
// no permutations). AVX2 walks a pack of eight neighbouring slots at a time,
// straight from the field arrays; each lane does the int32 operations of one
// slot, so it gives the same results, and lanes with a conversion beyond the
// fast instruction's reach or a height beyond the weave table are flown by
// the exact rule.
struct OneSlot {
    using Ints = int32_t;
    static constexpr int32_t kLanes = 1;
    static bool all_zero(int32_t v) { return v == 0; }
};

#if BRUMVIK_VECTOR_VERSIONS
// The operations of eight lanes as a walk over packs of slots asks for them.
// Built for AVX2 only and called only from the AVX2 walk, which is
// flattened: they are built into it.
struct EightSlots {
    using Ints = I32x8;
    using Unsigned = U32x8;
    static constexpr int32_t kLanes = 8;
    static constexpr uint32_t kAllLanes = 0xffu;

    BRUMVIK_WIDE static uint32_t bits(const Ints &mask) { return mask_bits(mask); }

    BRUMVIK_WIDE static bool all_zero(const Ints &v) { return brumvik::all_zero(v); }

    BRUMVIK_WIDE static void truncate(Ints &to, const double *vx) {
        F64x4 low, high;
        load(low, vx);
        load(high, vx + 4);
        I32x4 low_steps, high_steps;
        brumvik::truncate(low_steps, low);
        brumvik::truncate(high_steps, high);
        join(to, low_steps, high_steps);
    }

    BRUMVIK_WIDE static void enemy_fields(Ints &active, Ints &x, Ints &y, const Enemy *enemies,
                                          int32_t first, int32_t n_enemies) {
        constexpr int32_t kStride = sizeof(Enemy) / sizeof(int32_t);
        const Ints slot = Ints{0, 1, 2, 3, 4, 5, 6, 7} + first;
        const Ints at = slot * kStride, present = slot < n_enemies;
        gather(active, &enemies->active, at, present);
        gather(x, &enemies->x, at, present);
        gather(y, &enemies->y, at, present);
    }

    // Every lane's box into the map: its columns in its low row, and in the
    // next row too where the box reaches it.
    BRUMVIK_WIDE static void reach(TargetCells &cells, const Ints &row_low, const Ints &row_high,
                                   const Unsigned &columns) {
        const Ints next = (Ints)(columns & (Unsigned)(row_high != row_low));
        // Each lane's pair of rows as one 64-bit value, four lanes at a time.
        alignas(32) uint64_t rows[kLanes];
        U64x4 low_four, high_four;
        interleave(low_four, high_four, (Ints)columns, next);
        store(rows, low_four);
        store(rows + 4, high_four);
        const Unsigned row = (Unsigned)row_low;
        for (int32_t l = 0; l < kLanes; ++l) cells.reach(row[l], rows[l]);
    }

    // Each lane's entry of a table by kind (kinds 0 to 7).
    BRUMVIK_WIDE static void look_up_kind(Ints &to, const Ints &table, const Ints &kind) {
        permute(to, table, kind);
    }

    BRUMVIK_WIDE static void look_up(Ints &to, const int32_t *table, const Ints &index,
                                     const Ints &lanes) {
        gather(to, table, index, lanes);
    }

    // The lanes of `lanes` whose bullet lies in a cell some target reaches:
    // the cell's bit moved up to the sign, which is all a lane's bit reads.
    // Bullets that have just flown lie in the field: they need no border but
    // the bottom one, and the map's rows are read from the first in the field.
    BRUMVIK_WIDE static uint32_t may_hit(const TargetCells &cells, const Ints &x, const Ints &y,
                                         const Ints &lanes) {
        constexpr int32_t kSignBit = 31;
        const int32_t *rows = reinterpret_cast<const int32_t *>(cells.rows());
        Ints row = y >> TargetCells::kCellShift;
        at_most(row, TargetCells::kLastCell - TargetCells::kBorder);
        Ints cell_rows;
        gather(cell_rows, rows + TargetCells::kBorder, row, lanes);
        const Unsigned column = (Unsigned)(x >> TargetCells::kCellShift);
        return bits((Ints)((((Unsigned)cell_rows >> TargetCells::kBorder) >> column) << kSignBit));
    }

    // The points are compacted four lanes at a time by a permutation.
    BRUMVIK_WIDE static int32_t sense(SensedBullets &sensed, int32_t n, const Ints &x,
                                      const Ints &y, uint32_t lanes) {
        F64x4 rise;
        broadcast(rise, kSensorRise);
        I32x4 xs[2], ys[2];
        halves(xs[0], xs[1], x);
        halves(ys[0], ys[1], y);
        if (lanes == kAllLanes) {  // the most common pack: nothing to compact
            for (int32_t half = 0; half < 2; ++half) {
                F64x4 sx, sy;
                to_doubles(sx, xs[half]);
                to_doubles(sy, ys[half]);
                store(sensed.sx + n + 4 * half, sx);
                store(sensed.sy + n + 4 * half, sy - rise);
            }
            return n + kLanes;
        }
        for (int32_t half = 0; half < 2; ++half) {
            const uint32_t four = lanes >> (4 * half) & 0xfu;
            F64x4 sx, sy;
            to_doubles(sx, xs[half]);
            to_doubles(sy, ys[half]);
            compact(sx, sx, four);
            compact(sy, sy - rise, four);
            store(sensed.sx + n, sx);
            store(sensed.sy + n, sy);
            n += kCompaction.count[four];
        }
        return n;
    }
};
#endif

// A pack's bullets against the enemies, in slot order. Returns the lanes
// still in play afterwards.
template <class Pack, class Ints = typename Pack::Ints>
BRUMVIK_ALWAYS_INLINE uint32_t hit_pack(BulletSlots &bullets, int32_t first, Hittable &hittable,
                                        const Ints &x, const Ints &y, const Ints &staying,
                                        uint32_t in_play, Enemy *enemies, int32_t &score,
                                        BrumvikTickEvents &events) {
    const Ints in_band = (y > hittable.band_top()) & (y <= hittable.band_bottom());
    if (Pack::all_zero(staying & in_band)) return in_play;
    for (uint32_t may = Pack::may_hit(hittable.cells(), x, y, staying); may != 0; may &= may - 1) {
        const int32_t l = lowest_set(may);
        // Read back from the fields, so that the packs need not be kept.
        const int32_t slot = first + l;
        if (!hittable.hit<Pack>(slot, bullets.x[slot], bullets.y[slot], enemies, score, events)) {
            continue;
        }
        bullets.kind[slot] = BRUMVIK_BULLET_FREE;
        in_play &= ~(1u << l);
    }
    return in_play;
}

// Whether any slot's kind is not 0: a world with no bullet costs little more.
template <class Pack> BRUMVIK_ALWAYS_INLINE bool any_kind_set(const int32_t (&kind)[kBulletSlots]) {
    using Ints = typename Pack::Ints;
    constexpr int32_t kUnroll = 4;
    static_assert(kBulletSlots % (kUnroll * 8) == 0, "whole rounds of packs");
    Ints any{};
    for (int32_t first = 0; first < kBulletSlots; first += kUnroll * Pack::kLanes) {
        Ints a, b, c, d;
        load(a, kind + first);
        load(b, kind + first + Pack::kLanes);
        load(c, kind + first + 2 * Pack::kLanes);
        load(d, kind + first + 3 * Pack::kLanes);
        any |= (a | b) | (c | d);
    }
    return !Pack::all_zero(any);
}

// What flight does by kind, one lane per kind from 0 to 7: how far a bullet
// climbs (plain bullets by the weapon in hand), and the lanes that weave and
// that mirror the weave. Higher kinds are flown by the exact rule.
template <class Ints> struct ByKind {
    static constexpr int32_t kKinds = 8;
    Ints climb, weaving, mirrored;

    explicit ByKind(const Flight &flight) {
        const Ints kind = {0, 1, 2, 3, 4, 5, 6, 7};
        climb = kind == BRUMVIK_BULLET_PLAIN ? Ints{} + flight.plain_step : Ints{} + kBulletStep;
        weaving = (kind == BRUMVIK_BULLET_WEAVE_LEFT) | (kind == BRUMVIK_BULLET_WEAVE_RIGHT);
        mirrored = kind == BRUMVIK_BULLET_WEAVE_RIGHT;
    }
};

// One pack's flight, with the lanes still in play afterwards in `staying`.
// False, with nothing changed, when a lane needs the exact rule.
template <class Pack, class Ints = typename Pack::Ints>
BRUMVIK_ALWAYS_INLINE bool fly_pack(BulletSlots &bullets, int32_t first, const Flight &flight,
                                    const ByKind<Ints> &by_kind, const Ints &live, Ints &x, Ints &y,
                                    const Ints &kind, Ints &staying) {
    using Unsigned = typename Pack::Unsigned;
    Ints step;
    Pack::truncate(step, bullets.vx + first);
    step &= live;  // free lanes compute on zeros, never on their leftovers
    Ints climb, weaving, mirrored;
    Pack::look_up_kind(climb, by_kind.climb, kind);
    Pack::look_up_kind(weaving, by_kind.weaving, kind);
    const Ints climbed = (y & live) - climb;
    const Ints index = climbed - kWeaveTableLowest;
    const Ints beyond_table = weaving & ((Unsigned)index >= flight.weave_size);
    const Ints beyond_kinds = kind >= ByKind<Ints>::kKinds;
    if (!Pack::all_zero(live & ((step == kInt32Min) | beyond_kinds | beyond_table))) return false;
    Ints weave{};
    const Ints weaving_now = weaving & live;
    if (!Pack::all_zero(weaving_now)) Pack::look_up(weave, flight.weave, index, weaving_now);
    // Weaving bullets mirror each other: kind 2 steps by +w, kind 3 by -w.
    Pack::look_up_kind(mirrored, by_kind.mirrored, kind);
    const Ints stepped = (x & live) + step + ((weave ^ mirrored) - mirrored);
    // 0 <= x <= 800 in one unsigned comparison
    const Ints stays = (climbed >= 0) & ((Unsigned)stepped <= BRUMVIK_FIELD_WIDTH);
    // Free slots keep their last x and y, which GetRenderData reports.
    x = (stepped & live) | (x & ~live);
    y = (climbed & live) | (y & ~live);
    store(bullets.x + first, x);
    store(bullets.y + first, y);
    store(bullets.kind + first, kind & (stays | ~live));
    staying = live & stays;
    return true;
}

// The slots in order, a pack at a time: a bullet's hit depends only on where
// its own flight left it and on the enemies that lower slots left standing,
// so a pack's flights first and then its hits in slot order is the same as
// all flights first and then all hits.
// The survivors' sensing points are put in place on the way.
template <class Pack>
BRUMVIK_ALWAYS_INLINE void walk_packs(World &world, int32_t shot_type, Enemy *enemies,
                                      int32_t n_enemies, int32_t &score, SensedBullets &sensed) {
    using Ints = typename Pack::Ints;
    BulletSlots &bullets = world.player_bullets;
    // A world with no bullet costs little more than finding that out.
    SlotBits slots_in_play{};
    if constexpr (Pack::kLanes == 1) {
        slots_in_play = player_bullets_in_play(world);
        if (slots_in_play.none()) {
            sensed.end_at(0);
            return;
        }
    } else if (!any_kind_set<Pack>(bullets.kind)) {
        sensed.end_at(0);
        return;
    }
    const Flight flight = flight_for(shot_type);
    int32_t n_sensed = 0;
    Hittable hittable;
    const bool hits = n_enemies > 0;
    // One slot by the exact rule: its flight, its hit, its sensing point.
    const auto exactly = [&](int32_t slot) {
        const BulletSlots::Slot b = bullets[slot];
        if (!fly_player_bullet(b, flight) ||
            (hits && hittable.cells().may_hold_in_field(b.x, b.y) &&
             hittable.hit<Pack>(slot, b.x, b.y, enemies, score, world.events))) {
            b.kind = 0;
        } else {
            sensed.put(n_sensed++, b.x, b.y);
        }
    };
    if constexpr (Pack::kLanes == 1) {
        // The plain width: only the slots in play, found by their bits.
        if (hits) hittable.take_one_by_one(enemies, n_enemies);
        for_each_slot(slots_in_play, exactly);
    } else {
        const ByKind<Ints> by_kind(flight);
        if (hits) hittable.take<Pack>(enemies, n_enemies);
        int32_t first = 0;
        for (; first < kBulletSlots; first += Pack::kLanes) {
            Ints kind;
            load(kind, bullets.kind + first);
            if (Pack::all_zero(kind)) continue;  // free slots: one test, most often
            const Ints live = kind > 0;
            if (Pack::all_zero(live)) continue;
            Ints x, y;
            load(x, bullets.x + first);
            load(y, bullets.y + first);
            Ints staying = live;
            if (!fly_pack<Pack>(bullets, first, flight, by_kind, live, x, y, kind, staying)) break;
            uint32_t in_play = Pack::bits(staying);
            if (hits && in_play != 0) {
                in_play = hit_pack<Pack>(bullets, first, hittable, x, y, staying, in_play, enemies,
                                         score, world.events);
            }
            n_sensed = Pack::sense(sensed, n_sensed, x, y, in_play);
        }
        // From a pack that needs the exact rule on, slot by slot. The loop
        // above then calls nothing, and its constants stay in registers.
        for (int32_t slot = first; slot < kBulletSlots; ++slot) {
            if (bullets.kind[slot] > 0) exactly(slot);
        }
    }
    sensed.end_at(n_sensed);
}

// The walk, once for AVX2 and once for any x86-64.
BRUMVIK_VERSIONS(void, walk,
                 (World & world, int32_t shot_type, Enemy *enemies, int32_t n_enemies,
                  int32_t &score, SensedBullets &sensed),
                 (world, shot_type, enemies, n_enemies, score, sensed), walk_packs, EightSlots,
                 OneSlot)

}  // namespace

void fly_and_hit(World &world, Enemy *enemies, int32_t n_enemies, int32_t shot_type, int32_t &score,
                 SensedBullets &sensed) {
    walk(world, shot_type, enemies, n_enemies, score, sensed);
}

}  // namespace brumvik
