// Reading a generated NCC of 10,000 headings (loader, tree, both) and a SMIL file of 10,000
// clips, in the line reader's layout and in one that only the tolerant reading reads; and
// loading the NCC from a folder of 100,000 files.
// Besides the time, each reports the peak heap bytes of one run and the process's peak
// resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "heap_counter.h"
#include "logging/log.h"
#include "quick_mode.h"

namespace {

const int kHeadings = FullOrQuick(10000, 100);
const int kClips = FullOrQuick(10000, 100);
const int kCrowd = FullOrQuick(100000, 1000);

// A book folder holding NCC.HTML with kHeadings headings (levels 1, 2, 3, 2, 3, ...)
// and one SMIL file of kClips clips, written once per process and removed at its end.
struct GeneratedBook {
  GeneratedBook();
  ~GeneratedBook() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

const std::string& BookFolder() {
  static const GeneratedBook book;
  return book.folder;
}

// The NCC and the SMIL file in the layout the line reader expects (one element a line,
// audio lines in a bare seq), or in that of other production tools (headings over three
// lines, audio directly in par), which the tolerant reading reads.
void WriteBook(const std::string& folder, bool lineLayout) {
  std::ofstream ncc(folder + "/ncc.html", std::ios::binary);
  ncc << "<html><head>\r\n<meta name=\"dc:title\" content=\"Libro de prueba\" />\r\n"
      << "<meta name=\"dc:creator\" content=\"Parlavoz\" />\r\n</head>\r\n<body>\r\n";
  const char* breakLine = lineLayout ? "" : "\r\n\t";
  for (int i = 0; i < kHeadings; ++i) {
    int level = i == 0 ? 1 : (i % 50 == 0 ? 1 : 2 + (i % 2));
    ncc << "<h" << level << " id=\"h" << i << "\">" << breakLine << "<a href=\"s" << (i % 100) << ".smil#p"
        << i << "\">Cap&iacute;tulo " << i << "</a>" << breakLine << "</h" << level << ">\r\n";
  }
  ncc << "</body></html>\r\n";
  std::ofstream smil(folder + "/clips.smil", std::ios::binary);
  smil << "<smil><body>\r\n"
       << (lineLayout ? "<seq>" : "<seq dur=\"" + std::to_string(kClips + 1) + "s\">") << "\r\n";
  for (int i = 0; i < kClips; ++i) {
    if (!lineLayout) smil << "<par endsync=\"last\">\r\n<text src=\"c.html#t" << i << "\"/>\r\n";
    smil << "<audio src=\"a" << (i / 100) << ".mp3\" clip-begin=\"npt=" << i
         << ".125s\" clip-end=\"npt=" << i + 1 << ".125s\" id=\"r" << i << "\"/>\r\n";
    if (!lineLayout) smil << "</par>\r\n";
  }
  smil << "</seq>\r\n</body></smil>\r\n";
}

GeneratedBook::GeneratedBook() {
  // The tolerant layout's warnings would time the terminal, not the reading.
  SetLogHandler([](LogArea, std::string_view) {});
  std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  folder = pattern;
  WriteBook(folder, true);
  std::filesystem::create_directory(folder + "/tolerant");
  WriteBook(folder + "/tolerant", false);
}

// The same book beside kCrowd SMIL files, one per heading of a large book, with its NCC
// named in lower case while the loader asks for NCC.HTML.
const std::string& CrowdedFolder() {
  static const std::string crowded = [] {
    std::string folder = BookFolder() + "/crowded";
    std::filesystem::create_directory(folder);
    WriteBook(folder, true);
    for (int i = 1; i <= kCrowd; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/s%06d.smil", i);
      std::ofstream(folder + name, std::ios::binary) << "<smil/>\n";
    }
    return folder;
  }();
  return crowded;
}

void ReportMemory(benchmark::State& state, std::size_t heapPeak) {
  state.counters["peak_heap_MB"] = static_cast<double>(heapPeak) / (1024.0 * 1024.0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// state.range(0): 1 for the line reader's layout, 0 for the tolerant reading's.
std::string LayoutFolder(const benchmark::State& state) {
  return state.range(0) ? BookFolder() : BookFolder() + "/tolerant";
}

// Loads the folder's book on every iteration, building its tree too when asked.
void MeasureLoad(benchmark::State& state, const std::string& folder, bool buildTree) {
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    VolumeList* list = LoadBook(folder);
    if (!list || !list->head) state.SkipWithError("the NCC did not load");
    if (buildTree && list && BuildSectionTree(list->head, nullptr) != 1)
      state.SkipWithError("the tree was not built");
    heapPeak = HeapPeakSinceReset();
    benchmark::DoNotOptimize(list);
    UnloadBook();
    ReleaseSupersededBooks();
  }
  ReportMemory(state, heapPeak);
}

void BM_LoadNccAndBuildTree(benchmark::State& state) {
  MeasureLoad(state, LayoutFolder(state), true);
}
BENCHMARK(BM_LoadNccAndBuildTree)->ArgName("lineLayout")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadNcc(benchmark::State& state) {
  MeasureLoad(state, LayoutFolder(state), false);
}
BENCHMARK(BM_LoadNcc)->ArgName("lineLayout")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The lookup of NCC.HTML and DISCINFO.HTML, whatever their letter case, in a folder of
// 100,000 files.
void BM_LoadNccInCrowdedFolder(benchmark::State& state) {
  MeasureLoad(state, CrowdedFolder(), false);
}
BENCHMARK(BM_LoadNccInCrowdedFolder)->Unit(benchmark::kMillisecond);

// The tree alone: the load before it is not timed.
void BM_BuildTree(benchmark::State& state) {
  const std::string folder = LayoutFolder(state);
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    VolumeList* list = LoadBook(folder);
    if (!list || !list->head) state.SkipWithError("the NCC did not load");
    ResetHeapPeak();
    state.ResumeTiming();
    if (list && BuildSectionTree(list->head, nullptr) != 1) state.SkipWithError("the tree was not built");
    heapPeak = HeapPeakSinceReset();
    state.PauseTiming();
    UnloadBook();
    ReleaseSupersededBooks();
    state.ResumeTiming();
  }
  ReportMemory(state, heapPeak);
}
BENCHMARK(BM_BuildTree)->ArgName("lineLayout")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadSmilClips(benchmark::State& state) {
  const std::string smilPath = LayoutFolder(state) + "/clips.smil";
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    SectionNode node(1, 1, SectionKindHeading, "h", smilPath);
    if (LoadSectionClips(&node) != kClips) state.SkipWithError("the SMIL did not give every clip");
    heapPeak = HeapPeakSinceReset();
  }
  ReportMemory(state, heapPeak);
}
BENCHMARK(BM_LoadSmilClips)->ArgName("lineLayout")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
