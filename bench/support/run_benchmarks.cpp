/*
 * Runs the registered benchmarks through a console reporter that also collects failures, then
 * turns those and the number run into the exit status.
 */
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quick_mode.h"

namespace {

// The console's report, remembering whether any run stopped with an error: Google Benchmark
// reports those but still exits 0.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Noted before the base class prints, so RunBenchmarks can list the failures again once all
      // runs are over.
      if (run.error_occurred) failed.push_back(run.benchmark_name() + ": " + run.error_message);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::vector<std::string> failed;
};

}  // namespace

int RunBenchmarks(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string minTime = "--benchmark_min_time=0";
  bool minTimeGiven = false;
  // The 20 characters compared are the option's name without its "=", so a value on the command
  // line beats quick mode's.
  for (char* arg : args) minTimeGiven = minTimeGiven || std::strncmp(arg, "--benchmark_min_time", 20) == 0;
  if (QuickMode() && !minTimeGiven) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  // Added after count is taken: the null ends the array, as in main's argv, without counting as an
  // argument.
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  ErrorNotingReporter reporter;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& failure : reporter.failed)
    std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
  if (ran == 0) std::fprintf(stderr, "no benchmark ran\n");
  return reporter.failed.empty() && ran > 0 ? 0 : 1;
}
