// Wider vector units where the processor has them, chosen when the library
// is loaded. BRUMVIK_VECTOR_CLONES builds the marked function once for AVX2
// and once for any x86-64; BRUMVIK_WIDE and BRUMVIK_NARROW mark two versions
// of one function with bodies of their own (wider packs of lanes for AVX2).
// Every version does the same double-precision operations in the same
// order, so all give identical results. Defining BRUMVIK_NO_VECTOR_CLONES
// builds the plain x86-64 code only, which is how that path is checked on
// machines that have AVX2.
#ifndef BRUMVIK_VECTOR_CLONES_H
#define BRUMVIK_VECTOR_CLONES_H

// ThreadSanitizer cannot run the load-time resolvers: the library would crash
// while it is being loaded, so builds under it keep the plain code.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__) && \
    !defined(BRUMVIK_NO_VECTOR_CLONES) && !defined(__SANITIZE_THREAD__)
#define BRUMVIK_VECTOR_VERSIONS 1
#define BRUMVIK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define BRUMVIK_WIDE __attribute__((target("avx2")))
#define BRUMVIK_NARROW __attribute__((target("default")))
#else
#define BRUMVIK_VECTOR_VERSIONS 0
#define BRUMVIK_VECTOR_CLONES
#endif

// A helper built into each version of the function that calls it, for that
// version's registers and instructions, whatever the optimisation level.
#if defined(__GNUC__) || defined(__clang__)
#define BRUMVIK_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define BRUMVIK_ALWAYS_INLINE inline
#endif

#endif
