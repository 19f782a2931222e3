// Counts every block that the process takes from the C library's allocator:
// this file defines malloc, calloc, realloc, free and the aligned allocators
// under their public names, so that every call in the process, from OpenCV
// and the C++ library too, comes here first; each counts the block for
// countAllocations and hands the call on to the allocator that the names
// stand for next in the search order (dlsym with RTLD_NEXT), the C library's.
// For systems whose dynamic linker lets the program's own definitions take
// every library's calls, as Linux does; linked into the benchmarks.

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "tools/support/allocationCounter.h"

namespace {

using mallocFunction = void* (*)(std::size_t);
using callocFunction = void* (*)(std::size_t, std::size_t);
using reallocFunction = void* (*)(void*, std::size_t);
using freeFunction = void (*)(void*);
using memalignFunction = void* (*)(std::size_t, std::size_t);
using posixMemalignFunction = int (*)(void**, std::size_t, std::size_t);
using vallocFunction = void* (*)(std::size_t);

mallocFunction nextMalloc = nullptr;
callocFunction nextCalloc = nullptr;
reallocFunction nextRealloc = nullptr;
freeFunction nextFree = nullptr;
memalignFunction nextMemalign = nullptr;
memalignFunction nextAlignedAlloc = nullptr;
posixMemalignFunction nextPosixMemalign = nullptr;
vallocFunction nextValloc = nullptr;
vallocFunction nextPvalloc = nullptr;

// Looking the functions up may itself allocate (older C libraries' dlsym
// calls calloc): while it does, blocks come from this arena, never freed.
// Each carries its size in front, for a realloc.
constexpr std::size_t arenaAlignment = 16;
alignas(arenaAlignment) unsigned char arena[4096];
std::size_t arenaUsed = 0;
bool lookingUp = false;

bool fromArena(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= arena && b < arena + sizeof arena;
}

void* arenaBlock(std::size_t size)
{
    const std::size_t need = arenaAlignment + (size + arenaAlignment - 1) / arenaAlignment * arenaAlignment;
    if (need > sizeof arena - arenaUsed)
        return nullptr;
    unsigned char* block = arena + arenaUsed + arenaAlignment;
    std::memcpy(block - sizeof size, &size, sizeof size);
    arenaUsed += need;
    return block;
}

std::size_t arenaBlockSize(const void* p)
{
    std::size_t size;
    std::memcpy(&size, static_cast<const unsigned char*>(p) - sizeof size, sizeof size);
    return size;
}

template <typename Function>
void lookUp(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// True once every function has been found; false while the lookup is under
// way (then the arena serves).
bool ready()
{
    if (nextFree != nullptr)
        return true;
    if (lookingUp)
        return false;
    lookingUp = true;
    lookUp(nextMalloc, "malloc");
    lookUp(nextCalloc, "calloc");
    lookUp(nextRealloc, "realloc");
    lookUp(nextMemalign, "memalign");
    lookUp(nextAlignedAlloc, "aligned_alloc");
    lookUp(nextPosixMemalign, "posix_memalign");
    lookUp(nextValloc, "valloc");
    lookUp(nextPvalloc, "pvalloc");
    lookUp(nextFree, "free");  // last: it marks the lookup done
    lookingUp = false;
    return true;
}

// Tells countAllocations that the blocks are counted.
struct countingMark {
    countingMark() { markHeapBlocksCounted(); }
} const mark;

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    if (!ready())
        return arenaBlock(size);
    countHeapBlock();
    return nextMalloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    if (!ready()) {
        if (size != 0 && count > static_cast<std::size_t>(-1) / size)
            return nullptr;
        return arenaBlock(count * size);  // static memory: already zero
    }
    countHeapBlock();
    return nextCalloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    if (ready() && !fromArena(p)) {
        countHeapBlock();
        return nextRealloc(p, size);
    }
    // During the lookup, or a block of the arena: a new block with its bytes.
    void* block = malloc(size);
    if (block != nullptr && p != nullptr) {
        const std::size_t old = arenaBlockSize(p);
        std::memcpy(block, p, old < size ? old : size);
    }
    return block;
}

void free(void* p)
{
    if (p == nullptr || fromArena(p))
        return;
    if (ready())
        nextFree(p);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    if (!ready())
        return alignment <= arenaAlignment ? arenaBlock(size) : nullptr;
    countHeapBlock();
    return nextMemalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    if (!ready())
        return alignment <= arenaAlignment ? arenaBlock(size) : nullptr;
    countHeapBlock();
    return nextAlignedAlloc(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (!ready()) {
        *out = alignment <= arenaAlignment ? arenaBlock(size) : nullptr;
        return *out != nullptr ? 0 : ENOMEM;
    }
    countHeapBlock();
    return nextPosixMemalign(out, alignment, size);
}

void* valloc(std::size_t size)
{
    if (!ready())
        return nullptr;
    countHeapBlock();
    return nextValloc(size);
}

void* pvalloc(std::size_t size)
{
    if (!ready())
        return nullptr;
    countHeapBlock();
    return nextPvalloc(size);
}

}  // extern "C"
