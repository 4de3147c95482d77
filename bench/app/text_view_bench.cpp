// Showing one part of the book's text: a part of 400 paragraphs (the most a part holds) of
// Spanish with emphasis, built into the view's document and laid out, as a phrase in a new
// part is shown; and a phrase moved to within a part already shown.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include <QtWidgets/QApplication>

#include "app/book_text_view.h"
#include "quick_mode.h"
#include "run_benchmarks.h"
#include "temp_folder.h"

namespace {

struct Book {
  TempFolder folder;
  std::shared_ptr<const ContentText> text;
};

// Two parts of as many paragraphs, each paragraph one phrase.
const Book& TwoParts() {
  static const std::unique_ptr<Book> book = [] {
    auto made = std::make_unique<Book>();
    const std::size_t paragraphs = FullOrQuick<std::size_t>(400, 20);
    std::string body;
    for (int part = 0; part < 2; ++part) {
      body += "<h1 id=\"h" + std::to_string(part) + "\">Capítulo</h1>\n";
      for (std::size_t i = 0; i < paragraphs - 1; ++i) {
        body +=
            "<p id=\"p" + std::to_string(part) + "_" + std::to_string(i) +
            "\">El niño cantó una <em>canción</em> en la plaza del pueblo, junto a la fuente, mientras el "
            "sol caía sobre los tejados y las golondrinas volvían a sus nidos.</p>\n";
      }
    }
    const std::string path = made->folder.Write(
        "content.html",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
        "<head><title>t</title></head><body>\n" +
            body + "</body></html>\n");
    made->text = ReadContentText(path, made->folder.Path() + "/");
    return made;
  }();
  return *book;
}

void BM_ShowPhraseInAnotherPart(benchmark::State& state) {
  const Book& book = TwoParts();
  if (!book.text || book.text->PartCount() < 2) {
    state.SkipWithError("the content document did not read as two parts");
    return;
  }
  BookTextView view;
  view.resize(800, 600);
  view.show();
  view.ShowContent(book.text, QString::fromStdString(book.folder.Path() + "/"));
  int part = 0;
  for (auto _ : state) {
    part = 1 - part;
    // The middle of the part: its layout is needed up to there to keep it in view.
    if (!view.ShowPhrase("p" + std::to_string(part) + "_" + std::to_string(book.text->PartEnd(0) / 2),
                         true)) {
      state.SkipWithError("a phrase was not shown");
      return;
    }
  }
  state.counters["blocks"] = static_cast<double>(book.text->PartEnd(0));
}
BENCHMARK(BM_ShowPhraseInAnotherPart)->Unit(benchmark::kMillisecond);

void BM_ShowNextPhraseInThePart(benchmark::State& state) {
  const Book& book = TwoParts();
  BookTextView view;
  view.resize(800, 600);
  view.show();
  view.ShowContent(book.text, QString::fromStdString(book.folder.Path() + "/"));
  const std::uint32_t count = book.text ? book.text->PartEnd(0) - 1 : 0;
  std::uint32_t i = 0;
  for (auto _ : state) {
    if (!view.ShowPhrase("p0_" + std::to_string(i), true)) {
      state.SkipWithError("a phrase was not shown");
      return;
    }
    i = (i + 1) % count;
  }
}
BENCHMARK(BM_ShowNextPhraseInThePart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  return RunBenchmarks(argc, argv);
}
