// glibc lets a program put its own malloc in front of the library's: these
// count each call and hand it on. operator new comes through malloc too.
#include "heap_count.h"

#include <atomic>
#include <cstddef>

static std::atomic<uint64_t> allocations;

uint64_t HeapAllocations()
{
    return allocations.load(std::memory_order_relaxed);
}

#if defined(__GLIBC__)
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);

void *malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}
#endif
