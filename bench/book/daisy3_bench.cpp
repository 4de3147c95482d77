// A DAISY 3 book of 10,000 navigation points (100 SMIL files of 100 headings each)
// against a DAISY 2.02 book of 10,000 headings (one SMIL file each): open to the tree, and
// to the first heading's clips, with the peak heap of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "heap_counter.h"
#include "quick_mode.h"

namespace {

// Must be a multiple of kHeadingsPerSmil. The DAISY 3 book writes kHeadings / kHeadingsPerSmil
// files, so 300 headings give s0 to s2, and a heading left over would link to a file that is not
// written.
const int kHeadings = FullOrQuick(10000, 300);
constexpr int kHeadingsPerSmil = 100;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Gives each heading three pars of one clip each, the clips running 0 to 1, 1 to 2 and 2 to 3
// seconds. The ids carry the book-wide heading number, so Smil(100, 100) holds p100_0 to p199_2.
// Both books link the par ending in _0, so the id format here must match their links.
std::string Smil(int first, int count) {
  std::string text = "<smil><body><seq>\n";
  for (int h = first; h < first + count; ++h) {
    for (int k = 0; k < 3; ++k) {
      text += "<par id=\"p" + std::to_string(h) + "_" + std::to_string(k) +
              "\"><audio src=\"a.mp3\" clipBegin=\"" + std::to_string(k) + "s\" clipEnd=\"" +
              std::to_string(k + 1) + "s\"/></par>\n";
    }
  }
  return text + "</seq></body></smil>\n";
}

// A folder of this process's own, so that runs beside each other (two build folders' tests)
// do not write over each other's books; removed at the process's end.
struct BenchFolder {
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-daisy3-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so pattern is the real path only after
    // this call.
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Root() {
  static const BenchFolder folder;
  return folder.path;
}

// The static's initialiser writes the book on the first call, and later calls return the same
// folder. The benchmarks call this while forming OpenBook's argument, so the writing stays outside
// the timed loop.
const std::filesystem::path& Daisy3Book() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = Root() / "daisy3";
    std::filesystem::create_directories(path);
    std::string manifest;
    std::string spine;
    std::string navMap;
    for (int f = 0; f < kHeadings / kHeadingsPerSmil; ++f) {
      const std::string name = "s" + std::to_string(f) + ".smil";
      manifest +=
          "<item id=\"s" + std::to_string(f) + "\" href=\"" + name + "\" media-type=\"application/smil\"/>\n";
      spine += "<itemref idref=\"s" + std::to_string(f) + "\"/>\n";
      WriteFile(path / name, Smil(f * kHeadingsPerSmil, kHeadingsPerSmil));
    }
    // The number of navPoint elements not yet closed, which is also the depth of the last heading
    // written.
    int open = 0;
    for (int h = 0; h < kHeadings; ++h) {
      const int depth = 1 + h % 3;
      // Closes elements until the new heading's parent is the innermost one open. Depths run 1, 2,
      // 3, 1: heading 1 closes nothing and nests in heading 0, while heading 3 finds three open
      // and closes them all.
      for (; open >= depth; --open) navMap += "</navPoint>\n";
      navMap += "<navPoint playOrder=\"" + std::to_string(h + 1) + "\"><navLabel><text>Heading " +
                std::to_string(h) + "</text></navLabel><content src=\"s" +
                std::to_string(h / kHeadingsPerSmil) + ".smil#p" + std::to_string(h) + "_0\"/>\n";
      open = depth;
    }
    // What stays open depends on the last heading: of 300, heading 299 has depth 3 and leaves
    // three to close.
    for (; open > 0; --open) navMap += "</navPoint>\n";
    WriteFile(path / "book.opf",
              "<package><metadata><dc:Title>Bench</dc:Title></metadata><manifest>\n<item id=\"ncx\" "
              "href=\"book.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n" +
                  manifest + "</manifest><spine>\n" + spine + "</spine></package>\n");
    WriteFile(path / "book.ncx",
              "<ncx><docTitle><text>Bench</text></docTitle><navMap>\n" + navMap + "</navMap></ncx>\n");
    return path;
  }();
  return folder;
}

const std::filesystem::path& Daisy202Book() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = Root() / "daisy202";
    std::filesystem::create_directories(path);
    std::string ncc = "<html><head><meta name=\"dc:title\" content=\"Bench\" /></head>\n<body>\n";
    for (int h = 0; h < kHeadings; ++h) {
      // The levels repeat 1, 2, 3 as the depths of the DAISY 3 book do, so both books have the
      // same outline.
      const int level = 1 + h % 3;
      const std::string name = "s" + std::to_string(h) + ".smil";
      ncc += "<h" + std::to_string(level) + "><a href=\"" + name + "#p" + std::to_string(h) +
             "_0\">Heading " + std::to_string(h) + "</a></h" + std::to_string(level) + ">\n";
      WriteFile(path / name, Smil(h, 1));
    }
    WriteFile(path / "ncc.html", ncc + "</body></html>\n");
    return path;
  }();
  return folder;
}

void OpenBook(benchmark::State& state, const std::filesystem::path& folder, bool firstClips) {
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    VolumeList* list = LoadBook(folder.string());
    // SkipWithError does not leave the loop body, so the lines below must still cope with a null
    // list.
    if (!list || BuildSectionTree(list->head, nullptr) != 1) state.SkipWithError("the book does not open");
    // The first heading with clips, as opening plays it: past a title node without sound.
    SectionNode* node = firstClips && list ? list->head->root->FirstChild() : nullptr;
    while (node && LoadSectionClips(node) == 0) node = node->NextSibling();
    if (firstClips && !node) state.SkipWithError("no first clips");
    // Read before the unload, so that nothing unloading allocates can raise the figure. Each pass
    // overwrites the value, and the counter reports the last one.
    heapPeak = HeapPeakSinceReset();
    UnloadBook();
    ReleaseSupersededBooks();
  }
  state.counters["peak_heap_MB"] = static_cast<double>(heapPeak) / (1024.0 * 1024.0);
}

void BM_OpenToTree(benchmark::State& state) {
  // The argument 3 selects the DAISY 3 book, and other values the DAISY 2.02 book.
  OpenBook(state, state.range(0) == 3 ? Daisy3Book() : Daisy202Book(), false);
}
BENCHMARK(BM_OpenToTree)->ArgName("daisy")->Arg(3)->Arg(202)->Unit(benchmark::kMillisecond);

void BM_OpenToFirstClip(benchmark::State& state) {
  OpenBook(state, state.range(0) == 3 ? Daisy3Book() : Daisy202Book(), true);
}
BENCHMARK(BM_OpenToFirstClip)->ArgName("daisy")->Arg(3)->Arg(202)->Unit(benchmark::kMillisecond);

}  // namespace
