// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// What the processor offers the fast paths, read once with cpuid at the
// first call, and the paths the library uses: its best unless told to keep
// the plain code. Every path gives the same bits.
#ifndef BRUMVIK_PROCESSOR_H
#define BRUMVIK_PROCESSOR_H

#include <atomic>
#include <cstdint>

namespace brumvik {

// The bits of a set of paths (the header's BRUMVIK_CODE_* values).
constexpr int32_t kCodeAvx2 = 1;       // four-lane packs of doubles, eight of int32
constexpr int32_t kCodeFold16 = 2;     // CRC folded 16 bytes an instruction (PCLMULQDQ)
constexpr int32_t kCodeFold32 = 4;     // 32 bytes (VPCLMULQDQ with AVX2)
constexpr int32_t kCodeFold64 = 8;     // 64 bytes (VPCLMULQDQ with AVX-512)

// The paths in use; below zero until the processor has been read.
extern std::atomic<int32_t> g_code_in_use;

// Reads the processor (once), records its paths and answers them.
int32_t read_processor();

// The paths the library takes now: one relaxed load where it has looked.
inline int32_t code_in_use() {
    const int32_t code = g_code_in_use.load(std::memory_order_relaxed);
    return code >= 0 ? code : read_processor();
}

// What the processor offers, whatever is in use.
int32_t code_of_processor();

// The plain code from now on (true), or the processor's best again: every
// function's choice below is forgotten, to be made afresh at its next call.
void keep_plain_code(bool plain);

// A function with versions for several paths, called through a pointer set
// at its first call. Chosen functions are listed, so that a change of paths
// can send them back to choosing; a choice made while the paths change may
// be the old one, which gives the same bits.
struct Listed {
    constexpr explicit Listed(void (*forget_choice)(Listed &)) : forget(forget_choice) {}
    void (*const forget)(Listed &);
    Listed *next = nullptr;
    std::atomic<bool> listed{false};
};
void list_choice(Listed &versions);

template <class Fn> struct Versions : Listed {
    constexpr explicit Versions(Fn choose) : Listed(&forget_in), chosen(choose), first(choose) {}
    // Records the version chosen and answers it.
    Fn settle(Fn version) {
        if (!listed.exchange(true, std::memory_order_relaxed)) list_choice(*this);
        chosen.store(version, std::memory_order_relaxed);
        return version;
    }
    Fn now() const { return chosen.load(std::memory_order_relaxed); }
    static void forget_in(Listed &l) {
        auto &v = static_cast<Versions &>(l);
        v.chosen.store(v.first, std::memory_order_relaxed);
    }
    std::atomic<Fn> chosen;
    const Fn first;  // chooses, records and calls the version
};

}  // namespace brumvik

#endif
