// The book's text in the window: each full-text book of the corpus shows its text with the
// phrase heard highlighted, the highlight follows the reading, the view's choice is stored,
// and a pick in the text plays from there.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "app/book_text_pane.h"
#include "app/book_text_view.h"
#include "app/main_dialog_ids.h"
#include "navigator/book_navigator.h"
#include "playback/section_player.h"
#include "tests/app/shell_fixture.h"
#include "settings/registry_store.h"
#include "tests/app/shown_notices.h"
#include "tests/support/book_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_files.h"

namespace {

// Runs the window on small books made here and on corpus books, and checks the text view against
// the reading. TextBook links each clip to one sentence id; the pane reports the id it highlights
// through PhraseShown, and the tests compare those ids, the view's cursor and the status fields.
// The sound really plays, so results are awaited with WaitUntil, and tests that need a still
// position pause first. A signal sent during Start comes before the listeners connect, so the
// first phrase is looked for in the view itself where it matters. The clip length keeps the book
// under a second.
constexpr double kClipSeconds = 0.15;

// Two headings of three clips, each clip a sentence of content.html with the id t<heading>_<clip>.
class TextBook {
 public:
  // Each heading gets a SMIL file of its own, while all six sentences share content.html and all
  // six clips share tone.wav.
  TextBook() {
    std::string content = "<html><body>\n";
    for (int heading = 1; heading <= 2; ++heading) {
      std::string smil = "<smil><body><seq>\n";
      // No clip links to the heading's own id, so the ids to expect from PhraseShown are those of
      // the sentences alone.
      content += "<h1 id=\"h" + std::to_string(heading) + "\">Capítulo " + std::to_string(heading) + "</h1>\n";
      for (int clip = 1; clip <= 3; ++clip) {
        const std::string id = "t" + std::to_string(heading) + "_" + std::to_string(clip);
        // Clips follow each other without gaps across both headings: heading 2, clip 1 begins at
        // (3 + 1 - 1) * 0.15 = 0.45 s, and the last one ends at 0.9 s.
        const double begin = ((heading - 1) * 3 + clip - 1) * kClipSeconds;
        smil += "<par id=\"p" + std::to_string(clip) + "\"><text src=\"content.html#" + id +
                "\"/><audio src=\"tone.wav\" clip-begin=\"npt=" + std::to_string(begin) +
                "s\" clip-end=\"npt=" + std::to_string(begin + kClipSeconds) + "s\"/></par>\n";
        // The extra words go into t2_2 alone, so a search for them has a single right answer.
        content += "<p id=\"" + id + "\">Frase " + std::to_string(clip) + " del capítulo " +
                   std::to_string(heading) + (heading == 2 && clip == 2 ? ", la canción" : "") + ".</p>\n";
      }
      folder.Write(SmilName(heading), smil + "</seq></body></smil>\n");
    }
    folder.Write("content.html", content + "</body></html>\n");
    folder.Write("NCC.HTML", NccText("Libro con texto", "Ana Prueba", {{1, "Capítulo 1"}, {1, "Capítulo 2"}}));
    // 1.4 s of sound for 0.9 s of clips: the last clip ends by its own clip-end, not because the
    // file runs out.
    WriteToneWav(folder.Path() + "/tone.wav", 6 * kClipSeconds + 0.5);
  }
  const std::string& Folder() const { return folder.Path(); }

 private:
  TempFolder folder;
};

class BookTextPaneTest : public ShellTest {
 protected:
  // Dereferences the window and its view, so a test must have started the window before calling
  // it.
  BookTextView& View() const { return *window->Text().View(); }
  std::string Corpus(const char* book) const { return std::string(PARLAVOZ_CORPUS_DIR) + "/" + book; }

