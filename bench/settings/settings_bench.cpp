// Cost of the calls the player makes most: saving a book's reading position (on every clip step)
// and reading it back. Runs on a new database in a temporary folder ($TMPDIR, else /tmp), so the
// figures include the sync to that folder's disk that makes each write durable.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "quick_mode.h"
#include "run_benchmarks.h"
#include "settings/registry_store.h"

namespace {

constexpr const char* kBookKey = "Software\\Parlavoz\\2204187651";
const int kCalls = FullOrQuick(10000, 10);

void PutPosition(benchmark::State& state) {
  unsigned clip = 0;
  char position[32];
  for (auto _ : state) {
    ++clip;
    std::snprintf(position, sizeof position, "%u;%d;%u", clip % 300 + 1, 300, clip / 300);
    if (RegPutString(HKEY_CURRENT_USER, kBookKey, "UltimoParrafo", position) != 1) {
      state.SkipWithError("write failed");
      break;
    }
  }
}
BENCHMARK(PutPosition)->Iterations(kCalls)->Unit(benchmark::kMicrosecond);

void GetPosition(benchmark::State& state) {
  char position[260];
  for (auto _ : state) {
    if (RegGetString(HKEY_CURRENT_USER, kBookKey, "UltimoParrafo", "", position, sizeof position) != 1) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(position);
  }
}
BENCHMARK(GetPosition)->Iterations(kCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/parlavoz-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

  const int result = RunBenchmarks(argc, argv);

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
