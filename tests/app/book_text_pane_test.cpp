// The book's text in the window: each full-text book of the corpus shows its text with the
// phrase heard highlighted, the highlight follows the reading, the view's choice is stored,
// and a pick in the text plays from there.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "app/book_text_pane.h"
#include "app/book_text_view.h"
#include "navigator/book_navigator.h"
#include "tests/app/shell_fixture.h"

namespace {

class BookTextPaneTest : public ShellTest {
 protected:
  BookTextView& View() const { return *window->Text().View(); }
  std::string Corpus(const char* book) const { return std::string(PARLAVOZ_CORPUS_DIR) + "/" + book; }

  // Starts on the book, answering any box its opening shows, and waits for a phrase shown.
  QString StartAndWaitForPhrase(const std::string& folder) {
    ShellOptions options;
    options.startBook = folder;
    AnswerNextMessageBox(QStringLiteral("Aceptar"));
    Start(std::move(options));
    QString shown;
    QObject::connect(&window->Text(), &BookTextPane::PhraseShown, [&shown](const QString& id) { shown = id; });
    WaitUntil([&] { return !shown.isEmpty(); }, 10000);
    return shown;
  }
};

struct CorpusCase {
  const char* book;
  const char* firstWords;  // at the beginning of the first phrase's text
};

class CorpusTextTest : public BookTextPaneTest, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(CorpusTextTest, TheTextIsShownWithTheFirstPhraseHighlighted) {
  const CorpusCase& book = GetParam();
  const QString id = StartAndWaitForPhrase(Corpus(book.book));
  ASSERT_FALSE(id.isEmpty()) << book.book << ": no phrase was shown";
  EXPECT_TRUE(View().isVisible());
  const QString phrase = View().CopyText();
  EXPECT_TRUE(phrase.startsWith(QString::fromUtf8(book.firstWords))) << phrase.toStdString();
  View().grab().save(QDir::temp().filePath(QStringLiteral("parlavoz-text-%1.png").arg(book.book)));
}

INSTANTIATE_TEST_SUITE_P(FullTextBooks, CorpusTextTest,
                         ::testing::Values(CorpusCase{"p1-dontworrybehappy", "Don"},
                                           CorpusCase{"d3-dontworrybehappy", "Don"},
                                           CorpusCase{"atdo-gongitsune-ja", ""},
                                           CorpusCase{"d3-mathml-textonly", ""}),
                         [](const ::testing::TestParamInfo<CorpusCase>& test) {
                           std::string name = test.param.book;
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
