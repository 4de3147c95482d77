// A content document of 50,000 sentences (about 10 MB) read into its text, as a DTBook
// (streamed) and as HTML tag soup (parsed whole, then walked), with the peak heap of each,
// libxml2's own allocations counted.
#include <benchmark/benchmark.h>
#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/content_text.h"
#include "heap_counter.h"
#include "quick_mode.h"

namespace {

// The copy, terminator included, comes from CountedMalloc because libxml2 will hand it back to
// CountedFree; a failed allocation is passed on as null.
char* CountedStrdup(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(CountedMalloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// Before any libxml2 allocation, so that each one is counted and released through the counter.
const bool kLibxmlCounted = xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup) == 0;

// A full run makes 10 chapters of 10 sections; a quick one makes a single chapter of 2 sections.
// Keep the count a multiple of the sentences per paragraph, or the last paragraph is left
// unclosed.
const int kSentences = FullOrQuick(50000, 1000);
constexpr int kSentencesPerParagraph = 10;
constexpr int kParagraphsPerSection = 50;
constexpr int kSectionsPerChapter = 10;

const char kSentence[] =
    "This sentence of the benchmark book holds words enough, with a few accents (caf\xC3\xA9, ni\xC3\xB1o) "
    "and <em>some emphasis</em>, to weigh about what a long sentence of a real printed book does.";

// Owns a fresh temporary directory: mkdtemp fills in the X's of the pattern in place, and the path
// keeps a trailing slash so that file names can be appended directly.
struct BenchFolder {
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-content-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern + "/";
  }
  ~BenchFolder() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const std::string& Folder() {
  static const BenchFolder folder;
  return folder.path;
}

// The book as a DTBook (sent in p in level2 in level1, each level with its heading) or as
// HTML (span in p under h1 and h2).
std::string WriteBook(bool dtbook) {
  const std::string path = Folder() + (dtbook ? "book.xml" : "book.html");
  std::string text = dtbook ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dtbook "
                              "xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\"><book><bodymatter>\n"
                            : "<html><head><title>Bench</title></head><body>\n";
  const std::string sentence = dtbook ? "sent" : "span";
  const int perChapter = kSentencesPerParagraph * kParagraphsPerSection * kSectionsPerChapter;
  const int perSection = kSentencesPerParagraph * kParagraphsPerSection;
  for (int s = 0; s < kSentences; ++s) {
    const std::string number = std::to_string(s);
    // Closing tags come before opening ones. Sentence 500 closes one level2 and opens the next;
    // sentence 5000 closes level2 and level1 together, and the else keeps level2 from being closed
    // twice. Sentence 0 has nothing to close.
    if (s % perChapter == 0) {
      if (dtbook && s > 0) text += "</level2></level1>\n";
      text += dtbook ? "<level1 id=\"c" + number + "\"><h1>Chapter " + number + "</h1>\n"
                     : "<h1 id=\"c" + number + "\">Chapter " + number + "</h1>\n";
    } else if (s % perSection == 0 && dtbook) {
      text += "</level2>\n";
    }
    if (s % perSection == 0) {
      text += dtbook ? "<level2><h2>Section " + number + "</h2>\n" : "<h2>Section " + number + "</h2>\n";
    }
    if (s % kSentencesPerParagraph == 0) text += "<p id=\"p" + number + "\">";
    text += "<" + sentence + " id=\"s" + number + "\">" + kSentence + "</" + sentence + "> ";
    // Sentences 9, 19 and so on end a paragraph, so none is open when a section or chapter closes
    // at a multiple of 500.
    if (s % kSentencesPerParagraph == kSentencesPerParagraph - 1) text += "</p>\n";
  }
  // The loop closes a level only when the next begins, so the last two are closed here.
  text += dtbook ? "</level2></level1>\n</bodymatter></book></dtbook>\n" : "</body></html>\n";
  // The temporary stream is flushed and closed at the end of this statement, before the path is
  // handed out for reading.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void BM_ReadContentText(benchmark::State& state) {
  const bool dtbook = state.range(0) == 3;
  // Both files are written on the first call, whichever argument it has, and outside the timed
  // loop; later calls reuse them.
  static const std::string dtbookPath = WriteBook(true);
  static const std::string htmlPath = WriteBook(false);
  const std::string& path = dtbook ? dtbookPath : htmlPath;
  if (!kLibxmlCounted) state.SkipWithError("libxml2's allocations cannot be counted");
  std::size_t heapPeak = 0;
  std::size_t blocks = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    std::shared_ptr<const ContentText> text = ReadContentText(path, Folder());
    // Finding the last sentence's id, s49999 in a full run, shows that the reading reached the end
    // of the book.
    if (!text || !text->RangeOf("s" + std::to_string(kSentences - 1)))
      state.SkipWithError("the book is not read");
    // Overwritten on each pass, so the counter reports the peak of the last iteration.
    heapPeak = HeapPeakSinceReset();
    blocks = text ? text->Blocks().size() : 0;
  }
  state.counters["peak_heap_MB"] = static_cast<double>(heapPeak) / (1024.0 * 1024.0);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_ReadContentText)->ArgName("daisy")->Arg(3)->Arg(202)->Unit(benchmark::kMillisecond);

}  // namespace
