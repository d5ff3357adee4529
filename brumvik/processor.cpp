// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "processor.h"

#include "brumvik.h"
#include "wide.h"

#if BRUMVIK_VECTOR_VERSIONS
#include <cpuid.h>
#endif

namespace brumvik {

// Combines what the processor and the operating system support into one set of path bits, cached
// in g_processor. publish turns that set, or 0 while g_plain is set, into the value that
// code_in_use reads. Functions that have settled on a version stay in a linked list, through which
// keep_plain_code sends them back to choosing.
std::atomic<int32_t> g_code_in_use{-1};

namespace {

std::atomic<int32_t> g_processor{-1};
std::atomic<bool> g_plain{false};
std::atomic<Listed *> g_chosen{nullptr};  // every function that has chosen

#if BRUMVIK_VECTOR_VERSIONS
// The register state the operating system saves on a switch (XCR0).
uint64_t saved_state() {
    uint32_t low = 0, high = 0;
    // xgetbv is an invalid instruction unless the system has enabled it, so the caller checks
    // OSXSAVE first.
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return uint64_t{high} << 32 | low;
}

int32_t features_by_cpuid() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return 0;
    const bool pclmul = (c & bit_PCLMUL) != 0, sse41 = (c & bit_SSE4_1) != 0;
    const bool osxsave = (c & bit_OSXSAVE) != 0, avx = (c & bit_AVX) != 0;
    int32_t code = pclmul && sse41 ? kCodeFold16 : 0;
    // The wide registers count only where the system saves them: SSE and AVX
    // state (bits 1, 2), and for AVX-512 its mask and upper halves (5 to 7).
    const uint64_t state = osxsave && avx ? saved_state() : 0;
    // All the masked bits must be set: a state of 0x7 allows ymm but not zmm, and 0xE7 allows
    // both.
    const bool ymm = (state & 0x6u) == 0x6u, zmm = (state & 0xE6u) == 0xE6u;
    if (__get_cpuid_max(0, nullptr) < 7) return code;
    __cpuid_count(7, 0, a, b, c, d);
    const bool avx2 = ymm && (b & bit_AVX2) != 0;
    const bool vpclmul = (c & bit_VPCLMULQDQ) != 0;
    const bool avx512 = zmm && (b & bit_AVX512F) != 0 && (b & bit_AVX512VL) != 0;
    if (avx2) code |= kCodeAvx2;
    // The folds nest: 32 bytes needs the 16-byte fold's features too, and 64 needs those of 32.
    if (avx2 && vpclmul && (code & kCodeFold16) != 0) {
        code |= kCodeFold32;
        if (avx512) code |= kCodeFold64;
    }
    return code;
}
#else
int32_t features_by_cpuid() { return 0; }
#endif

void publish() {
    g_code_in_use.store(g_plain.load(std::memory_order_relaxed) ? 0 : code_of_processor(),
                        std::memory_order_relaxed);
}

}  // namespace

int32_t code_of_processor() {
    int32_t code = g_processor.load(std::memory_order_relaxed);
    if (code < 0) {
        code = features_by_cpuid();  // the same answer on every thread
        g_processor.store(code, std::memory_order_relaxed);
    }
    return code;
}

int32_t read_processor() {
    publish();
    return g_code_in_use.load(std::memory_order_relaxed);
}

void keep_plain_code(bool plain) {
    g_plain.store(plain, std::memory_order_relaxed);
    publish();
    // The new paths are published before the choices are forgotten, so that a function choosing
    // afresh finds them. The acquire load pairs with the release in list_choice, which makes each
    // node's next visible.
    for (Listed *l = g_chosen.load(std::memory_order_acquire); l != nullptr; l = l->next)
        l->forget(*l);
}

void list_choice(Listed &versions) {
    Listed *head = g_chosen.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads head, so next is set again on each try. A node may be listed
        // only once, which settle ensures through its listed flag; a second insertion could close
        // the list into a loop.
        versions.next = head;
    } while (!g_chosen.compare_exchange_weak(head, &versions, std::memory_order_release,
                                             std::memory_order_relaxed));
}

static_assert(kCodeAvx2 == BRUMVIK_CODE_AVX2 && kCodeFold16 == BRUMVIK_CODE_CRC_FOLD_16 &&
                  kCodeFold32 == BRUMVIK_CODE_CRC_FOLD_32 &&
                  kCodeFold64 == BRUMVIK_CODE_CRC_FOLD_64,
              "the header's code paths are the library's");

}  // namespace brumvik
