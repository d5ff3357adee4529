// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What the WebAssembly runtime lacks. Debian's libc++ for wasm has no
// exception support, so a throw ends the program, as it would uncaught.
#include <cstdio>
#include <cstdlib>

extern "C" void *__cxa_allocate_exception(unsigned long size) noexcept { return std::malloc(size); }

extern "C" [[noreturn]] void __cxa_throw(void *, void *, void (*)(void *)) {
    std::fputs("brumvik web: uncaught C++ exception\n", stderr);
    std::abort();
}
