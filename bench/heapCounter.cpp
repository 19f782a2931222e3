#include "heapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// The C library's own allocator under its internal names; the definitions
// below take the public names, so every allocation in the process passes
// through them and is counted before it is handed on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

std::atomic<long> allocationCount{0};

inline void countOne()
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

long heapAllocations()
{
    return allocationCount.load(std::memory_order_relaxed);
}

extern "C" {

void* malloc(std::size_t size)
{
    countOne();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    countOne();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    countOne();
    return __libc_realloc(p, size);
}

void free(void* p)
{
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    countOne();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size)
{
    countOne();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size)
{
    countOne();
    return __libc_pvalloc(size);
}

}  // extern "C"
