// Counts every heap allocation the benchmark program makes: malloc, calloc,
// realloc and the aligned allocators, which operator new, OpenCV's buffers
// and the C library's callers all end in.
#pragma once

// Allocations made since the program started.
long heapAllocations();
