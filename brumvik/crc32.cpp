// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "crc32.h"

#include "processor.h"
#include "wide.h"

namespace brumvik {
namespace {

// The generator x^32 + x^26 + ... + 1 without its top term, with the lowest
// power in the lowest bit: the reflected order the bytes are taken in.
constexpr uint32_t kReflected = 0xEDB88320u;

// The table method: eight tables let eight bytes be taken in one step.
struct CrcTables {
    uint32_t t[8][256];
    constexpr CrcTables() : t() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? kReflected ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
        }
    }
};
constexpr CrcTables kCrc;

// The register as it runs, without zlib's inversion before and after.
uint32_t update_by_table(uint32_t reg, const uint8_t *p, size_t n) {
    const auto &t = kCrc.t;
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t lo = reg ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                   uint32_t{p[3]} << 24);
        reg = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^
              t[4][lo >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) reg = t[0][(reg ^ *p) & 0xFFu] ^ (reg >> 8);
    return reg;
}

using CrcUpdate = uint32_t (*)(uint32_t, const uint8_t *, size_t);

}  // namespace
}  // namespace brumvik

#if BRUMVIK_VECTOR_VERSIONS
namespace brumvik {
namespace {

// The generator with the lowest power in the top bit.
constexpr uint32_t kPolynomial = 0x04C11DB7u;

// Folding. Sixteen bytes stand for a polynomial of degree below 128, the
// first byte's lowest bit its highest power. Sixteen bytes that lie d bits
// before others add to the CRC what their polynomial times x^d adds, so they
// can be replaced by that product modulo the generator, added into the later
// ones. Each 64-bit half is multiplied by x^d (or x^(64+d) for the first
// half) modulo the generator; a carry-less product of two reflected 64-bit
// numbers comes out one power high, so the factor kept is x^(d-1).
constexpr uint32_t power_of_x(int n) {  // x^n modulo the generator, lowest power in bit 0
    uint32_t r = 1;
    for (int i = 0; i < n; ++i) r = (r << 1) ^ ((r >> 31) != 0 ? kPolynomial : 0u);
    return r;
}
constexpr uint64_t reflected_factor(int n) {  // x^n reflected into the top 32 bits of 64
    const uint32_t r = power_of_x(n);
    uint64_t c = 0;
    for (int d = 0; d < 32; ++d) c |= uint64_t{(r >> d) & 1u} << (63 - d);
    return c;
}
struct FoldFactors {
    uint64_t first_half, second_half;
};
constexpr FoldFactors fold_by(int bits) {
    return FoldFactors{reflected_factor(64 + bits - 1), reflected_factor(bits - 1)};
}
constexpr FoldFactors kFold2048 = fold_by(2048);  // sixteen lanes of 16 bytes onto the next sixteen
constexpr FoldFactors kFold1024 = fold_by(1024);  // eight lanes onto the next eight
constexpr FoldFactors kFold512 = fold_by(512);    // four lanes onto the next four
constexpr FoldFactors kFold128 = fold_by(128);    // one lane onto the next

constexpr size_t kLane = 16;

// The last four lanes folded into one, the whole lanes after them too, then
// the rest by the table method: a lane holds a message that leaves the same
// register as everything folded into it.
BRUMVIK_CARRYLESS_16 uint32_t finish_lanes(Lanes16 x0, Lanes16 x1, Lanes16 x2, Lanes16 x3,
                                           const uint8_t *p, size_t n) {
    Lanes16 by128, next;
    factors(by128, kFold128.first_half, kFold128.second_half);
    fold(x0, by128, x1);
    fold(x0, by128, x2);
    fold(x0, by128, x3);
    for (; n >= kLane; p += kLane, n -= kLane) {
        load(next, p);
        fold(x0, by128, next);
    }
    uint8_t folded[kLane];
    store(folded, x0);
    return update_by_table(update_by_table(0, folded, kLane), p, n);
}

// Four lanes in their own registers, 64 bytes a step.
BRUMVIK_CARRYLESS_16 uint32_t crc_update_by_pairs(uint32_t reg, const uint8_t *p, size_t n) {
    constexpr size_t kBlock = 4 * kLane;
    if (n < 2 * kBlock) return update_by_table(reg, p, n);
    Lanes16 by512, x[4], next;
    factors(by512, kFold512.first_half, kFold512.second_half);
    for (int i = 0; i < 4; ++i) load(x[i], p + kLane * static_cast<size_t>(i));
    add_word(x[0], reg);
    for (p += kBlock, n -= kBlock; n >= kBlock; p += kBlock, n -= kBlock) {
        for (int i = 0; i < 4; ++i) {
            load(next, p + kLane * static_cast<size_t>(i));
            fold(x[i], by512, next);
        }
    }
    return finish_lanes(x[0], x[1], x[2], x[3], p, n);
}

// Eight lanes, two to a register, 128 bytes a step: four chains of products
// side by side.
BRUMVIK_CARRYLESS_32 uint32_t crc_update_by_quads(uint32_t reg, const uint8_t *p, size_t n) {
    constexpr size_t kBlock = 8 * kLane;
    if (n < 2 * kBlock) return crc_update_by_pairs(reg, p, n);
    Lanes32 by1024, by512, x[4], next;
    factors(by1024, kFold1024.first_half, kFold1024.second_half);
    factors(by512, kFold512.first_half, kFold512.second_half);
    for (int i = 0; i < 4; ++i) load(x[i], p + 2 * kLane * static_cast<size_t>(i));
    add_word(x[0], reg);
    for (p += kBlock, n -= kBlock; n >= kBlock; p += kBlock, n -= kBlock) {
        for (int i = 0; i < 4; ++i) {
            load(next, p + 2 * kLane * static_cast<size_t>(i));
            fold(x[i], by1024, next);
        }
    }
    fold(x[0], by512, x[2]);
    fold(x[1], by512, x[3]);
    Lanes16 l0, l1, l2, l3;
    split(l0, l1, x[0]);
    split(l2, l3, x[1]);
    return finish_lanes(l0, l1, l2, l3, p, n);
}

// Sixteen lanes, four to a register, 256 bytes a step.
BRUMVIK_CARRYLESS_64 uint32_t crc_update_by_octets(uint32_t reg, const uint8_t *p, size_t n) {
    constexpr size_t kBlock = 16 * kLane;
    if (n < 2 * kBlock) return crc_update_by_quads(reg, p, n);
    Lanes64 by2048, by512, x[4], next;
    factors(by2048, kFold2048.first_half, kFold2048.second_half);
    factors(by512, kFold512.first_half, kFold512.second_half);
    for (int i = 0; i < 4; ++i) load(x[i], p + 4 * kLane * static_cast<size_t>(i));
    add_word(x[0], reg);
    for (p += kBlock, n -= kBlock; n >= kBlock; p += kBlock, n -= kBlock) {
        for (int i = 0; i < 4; ++i) {
            load(next, p + 4 * kLane * static_cast<size_t>(i));
            fold(x[i], by2048, next);
        }
    }
    for (int i = 1; i < 4; ++i) fold(x[0], by512, x[i]);
    for (; n >= 4 * kLane; p += 4 * kLane, n -= 4 * kLane) {
        load(next, p);
        fold(x[0], by512, next);
    }
    uint8_t lanes[4 * kLane];
    store(lanes, x[0]);
    Lanes16 l[4];
    for (int i = 0; i < 4; ++i) load(l[i], lanes + kLane * static_cast<size_t>(i));
    return finish_lanes(l[0], l[1], l[2], l[3], p, n);
}

}  // namespace

bool can_fold(CrcMethod method) {
    const int32_t code = code_of_processor();
    switch (method) {
        case CrcMethod::table: return true;
        case CrcMethod::pairs: return (code & kCodeFold16) != 0;
        case CrcMethod::quads: return (code & kCodeFold32) != 0;
        case CrcMethod::octets: return (code & kCodeFold64) != 0;
    }
    return false;
}

CrcUpdate update_for(CrcMethod method) {
    switch (method) {
        case CrcMethod::pairs: return crc_update_by_pairs;
        case CrcMethod::quads: return crc_update_by_quads;
        case CrcMethod::octets: return crc_update_by_octets;
        case CrcMethod::table: break;
    }
    return update_by_table;
}

namespace {

// The widest folding in use, chosen at the first call.
uint32_t crc_update_first(uint32_t reg, const uint8_t *p, size_t n);
Versions<CrcUpdate> crc_versions{&crc_update_first};
uint32_t crc_update_first(uint32_t reg, const uint8_t *p, size_t n) {
    const int32_t code = code_in_use();
    const CrcUpdate widest = (code & kCodeFold64) != 0   ? crc_update_by_octets
                             : (code & kCodeFold32) != 0 ? crc_update_by_quads
                             : (code & kCodeFold16) != 0 ? crc_update_by_pairs
                                                         : update_by_table;
    return crc_versions.settle(widest)(reg, p, n);
}

}  // namespace

uint32_t crc_update(uint32_t reg, const uint8_t *p, size_t n) { return crc_versions.now()(reg, p, n); }

}  // namespace brumvik
#else
namespace brumvik {
bool can_fold(CrcMethod method) { return method == CrcMethod::table; }
CrcUpdate update_for(CrcMethod) { return update_by_table; }
uint32_t crc_update(uint32_t reg, const uint8_t *p, size_t n) { return update_by_table(reg, p, n); }
}  // namespace brumvik
#endif

namespace brumvik {

uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc) { return ~crc_update(~crc, p, n); }

bool crc32_can_use(CrcMethod method) { return can_fold(method); }

uint32_t crc32_using(CrcMethod method, const uint8_t *p, size_t n, uint32_t crc) {
    return crc32_can_use(method) ? ~update_for(method)(~crc, p, n) : 0;
}

}  // namespace brumvik
