#include "crc32.h"

#include "vector_clones.h"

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

// ---- Processor-specific code: carry-less multiplication (x86-64 PCLMULQDQ) ----
// The only intrinsics of the checksum. The plain version below it is what every
// other processor runs.
#if BRUMVIK_VECTOR_VERSIONS
#include <immintrin.h>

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
constexpr FoldFactors kFold2048 = fold_by(2048);  // sixteen lanes onto the next sixteen
constexpr FoldFactors kFold1024 = fold_by(1024);  // eight lanes of 16 bytes onto the next eight
constexpr FoldFactors kFold512 = fold_by(512);    // four lanes onto the next four
constexpr FoldFactors kFold128 = fold_by(128);  // one lane onto the next

constexpr size_t kFoldBlock = 64;
constexpr size_t kWideBlock = 128;
constexpr size_t kLane = 16;

#define BRUMVIK_CARRYLESS __attribute__((target("pclmul,sse4.1")))

BRUMVIK_CARRYLESS BRUMVIK_ALWAYS_INLINE __m128i fold(__m128i lanes, __m128i factors, __m128i onto) {
    const __m128i first = _mm_clmulepi64_si128(lanes, factors, 0x00);
    const __m128i second = _mm_clmulepi64_si128(lanes, factors, 0x11);
    return _mm_xor_si128(onto, _mm_xor_si128(first, second));
}

BRUMVIK_CARRYLESS BRUMVIK_ALWAYS_INLINE __m128i lane_at(const uint8_t *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

BRUMVIK_CARRYLESS BRUMVIK_ALWAYS_INLINE __m128i factors(FoldFactors f) {
    return _mm_set_epi64x(static_cast<long long>(f.second_half),
                          static_cast<long long>(f.first_half));
}


// The folded lanes, then the rest, by the table method: a lane holds a
// message that leaves the same register as everything folded into it.
BRUMVIK_CARRYLESS uint32_t finish_lanes(__m128i x0, __m128i x1, __m128i x2, __m128i x3,
                                        const uint8_t *p, size_t n) {
    const __m128i by128 = factors(kFold128);
    x1 = fold(x0, by128, x1);
    x2 = fold(x1, by128, x2);
    x3 = fold(x2, by128, x3);
    for (; n >= kLane; p += kLane, n -= kLane) x3 = fold(x3, by128, lane_at(p));
    uint8_t folded[kLane];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(folded), x3);
    return update_by_table(update_by_table(0, folded, kLane), p, n);
}

