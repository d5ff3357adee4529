# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Clang for WebAssembly with Debian's wasi-libc and libc++ (packages wasi-libc,
# libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32, lld).
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(triple wasm32-wasi)

find_program(BRUMVIK_WASM_CLANG NAMES clang-14 clang REQUIRED)
find_program(BRUMVIK_WASM_CLANGXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER ${BRUMVIK_WASM_CLANG})
set(CMAKE_CXX_COMPILER ${BRUMVIK_WASM_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_SYSROOT /usr)

# Compiler checks link a program; a static library needs no runtime to try.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
