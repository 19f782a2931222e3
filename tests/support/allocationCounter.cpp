/*
 * Replaces the global operator new and delete and, while the given work runs, puts a counting
 * allocator in front of OpenCV's standard one. Both feed the same shared counters, which
 * countAllocations resets, reads and returns, so one call must not run inside another.
 */
#include "allocationCounter.h"

#include <cstdlib>
#include <new>
#include <opencv2/core.hpp>

namespace {

bool counting = false;
int newCount = 0;
int matrixCount = 0;

// Passes every request on to OpenCV's own allocator, counting the buffers.
struct CountingMatAllocator : cv::MatAllocator {
    cv::MatAllocator* base = cv::Mat::getStdAllocator();

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        // Data given by the caller is only wrapped in a header, so no buffer is counted for it.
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
    // malloc(0) may return null, so an empty request asks for one byte and null means failure
    // alone.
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

AllocationCount countAllocations(const std::function<void()>& work)
{
    static CountingMatAllocator allocator;
    cv::MatAllocator* previous = cv::Mat::getDefaultAllocator();
    cv::Mat::setDefaultAllocator(&allocator);
    newCount = 0;
    matrixCount = 0;
    counting = true;
    work();
    counting = false;
    cv::Mat::setDefaultAllocator(previous);
    return {matrixCount, newCount};
}
