// The quick mode of the benchmarks, which the test command runs as a smoke test: one
// iteration of each benchmark on small inputs, so that a benchmark that no longer runs to
// its end is noticed. Nothing is asserted about time.
#pragma once

// True when PARLAVOZ_BENCH_QUICK is set to anything but "" or "0". Read once; safe from
// static initialisation on, as benchmarks register their iteration counts there.
bool QuickMode();

// The full run's value, or the quick run's.
template <typename T>
T FullOrQuick(T full, T quick) {
  return QuickMode() ? quick : full;
}
