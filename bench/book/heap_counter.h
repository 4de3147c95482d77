// Counts the bytes this program holds through operator new, so that a benchmark can
// report the peak heap use of what it measures.
#pragma once

#include <cstddef>

// Starts a new peak at the bytes held now.
void ResetHeapPeak();
// The most bytes held since the last ResetHeapPeak, less those held at that moment.
std::size_t HeapPeakSinceReset();

// The same count for C allocations routed here, as a C library's memory hooks take them
// (libxml2's xmlMemSetup): null when out of memory, as malloc.
void* CountedMalloc(std::size_t size);
void* CountedRealloc(void* pointer, std::size_t size);
void CountedFree(void* pointer);
