// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// How the fuzzers report a broken invariant: a message naming the condition,
// then abort, which libFuzzer turns into a crash report with the input.
#ifndef BRUMVIK_FUZZ_INVARIANTS_H
#define BRUMVIK_FUZZ_INVARIANTS_H

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fail(const char *what) {
    std::fprintf(stderr, "brumvik invariant broken: %s\n", what);
    std::abort();
}

#define EXPECT(cond)              \
    do {                          \
        if (!(cond)) fail(#cond); \
    } while (0)

#endif
