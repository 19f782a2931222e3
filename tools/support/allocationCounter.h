// Counts the heap allocations that a piece of code makes: every matrix buffer
// that OpenCV's default allocator hands out, and every call of the global
// operator new. A program that links heapCounting too (the benchmarks, on
// POSIX systems) also counts every block that malloc, calloc, realloc and the
// aligned allocators hand out, which those two and OpenCV's own buffers and
// the C library's callers all end in.
#pragma once

#include <functional>

struct AllocationCount {
    int matrices;
    int news;
    long blocks;  // -1 where heapCounting is not linked
};

// Counts from now until stopCountingAllocations, which gives the counts.
void startCountingAllocations();
AllocationCount stopCountingAllocations();
// The two around work.
AllocationCount countAllocations(const std::function<void()>& work);

// Called by heapCounting: one block taken; blocks are counted in this program.
void countHeapBlock();
void markHeapBlocksCounted();
