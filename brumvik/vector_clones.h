// Wider vector units where the processor has them, chosen when the library
// is loaded: the marked function is built once for AVX2 and once for any
// x86-64. Both do the same double-precision operations in the same order,
// so both give identical results.
#ifndef BRUMVIK_VECTOR_CLONES_H
#define BRUMVIK_VECTOR_CLONES_H

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define BRUMVIK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BRUMVIK_VECTOR_CLONES
#endif

#endif
