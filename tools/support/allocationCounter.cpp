/*
 * Counts allocations between a start and a stop call. The global operator new adds to newCount
 * while counting is set, a cv::MatAllocator installed as OpenCV's default adds to matrixCount, and
 * countHeapBlock raises a running total whose difference gives the blocks. Start and stop have to
 * pair up without nesting, since one set of counters and one saved allocator serve them.
 */
#include "tools/support/allocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <opencv2/core.hpp>

namespace {

bool counting = false;
int newCount = 0;
int matrixCount = 0;
// Constant-initialised: the C library allocates before any constructor runs.
std::atomic<long> heapBlockCount{0};
std::atomic<bool> heapBlocksCounted{false};
long blocksBefore = 0;
cv::MatAllocator* previousAllocator = nullptr;

// Passes every request on to OpenCV's own allocator, counting the buffers.
struct CountingMatAllocator : cv::MatAllocator {
    cv::MatAllocator* base = cv::Mat::getStdAllocator();

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        // With data given, the matrix wraps memory that its caller already has, so no buffer is
        // counted.
        if (!data)
            matrixCount++;
        return base->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData* u, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return base->allocate(u, flags, usage);
    }
    void deallocate(cv::UMatData* u) const override { base->deallocate(u); }
};

}  // namespace

void* operator new(std::size_t size)
{
    if (counting)
        newCount++;
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void countHeapBlock()
{
    heapBlockCount.fetch_add(1, std::memory_order_relaxed);
}

void markHeapBlocksCounted()
{
    heapBlocksCounted = true;
}

void startCountingAllocations()
{
    // Static because OpenCV keeps only the address, which must stay valid until
    // stopCountingAllocations puts the old allocator back.
    static CountingMatAllocator allocator;
    previousAllocator = cv::Mat::getDefaultAllocator();
    cv::Mat::setDefaultAllocator(&allocator);
    newCount = 0;
    matrixCount = 0;
    // heapBlockCount also runs outside a count and is never reset, so only the difference from
    // this value matters.
    blocksBefore = heapBlockCount.load(std::memory_order_relaxed);
    counting = true;
}

AllocationCount stopCountingAllocations()
{
    counting = false;
    const long blocks = heapBlockCount.load(std::memory_order_relaxed) - blocksBefore;
    cv::Mat::setDefaultAllocator(previousAllocator);
    return {matrixCount, newCount, heapBlocksCounted ? blocks : -1};
}

AllocationCount countAllocations(const std::function<void()>& work)
{
    startCountingAllocations();
    work();
    return stopCountingAllocations();
}
