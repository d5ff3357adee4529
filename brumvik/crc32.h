// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// CRC-32 (IEEE 802.3, reflected), as zlib computes it: the checksum of saves.
#ifndef BRUMVIK_CRC32_H
#define BRUMVIK_CRC32_H

#include <cstddef>
#include <cstdint>

namespace brumvik {

// The CRC of p[0..n) continued from the CRC of what came before (0 to start).
// Where the processor multiplies without carries (PCLMULQDQ) it folds 64 to
// 256 bytes a step, the widest its registers allow, chosen at the first call
// (processor.h); elsewhere it reads eight bytes a step from tables. All give the
// same result.
uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc = 0);

// Each method by itself, for tests and benchmarks: tables (any processor),
// then folding 16, 32 or 64 bytes an instruction (x86-64 with PCLMULQDQ,
// with VPCLMULQDQ and AVX2, with VPCLMULQDQ and AVX-512).
enum class CrcMethod { table, pairs, quads, octets };
bool crc32_can_use(CrcMethod method);
// For the tests and benchmarks: one method on its own; 0 when the processor
// lacks it, so ask crc32_can_use first.
uint32_t crc32_using(CrcMethod method, const uint8_t *p, size_t n, uint32_t crc = 0);

}  // namespace brumvik

#endif
