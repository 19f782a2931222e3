// Counts the heap allocations that a piece of code makes: matrix buffers
// through OpenCV's allocator, and everything that goes through operator new.
#pragma once

#include <functional>

struct AllocationCount {
    int matrices;
    int news;
};

AllocationCount countAllocations(const std::function<void()>& work);
