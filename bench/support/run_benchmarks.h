// Runs the registered Google Benchmarks with the command line's options. In quick mode each
// runs one iteration (--benchmark_min_time=0 unless the command line names one).
#pragma once

// 0 when every benchmark ran to its end; 1 when one stopped with an error or none ran.
int RunBenchmarks(int argc, char** argv);
