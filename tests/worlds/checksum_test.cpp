// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <vector>

#include "../support/save_bytes.h"
#include "crc32.h"

namespace {

// Every method this processor runs (the folding ones where it has them, the
// table one everywhere) and the one chosen at load agree
// with a CRC taken a bit at a time, for every length around the 64-byte
// blocks and 16-byte lanes the folding works in, from any alignment, and
// continued from an earlier CRC.
TEST(Checksum, EveryPathMatchesTheBitwiseCrc) {
    std::vector<uint8_t> bytes(8192 + 64);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint8_t &b : bytes) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        b = static_cast<uint8_t>(x >> 24);
    }
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 1100; ++n) lengths.push_back(n);
    for (size_t n : {4095u, 7816u, 7832u, 8192u}) lengths.push_back(n);
    using brumvik::CrcMethod;
    std::vector<CrcMethod> methods;
    for (CrcMethod m : {CrcMethod::table, CrcMethod::pairs, CrcMethod::quads, CrcMethod::octets}) {
        if (brumvik::crc32_can_use(m)) methods.push_back(m);
    }
    RecordProperty("methods", static_cast<int>(methods.size()));
    for (size_t offset : {0u, 1u, 7u, 13u}) {
        for (size_t n : lengths) {
            const uint8_t *p = bytes.data() + offset;
            for (uint32_t start : {0u, 0xDEADBEEFu}) {
                const uint32_t expected = save_bytes::crc32(p, n, start);
                ASSERT_EQ(brumvik::crc32(p, n, start), expected)
                    << "length " << n << " offset " << offset;
                for (CrcMethod m : methods) {
                    ASSERT_EQ(brumvik::crc32_using(m, p, n, start), expected)
                        << "method " << static_cast<int>(m) << " length " << n << " offset "
                        << offset;
                }
            }
        }
    }
}

TEST(Checksum, KnownValues) {
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(brumvik::crc32(digits, sizeof digits), 0xCBF43926u);
    const std::vector<uint8_t> zeros(4096, 0);
    EXPECT_EQ(brumvik::crc32(zeros.data(), zeros.size()),
              save_bytes::crc32(zeros.data(), zeros.size(), 0));
}

}  // namespace
