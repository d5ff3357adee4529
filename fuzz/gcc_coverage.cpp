// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Edge coverage for libFuzzer from a GCC build: GCC's trace-pc instrumentation
// calls this at every basic block, which counts the block (its return address,
// hashed) in a table libFuzzer reads as its 8-bit counters. Built without
// instrumentation itself.
#include <cstddef>
#include <cstdint>

namespace {
constexpr int kTableBits = 17;
uint8_t counters[size_t{1} << kTableBits];
}  // namespace

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t *start, uint8_t *stop);

extern "C" void __sanitizer_cov_trace_pc() {
    const uint64_t pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    ++counters[(pc * 0x9E3779B97F4A7C15ull) >> (64 - kTableBits)];
}

__attribute__((constructor)) static void register_counters() {
    __sanitizer_cov_8bit_counters_init(counters, counters + sizeof counters);
}
