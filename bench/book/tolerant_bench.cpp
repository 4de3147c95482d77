// The tolerant reading at the size of the book reader's benchmarks: an NCC of 10,000
// headings each written over three lines (the line reader finds none) and a SMIL file
// of 10,000 audio elements directly in par (the line reader finds no bare seq).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "heap_counter.h"

namespace {

constexpr int kHeadings = 10000;
constexpr int kClips = 10000;

// The constructor writes both files and the destructor removes their folder. Folder keeps one
// instance in a static, so both benchmarks read the same files.
struct GeneratedLayouts {
  GeneratedLayouts() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "parlavoz-tolerant-bench-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the path is copied to folder after the call.
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::ofstream ncc(folder + "/ncc.html", std::ios::binary);
    ncc << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<html><head>\r\n"
        << "<meta name=\"dc:title\" content=\"Libro de prueba\"/>\r\n</head>\r\n<body>\r\n";
    for (int i = 0; i < kHeadings; ++i) {
      // Headings 0, 50, 100, ... get level 1; of the others, even ones get 2 and odd ones 3, so
      // the levels begin 1, 3, 2, 3, 2.
      int level = i == 0 ? 1 : (i % 50 == 0 ? 1 : 2 + (i % 2));
      ncc << "\t<h" << level << " id=\"h" << i << "\">\r\n\t\t<a href=\"s" << (i % 100) << ".smil#p" << i
          << "\">Cap&iacute;tulo " << i << "</a>\r\n\t</h" << level << ">\r\n";
    }
    ncc << "</body></html>\r\n";
    std::ofstream smil(folder + "/clips.smil", std::ios::binary);
    smil << "<smil><body>\r\n<seq dur=\"10000s\">\r\n";
    // Clips follow each other without a gap, a hundred to an audio file: clip 250 runs from
    // 250.125 to 251.125 s of a2.mp3.
    for (int i = 0; i < kClips; ++i) {
      smil << "\t<par endsync=\"last\" id=\"p" << i << "\">\r\n\t\t<text src=\"c.html#t" << i << "\"/>\r\n"
           << "\t\t<audio src=\"a" << (i / 100) << ".mp3\" clip-begin=\"npt=" << i
           << ".125s\" clip-end=\"npt=" << i + 1 << ".125s\" id=\"r" << i << "\"/>\r\n\t</par>\r\n";
    }
    smil << "</seq>\r\n</body></smil>\r\n";
  }
  ~GeneratedLayouts() {
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

const std::string& Folder() {
  static const GeneratedLayouts layouts;
  return layouts.folder;
}

void BM_TolerantNccTree(benchmark::State& state) {
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    VolumeList* list = LoadBook(Folder());
    ReadingChoice choice;
    // The order matters: the list is tested before its head is used, and choice is read after
    // BuildSectionTree has filled it. Checking the reader and its count keeps a time of the other
    // reader from passing as a tolerant one.
    if (!list || BuildSectionTree(list->head, nullptr, &choice) != 1 ||
        choice.reader != BookReader::Tolerant || choice.tolerantCount != kHeadings) {
      state.SkipWithError("the headings were not read tolerantly");
    }
    heapPeak = HeapPeakSinceReset();
    UnloadBook();
    ReleaseSupersededBooks();
  }
  state.counters["peak_heap_MB"] = static_cast<double>(heapPeak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TolerantNccTree)->Unit(benchmark::kMillisecond);

void BM_TolerantSmilClips(benchmark::State& state) {
  // Asking for the folder here, before the loop, keeps the writing of the files out of the
  // measured time.
  const std::string smilPath = Folder() + "/clips.smil";
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    // A new node each time makes the clips load afresh. It is built after the reset, so what it
    // allocates itself belongs to the peak, and it is destroyed before the next reset.
    SectionNode node(1, 1, SectionKindHeading, "h", smilPath);
    if (LoadSectionClips(&node) != kClips) state.SkipWithError("the SMIL did not give every clip");
    heapPeak = HeapPeakSinceReset();
  }
  state.counters["peak_heap_MB"] = static_cast<double>(heapPeak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TolerantSmilClips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
