// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
/* Counts every heap allocation of the process: include in one file of a test
   program. allocations and releases count blocks handed out and given back;
   start_counting() returns 0 where this build cannot count.

   In a plain build this replaces malloc and its relatives; under a
   sanitizer, which owns malloc, it counts through the sanitizer's allocation
   hooks instead (and cannot see what happened before main). */
#ifndef BRUMVIK_ALLOCATION_COUNTER_H
#define BRUMVIK_ALLOCATION_COUNTER_H

#include <stddef.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define UNDER_SANITIZER 1
#endif
#endif

static volatile long allocations; /* blocks handed out since the process started */
static volatile long releases;
/* Threads may allocate and free at once (a pool's threads as they end). */
#define COUNT(counter) __atomic_fetch_add(&(counter), 1, __ATOMIC_RELAXED)

#ifdef UNDER_SANITIZER

int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void *, size_t),
                                              void (*on_free)(const volatile void *));

static void on_malloc(const volatile void *p, size_t size) {
    (void)p;
    (void)size;
    COUNT(allocations);
}

static void on_free(const volatile void *p) {
    if (p) COUNT(releases);
}

static int start_counting(void) {
    return __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
}

#else

void *__libc_malloc(size_t size);
void *__libc_calloc(size_t n, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);

void *malloc(size_t size) {
    COUNT(allocations);
    return __libc_malloc(size);
}

void *calloc(size_t n, size_t size) {
    COUNT(allocations);
    return __libc_calloc(n, size);
}

void *realloc(void *p, size_t size) {
    COUNT(allocations);
    return __libc_realloc(p, size);
}

void *aligned_alloc(size_t alignment, size_t size) {
    COUNT(allocations);
    return __libc_memalign(alignment, size);
}

void *memalign(size_t alignment, size_t size) {
    COUNT(allocations);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size) {
    void *p;
    COUNT(allocations);
    p = __libc_memalign(alignment, size);
    if (p == NULL) return 12; /* ENOMEM */
    *out = p;
    return 0;
}

void free(void *p) {
    if (p) COUNT(releases);
    __libc_free(p);
}

static int start_counting(void) { return 1; }

#endif

#endif