BRUMVIK_CARRYLESS uint32_t crc_update_by_pairs(uint32_t reg, const uint8_t *p, size_t n) {
    if (n < 2 * kFoldBlock) return update_by_table(reg, p, n);
    const __m128i by512 = factors(kFold512);
    __m128i x0 = _mm_xor_si128(lane_at(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = lane_at(p + 16), x2 = lane_at(p + 32), x3 = lane_at(p + 48);
    for (p += kFoldBlock, n -= kFoldBlock; n >= kFoldBlock; p += kFoldBlock, n -= kFoldBlock) {
        x0 = fold(x0, by512, lane_at(p));
        x1 = fold(x1, by512, lane_at(p + 16));
        x2 = fold(x2, by512, lane_at(p + 32));
        x3 = fold(x3, by512, lane_at(p + 48));
    }
    return finish_lanes(x0, x1, x2, x3, p, n);
}

// Two lanes to a register where the processor multiplies them side by side.
#define BRUMVIK_WIDE_CARRYLESS __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))

// lanes folded onto the next lanes: the result is left in lanes.
BRUMVIK_WIDE_CARRYLESS BRUMVIK_ALWAYS_INLINE void fold(__m256i &lanes, __m256i factors2,
                                                       __m256i onto) {
    const __m256i first = _mm256_clmulepi64_epi128(lanes, factors2, 0x00);
    const __m256i second = _mm256_clmulepi64_epi128(lanes, factors2, 0x11);
    lanes = _mm256_xor_si256(onto, _mm256_xor_si256(first, second));
}

BRUMVIK_WIDE_CARRYLESS BRUMVIK_ALWAYS_INLINE __m256i factors2(FoldFactors f) {
    const auto first = static_cast<long long>(f.first_half);
    const auto second = static_cast<long long>(f.second_half);
    return _mm256_set_epi64x(second, first, second, first);
}

BRUMVIK_WIDE_CARRYLESS BRUMVIK_ALWAYS_INLINE __m256i lanes_at(const uint8_t *p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// Eight lanes in four registers, 128 bytes a step, so that four chains of
// products run side by side.
BRUMVIK_WIDE_CARRYLESS uint32_t crc_update_by_quads(uint32_t reg, const uint8_t *p, size_t n) {
    if (n < 2 * kWideBlock) return crc_update_by_pairs(reg, p, n);
    const __m256i by1024 = factors2(kFold1024), by512 = factors2(kFold512);
    __m256i x01 = _mm256_xor_si256(lanes_at(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
    __m256i x23 = lanes_at(p + 32), x45 = lanes_at(p + 64), x67 = lanes_at(p + 96);
    for (p += kWideBlock, n -= kWideBlock; n >= kWideBlock; p += kWideBlock, n -= kWideBlock) {
        fold(x01, by1024, lanes_at(p));
        fold(x23, by1024, lanes_at(p + 32));
        fold(x45, by1024, lanes_at(p + 64));
        fold(x67, by1024, lanes_at(p + 96));
    }
    fold(x01, by512, x45);
    fold(x23, by512, x67);
    return finish_lanes(_mm256_castsi256_si128(x01), _mm256_extracti128_si256(x01, 1),
                        _mm256_castsi256_si128(x23), _mm256_extracti128_si256(x23, 1), p, n);
}

// Four lanes to a register where the processor has 512-bit registers:
// sixteen lanes, 256 bytes a step.
#define BRUMVIK_WIDEST_CARRYLESS \
    __attribute__((target("avx512f,avx512vl,vpclmulqdq,avx2,pclmul,sse4.1")))

BRUMVIK_WIDEST_CARRYLESS BRUMVIK_ALWAYS_INLINE void fold(__m512i &lanes, __m512i factors4,
                                                         __m512i onto) {
    const __m512i first = _mm512_clmulepi64_epi128(lanes, factors4, 0x00);
    const __m512i second = _mm512_clmulepi64_epi128(lanes, factors4, 0x11);
    lanes = _mm512_ternarylogic_epi64(onto, first, second, 0x96);  // three-way exclusive or
}

BRUMVIK_WIDEST_CARRYLESS BRUMVIK_ALWAYS_INLINE __m512i factors4(FoldFactors f) {
    const auto first = static_cast<long long>(f.first_half);
    const auto second = static_cast<long long>(f.second_half);
    return _mm512_set_epi64(second, first, second, first, second, first, second, first);
}

BRUMVIK_WIDEST_CARRYLESS BRUMVIK_ALWAYS_INLINE __m512i lanes4_at(const uint8_t *p) {
    return _mm512_loadu_si512(p);
}

BRUMVIK_WIDEST_CARRYLESS uint32_t crc_update_by_octets(uint32_t reg, const uint8_t *p, size_t n) {
    constexpr size_t kWidestBlock = 256;
    if (n < 2 * kWidestBlock) return crc_update_by_quads(reg, p, n);
    const __m512i by2048 = factors4(kFold2048), by512 = factors4(kFold512);
    __m512i a = _mm512_xor_si512(lanes4_at(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
    __m512i b = lanes4_at(p + 64), c = lanes4_at(p + 128), d = lanes4_at(p + 192);
    for (p += kWidestBlock, n -= kWidestBlock; n >= kWidestBlock; p += kWidestBlock, n -= kWidestBlock) {
        fold(a, by2048, lanes4_at(p));
        fold(b, by2048, lanes4_at(p + 64));
        fold(c, by2048, lanes4_at(p + 128));
        fold(d, by2048, lanes4_at(p + 192));
    }
    fold(a, by512, b);
    fold(a, by512, c);
    fold(a, by512, d);
    for (; n >= kFoldBlock; p += kFoldBlock, n -= kFoldBlock) fold(a, by512, lanes4_at(p));
    uint8_t lanes[kFoldBlock];
    _mm512_storeu_si512(lanes, a);
    return finish_lanes(lane_at(lanes), lane_at(lanes + 16), lane_at(lanes + 32), lane_at(lanes + 48), p, n);
}

}  // namespace

bool can_fold(CrcMethod method) {
    __builtin_cpu_init();
    const bool pairs = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    const bool quads = pairs && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
    switch (method) {
        case CrcMethod::table: return true;
        case CrcMethod::pairs: return pairs;
        case CrcMethod::quads: return quads;
        case CrcMethod::octets: return quads && __builtin_cpu_supports("avx512vl");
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

// Chosen when the library is loaded, as GCC's function versions are; its
// resolver cannot test for the wide multiplication, so this one does.
extern "C" CrcUpdate brumvik_choose_crc_update() {
    constexpr CrcMethod kWidestFirst[] = {CrcMethod::octets, CrcMethod::quads, CrcMethod::pairs};
    for (CrcMethod m : kWidestFirst) {
        if (can_fold(m)) return update_for(m);
    }
    return update_by_table;
}
uint32_t crc_update(uint32_t reg, const uint8_t *p, size_t n)
    __attribute__((ifunc("brumvik_choose_crc_update")));

}  // namespace brumvik
#else
namespace brumvik {
bool can_fold(CrcMethod method) { return method == CrcMethod::table; }
CrcUpdate update_for(CrcMethod) { return update_by_table; }
uint32_t crc_update(uint32_t reg, const uint8_t *p, size_t n) { return update_by_table(reg, p, n); }
}  // namespace brumvik
#endif
// ---- end of processor-specific code ----

namespace brumvik {

uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc) { return ~crc_update(~crc, p, n); }

bool crc32_can_use(CrcMethod method) { return can_fold(method); }

uint32_t crc32_using(CrcMethod method, const uint8_t *p, size_t n, uint32_t crc) {
    return crc32_can_use(method) ? ~update_for(method)(~crc, p, n) : 0;
}

}  // namespace brumvik