  // Starts on the book and waits for a phrase shown.
  QString StartAndWaitForPhrase(const std::string& folder) {
    ShellOptions options;
    options.startBook = folder;
    Start(std::move(options));
    QString shown;
    QObject listening;
    QObject::connect(&window->Text(), &BookTextPane::PhraseShown, &listening,
                     [&shown](const QString& id) { shown = id; });
    // When the wait runs out the result is an empty id and no failure is recorded; a test that
    // depends on the phrase has to check for it.
    WaitUntil([&] { return !shown.isEmpty(); }, 10000);
    return shown;
  }
};

TEST_F(BookTextPaneTest, TheHighlightFollowsTheReadingPhraseByPhraseToTheEnd) {
  TextBook book;
  QStringList shown;
  ShellOptions options;
  options.startBook = book.Folder();
  Start(std::move(options));
  QObject listening;
  QObject::connect(&window->Text(), &BookTextPane::PhraseShown, &listening, [&shown](const QString& id) {
    // A phrase reported twice in a row counts once. This also covers the first phrase, which may
    // be added by hand below and then still arrive as a signal.
    if (shown.isEmpty() || shown.back() != id) shown << id;
  });
  // The first phrase may have been shown inside the start.
  if (View().CopyText() == QStringLiteral("Frase 1 del capítulo 1.")) shown << QStringLiteral("t1_1");
  ASSERT_TRUE(WaitUntil([&] { return shown.size() >= 6; }, 10000)) << shown.join(u' ').toStdString();
  EXPECT_EQ(shown, (QStringList{"t1_1", "t1_2", "t1_3", "t2_1", "t2_2", "t2_3"}));
  EXPECT_TRUE(View().isVisible());
}

TEST_F(BookTextPaneTest, TheViewsChoiceIsStoredForTheUserAndASearchFindsAndPlays) {
  TextBook book;
  StartAndWaitForPhrase(book.Folder());
  ASSERT_TRUE(View().isVisible());
  window->Carry(Command::ShowText);
  EXPECT_FALSE(View().isVisible());
  // Starts at 1, so the 0 expected after the call must have come from the read.
  std::uint32_t stored = 1;
  RegGetDword(HKEY_CURRENT_USER, "Software\\Parlavoz", "Text Shown", &stored, 1);
  EXPECT_EQ(stored, 0u);
  EXPECT_TRUE(ShownTexts(NoticesOf(*window)).contains(QStringLiteral("Texto oculto")));

  // Found without regard to accents or case; the view comes back to show it.
  window->Carry(Command::PlayPause);
  // Typed in capitals and without the accent, yet the selection must be the word as the book
  // writes it.
  window->Text().Find(QStringLiteral("CANCION"), true);
  ASSERT_TRUE(WaitUntil([&] { return View().textCursor().selectedText() == QStringLiteral("canción"); }))
      << View().textCursor().selectedText().toStdString();
  EXPECT_TRUE(View().isVisible());
  EXPECT_TRUE(WaitUntil([&] {
    return ShownTexts(NoticesOf(*window))
        .contains(QStringLiteral("Encontrado en «Frase 2 del capítulo 2, la canción.», título «Capítulo 2»"));
  })) << ShownTexts(NoticesOf(*window)).join(u'|').toStdString();
  window->Text().Find(QStringLiteral("ninguna parte"), true);
  EXPECT_TRUE(WaitUntil(
      [&] { return ShownTexts(NoticesOf(*window)).contains(QStringLiteral("No se encuentra «ninguna parte»")); }));

  // Enter in the text plays from the found phrase: the second clip of the second heading.
  View().setFocus();
  // The failed search must have left the cursor on the earlier find, since Enter plays from the
  // cursor: t2_2 gives the title Capítulo 2 and a clip field beginning "2 de 3".
  QTest::keyClick(&View(), Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return window->Controller().Playback().IsPlaying(); }));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 2"));
  EXPECT_TRUE(Field(kClipField).startsWith(QStringLiteral("2 de 3"))) << Field(kClipField).toStdString();
}

TEST_F(BookTextPaneTest, AContentFileThatCannotBeReadLeavesTheSoundAndIsToldOnce) {
  TextBook book;
  QFile::remove(QString::fromStdString(book.Folder() + "/content.html"));
  // A folder under the file's name cannot be read as a file whatever rights the test runs with.
  // The file has to go first, or mkdir would fail on the taken name.
  QDir().mkdir(QString::fromStdString(book.Folder() + "/content.html"));
  ShellOptions options;
  options.startBook = book.Folder();
  Start(std::move(options));
  const QString told = QStringLiteral("No se puede mostrar el texto de este libro");
  EXPECT_TRUE(WaitUntil([&] { return ShownTexts(NoticesOf(*window)).contains(told); }));
  window->Carry(Command::NextClip);
  window->Carry(Command::NextClip);
  // The two moves give the pane fresh occasions to repeat the notice; the pause lets a late one
  // arrive before they are counted.
  Settle(200);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  EXPECT_EQ(ShownTexts(NoticesOf(*window)).count(told), 1);
  EXPECT_TRUE(View().toPlainText().isEmpty());
}

TEST_F(BookTextPaneTest, HiddenTheTextIsNotReadUntilItIsShown) {
  TextBook book;
  // Stored before the start, so that the window comes up with the text already hidden.
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, "Software\\Parlavoz", "Text Shown", 0), 1);
  ShellOptions options;
  options.startBook = book.Folder();
  Start(std::move(options));
  // Nothing signals that a text was not read, so the test allows some time and then looks for an
  // empty view.
  Settle(300);
  EXPECT_FALSE(View().isVisible());
  EXPECT_TRUE(View().toPlainText().isEmpty());
  window->Carry(Command::ShowText);
  EXPECT_TRUE(WaitUntil([&] { return View().isVisible() && View().CopyText().startsWith(QStringLiteral("Frase")); }));
}

