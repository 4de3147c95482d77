// Opening a 200 MB zipped book to its tree: the first time (checksum, check, extraction,
// load, tree) and once extracted (checksum, load, tree), also with the extracted folder of a
// book of 100,000 files beside it in the cache, which the cache trim must weigh. The audio is
// random bytes, stored, as MP3 files hardly compress; 100 headings, each with its SMIL file
// and a 2 MB sound.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/section_tree.h"
#include "book/zip_book.h"
#include "logging/log.h"
#include "quick_mode.h"
#include "run_benchmarks.h"
#include "zip_writer.h"

namespace {

const int kHeadings = FullOrQuick(100, 3);
const std::size_t kSoundBytes = FullOrQuick<std::size_t>(2u << 20, 64u << 10);

struct ZippedBook {
  ZippedBook() : folder((std::filesystem::temp_directory_path() / "parlavoz-zip-bench-XXXXXX").string()) {
    // mkdtemp writes the real name over the six X's inside folder's own buffer, so the zip and
    // cache paths built from it further down are right only after this call.
    if (!mkdtemp(folder.data())) std::abort();
    std::string ncc =
        "<html><head>\r\n<meta name=\"dc:title\" content=\"Libro comprimido\" />\r\n</head>\r\n<body>\r\n";
    std::vector<ZipEntry> entries;
    // The fixed seed gives the same audio bytes on each run, so figures from different runs are
    // for the same zip.
    std::mt19937_64 generator(1);
    for (int i = 0; i < kHeadings; ++i) {
      const std::string id = std::to_string(i);
      // The three names must agree: for i = 7, heading h7 links to s7.smil#t7, and the par t7 in
      // that file plays a7.mp3.
      ncc += "<h1 id=\"h" + id + "\"><a href=\"s" + id + ".smil#t" + id + "\">Cap&iacute;tulo " + id +
             "</a></h1>\r\n";
      entries.push_back(
          {"Libro/s" + id + ".smil",
           "<smil><body><seq><par id=\"t" + id + "\"><audio src=\"a" + id +
               ".mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=60s\"/></par></seq></body></smil>\r\n"});
      std::string sound(kSoundBytes, '\0');
      // Eight bytes at a time fill the sound to its end, because 2,097,152 is a multiple of 8;
      // another size could leave up to 7 zero bytes at the tail.
      for (std::size_t at = 0; at + 8 <= sound.size(); at += 8) {
        const std::uint64_t word = generator();
        sound.replace(at, 8, reinterpret_cast<const char*>(&word), 8);
      }
      entries.push_back({"Libro/a" + id + ".mp3", std::move(sound), ZipEntryKind::File, true});
    }
    // Added after the loop because ncc gathers a heading in each round.
    entries.push_back({"Libro/ncc.html", ncc + "</body></html>\r\n"});
    zip = folder + "/libro.zip";
    if (!WriteZip(zip, entries)) std::abort();
    cache = folder + "/cache";
  }
  ~ZippedBook() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // The book's tree, as the navigator builds it before showing it.
  void OpenToTree(benchmark::State& state) const {
    // LoadBook runs only on an opened zip, and a null list short-circuits before its head is read.
    // The two releasing calls at the end run after a failure too, and their time counts in the
    // measurement.
    const ZipBook book = OpenZipBook(zip, cache);
    VolumeList* list = book.outcome == ZipOutcome::Opened ? LoadBook(book.folder) : nullptr;
    if (list == nullptr || BuildSectionTree(list->head, nullptr) != 1)
      state.SkipWithError("the book did not open");
    UnloadBook();
    ReleaseSupersededBooks();
  }

  std::string folder;
  std::string zip;
  std::string cache;
};

// Built on the first call, which both benchmarks make before their timed loop, so writing the zip
// is not measured. They share the one book, and its folder is removed when the program exits.
const ZippedBook& Book() {
  static const ZippedBook book;
  return book;
}

void BM_FirstOpening(benchmark::State& state) {
  const ZippedBook& book = Book();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(book.cache);
    state.ResumeTiming();
    book.OpenToTree(state);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(book.zip)));
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(FullOrQuick(5, 1))->UseRealTime();

void BM_ReusedOpening(benchmark::State& state) {
  const ZippedBook& book = Book();
  book.OpenToTree(state);
  for (auto _ : state) book.OpenToTree(state);
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(book.zip)));
}
BENCHMARK(BM_ReusedOpening)->Unit(benchmark::kMillisecond)->Iterations(FullOrQuick(10, 1))->UseRealTime();

const int kCachedFiles = FullOrQuick(100000, 1000);

void BM_ReusedOpeningBesideManyFiles(benchmark::State& state) {
  const ZippedBook& book = Book();
  book.OpenToTree(state);
  // As an earlier version left it: no count of its bytes written down.
  const std::filesystem::path many = std::filesystem::path(book.cache) / "zip-0000000000000000-1";
  if (!std::filesystem::exists(many)) {
    for (int i = 0; i < kCachedFiles; ++i) {
      const std::filesystem::path file = many / std::to_string(i / 1000) / (std::to_string(i) + ".txt");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << 'x';
    }
  }
  for (auto _ : state) book.OpenToTree(state);
}
BENCHMARK(BM_ReusedOpeningBesideManyFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(FullOrQuick(10, 1))
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  SetLogHandler([](LogArea, std::string_view) {});
  return RunBenchmarks(argc, argv);
}
