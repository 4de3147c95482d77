// Counts the bytes this program holds through operator new, so that a benchmark can
// report the peak heap use of what it measures.
#pragma once

#include <cstddef>

// Starts a new peak at the bytes held now.
void ResetHeapPeak();
// The most bytes held since the last ResetHeapPeak, less those held at that moment.
std::size_t HeapPeakSinceReset();
