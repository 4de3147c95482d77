// Building the tree of a generated NCC of 1,000 headings with and without 1,000 page
// targets among them (the cost the pages add), and finding the clip page 900 starts at.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book_loader.h"
#include "book/section_tree.h"
#include "book/smil_fragments.h"
#include "logging/log.h"

namespace {

constexpr int kHeadings = 1000;
constexpr int kSmilFiles = 100;
constexpr int kParsPerHeading = 50;

// Heading i and page i link s(i % 100).smil, where heading i's pars follow each other:
// the par of page i, then kParsPerHeading - 1 more, each with a text and an audio element.
void WriteBook(const std::string& folder, bool withPages) {
  std::ofstream ncc(folder + "/ncc.html", std::ios::binary);
  ncc << "<html><head>\r\n<meta name=\"dc:title\" content=\"Libro de prueba\" />\r\n</head>\r\n<body>\r\n";
  for (int i = 0; i < kHeadings; ++i) {
    const int level = i % 10 == 0 ? 1 : 2;
    ncc << "<h" << level << " id=\"h" << i << "\"><a href=\"s" << (i % kSmilFiles) << ".smil#h" << i
        << "\">Cap&iacute;tulo " << i << "</a></h" << level << ">\r\n";
    if (withPages) {
      ncc << "<span class=\"page-normal\" id=\"n" << i << "\"><a href=\"s" << (i % kSmilFiles) << ".smil#p"
          << i << "\">" << i + 1 << "</a></span>\r\n";
    }
  }
  ncc << "</body></html>\r\n";
  if (!withPages) return;
  for (int file = 0; file < kSmilFiles; ++file) {
    std::ofstream smil(folder + "/s" + std::to_string(file) + ".smil", std::ios::binary);
    smil << "<smil><body>\r\n<seq>\r\n";
    for (int i = file; i < kHeadings; i += kSmilFiles) {
      for (int par = 0; par < kParsPerHeading; ++par) {
        // The first par is the page's, its text the heading's.
        const std::string suffix =
            par == 0 ? std::to_string(i) : std::to_string(i) + "_" + std::to_string(par);
        smil << "<par endsync=\"last\" id=\"" << (par == 0 ? "p" : "q") << suffix << "\">\r\n"
             << "<text src=\"c.html#t" << suffix << "\" id=\"" << (par == 0 ? "h" : "t") << suffix
             << "\"/>\r\n"
             << "<audio src=\"a.mp3\" clip-begin=\"npt=" << par << ".0s\" clip-end=\"npt=" << par + 1
             << ".0s\" id=\"r" << suffix << "\"/>\r\n</par>\r\n";
      }
    }
    smil << "</seq>\r\n</body></smil>\r\n";
  }
}

struct GeneratedBooks {
  GeneratedBooks() {
    SetLogHandler([](LogArea, std::string_view) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-pages-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::filesystem::create_directory(folder + "/pages");
    std::filesystem::create_directory(folder + "/plain");
    WriteBook(folder + "/pages", true);
    WriteBook(folder + "/plain", false);
  }
  ~GeneratedBooks() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

const std::string& BookFolder(bool withPages) {
  static const GeneratedBooks books;
  static const std::string pages = books.folder + "/pages";
  static const std::string plain = books.folder + "/plain";
  return withPages ? pages : plain;
}

// state.range(0): 1 for the NCC with pages, 0 for the same headings alone. The load
// before the tree is not timed.
void BM_BuildTreeWithPages(benchmark::State& state) {
  const std::string& folder = BookFolder(state.range(0) == 1);
  for (auto _ : state) {
    state.PauseTiming();
    VolumeList* list = LoadBook(folder);
    if (!list || !list->head) state.SkipWithError("the NCC did not load");
    state.ResumeTiming();
    if (list && BuildSectionTree(list->head, nullptr) != 1) state.SkipWithError("the tree was not built");
    state.PauseTiming();
    if (list && list->head->pages.size() != (state.range(0) == 1 ? kHeadings : 0u))
      state.SkipWithError("the pages were not all read");
    UnloadBook();
    ReleaseSupersededBooks();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTreeWithPages)->ArgName("pages")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page 900 lies in the ninth of the ten headings its SMIL file holds, 400 clips in.
void BM_ResolvePage900Clip(benchmark::State& state) {
  VolumeList* list = LoadBook(BookFolder(true));
  if (!list || !list->head || BuildSectionTree(list->head, nullptr) != 1) {
    state.SkipWithError("the book did not load");
    return;
  }
  const PageTarget& page = list->head->pages.at(899);
  const std::vector<std::string> fragments{page.fragment};
  for (auto _ : state) {
    const std::vector<std::uint16_t> clips = ResolveFragmentClips(page.smilRef, fragments);
    if (clips.size() != 1 || clips[0] != 8 * kParsPerHeading + 1)
      state.SkipWithError("page 900's clip is wrong");
    benchmark::DoNotOptimize(clips);
  }
  UnloadBook();
  ReleaseSupersededBooks();
}
BENCHMARK(BM_ResolvePage900Clip)->Unit(benchmark::kMicrosecond);

}  // namespace