TEST_F(BookTextPaneTest, CopyTakesThePhraseWhenNothingIsSelected) {
  TextBook book;
  StartAndWaitForPhrase(book.Folder());
  window->Carry(Command::PlayPause);
  QTextCursor cursor = View().textCursor();
  cursor.clearSelection();
  // textCursor() hands out a copy: the cleared selection counts only once it is set back.
  View().setTextCursor(cursor);
  window->Carry(Command::CopyText);
  // Where the pause fell depends on timing, so only the beginning of the copied text is checked.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Frase "))
              || QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Capítulo")))
      << QGuiApplication::clipboard()->text().toStdString();
}

struct CorpusCase {
  const char* book;
  const char* firstWords;  // at the beginning of the first phrase's text
};

class CorpusTextTest : public BookTextPaneTest, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(CorpusTextTest, TheTextIsShownAndTheHighlightFollowsTheFirstHeadingPhraseByPhrase) {
  const CorpusCase& book = GetParam();
  QString last;
  QObject listening;
  ShellOptions options;
  options.startBook = Corpus(book.book);
  Start(std::move(options));
  // Connected after the start, so the first phrase may be missed here; the check below asks the
  // view for it instead.
  QObject::connect(&window->Text(), &BookTextPane::PhraseShown, &listening,
                   [&last](const QString& id) { last = id; });
  ASSERT_TRUE(WaitUntil([&] { return View().isVisible() && !View().CopyText().isEmpty(); }, 10000))
      << book.book << ": no phrase was shown";
  EXPECT_TRUE(View().CopyText().startsWith(QString::fromUtf8(book.firstWords))) << View().CopyText().toStdString();
  // Leaves one picture per book in the system's temporary folder; no check depends on it.
  View().grab().save(QDir::temp().filePath(QStringLiteral("parlavoz-text-%1.png").arg(book.book)));

  // P by P to the end of the heading: each clip's own element is the one highlighted.
  window->Carry(Command::PlayPause);
  // A reference to the live player: index, count and section are asked again on each pass because
  // NextClip moves them.
  const SectionPlayer& sections = window->Controller().Navigator().Sections();
  const SectionNode* heading = sections.CurrentSection();
  while (sections.CurrentClipIndex() < sections.ClipCount()) {
    window->Carry(Command::NextClip);
    // The move may have crossed into the next heading, where the walk ends.
    if (sections.CurrentSection() != heading) break;
    const std::string& link = sections.CurrentClip()->text;
    // A clip without a text link names no element to highlight, so there is nothing to wait for.
    if (link.empty()) continue;
    // "content.html#t1_2" gives "t1_2". A link without "#" is kept whole, because npos + 1 wraps
    // to 0.
    const QString id = QString::fromStdString(link.substr(link.find('#') + 1));
    EXPECT_TRUE(WaitUntil([&] { return last == id; })) << book.book << " clip " << sections.CurrentClipIndex()
                                                        << ": " << id.toStdString() << " not highlighted";
  }
}

INSTANTIATE_TEST_SUITE_P(FullTextBooks, CorpusTextTest,
                         ::testing::Values(CorpusCase{"p1-dontworrybehappy", "Don"},
                                           CorpusCase{"d3-dontworrybehappy", "Don"},
                                           CorpusCase{"atdo-gongitsune-ja", ""},
                                           CorpusCase{"d3-mathml-textonly", ""}),
                         [](const ::testing::TestParamInfo<CorpusCase>& test) {
                           // GoogleTest takes only letters, digits and underscores in these names:
                           // "d3-mathml-textonly" becomes "d3_mathml_textonly".
                           std::string name = test.param.book;
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

}  // namespace

namespace {

TEST_F(BookTextPaneTest, PausedTheWordKeysMoveInTheTextPlayingTheySkip) {
  TextBook book;
  StartAndWaitForPhrase(book.Folder());
  window->Carry(Command::PlayPause);
  Focus(&View());
  QTextCursor caret = View().textCursor();
  // The highlight is a selection; setting the position drops it and puts the caret at the phrase's
  // start, so the word move is measured from a known place.
  caret.setPosition(caret.selectionStart());
  View().setTextCursor(caret);
  const int before = View().textCursor().position();
  const QString clip = Field(kClipField);
  QTest::keyClick(&View(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_GT(View().textCursor().position(), before);
  // The caret moved but the clip did not: while paused, the key belongs to the text and leaves the
  // reading where it was.
  EXPECT_EQ(Field(kClipField), clip);

  window->Carry(Command::PlayPause);
  // Read before the key is pressed, and used only in the failure message.
  const double time = window->Controller().Moves().BookTime();
  QTest::keyClick(&View(), Qt::Key_Right, Qt::ControlModifier);
  // The book is shorter than the skip: it ends, stopped.
  EXPECT_TRUE(WaitUntil([&] { return !window->Controller().Playback().IsPlaying(); }))
      << "from " << time << " s the skip did not reach the end";
}

}  // namespace
