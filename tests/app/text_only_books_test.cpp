// Books of text alone are read aloud by the synthetic voice: they play from their start, P
// goes on to the next phrase, and the reading runs on phrase by phrase by itself.
#include <gtest/gtest.h>

#include <QtCore/QDir>

#include "app/main_dialog_ids.h"
#include "navigator/book_navigator.h"
#include "playback/section_player.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/book_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_files.h"

namespace {

class TextOnlyBookTest : public ShellTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Corpus(const char* book) const { return std::string(PARLAVOZ_CORPUS_DIR) + "/" + book; }
  const SectionPlayer& Sections() const { return window->Controller().Navigator().Sections(); }
};

TEST_P(TextOnlyBookTest, IsReadAloudPhraseByPhrase) {
  ShellOptions options;
  std::string book = Corpus(GetParam());
  if (QDir(QString::fromStdString(book)).entryList({QStringLiteral("*.zip")}, QDir::Files).size() == 1)
    book +=
        "/" + QDir(QString::fromStdString(book)).entryList({QStringLiteral("*.zip")}).front().toStdString();
  options.startBook = book;
  Start(std::move(options));
  ASSERT_TRUE(WaitUntil([&] { return window->Controller().Playback().IsPlaying(); }, 10000)) << GetParam();
  ASSERT_TRUE(Sections().CurrentClipSpoken()) << Field(kClipField).toStdString();
  EXPECT_TRUE(messageBoxes.empty()) << messageBoxes.front().text.toStdString();

  // By itself the reading goes on to the next phrase, and P steps on from there.
  const SectionNode* heading = Sections().CurrentSection();
  const std::uint16_t first = Sections().CurrentClipIndex();
  ASSERT_TRUE(WaitUntil(
      [&] { return Sections().CurrentClipIndex() != first || Sections().CurrentSection() != heading; },
      20000));
  const std::uint16_t reached = Sections().CurrentClipIndex();
  window->Carry(Command::NextClip);
  EXPECT_TRUE(Sections().CurrentClipIndex() == reached + 1 || Sections().CurrentSection() != heading)
      << Field(kClipField).toStdString();
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());

  // The book's time is its phrases' estimated lengths, so that time skips stay inside it.
  ASSERT_TRUE(WaitUntil([&] { return window->Controller().Moves().BookLength() > 10.0; }, 10000))
      << Field(kTimeField).toStdString();
  const double before = window->Controller().Moves().BookTime();
  window->Carry(Command::SkipForward);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying()) << Field(kTimeField).toStdString();
  EXPECT_GT(window->Controller().Moves().BookTime(), before + 5.0) << Field(kTimeField).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, TextOnlyBookTest,
                         ::testing::Values("d3-mathml-textonly", "wipo-treaty-d202-zip"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                           std::string name = test.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace

namespace {

class TextOnlyPagesTest : public ShellTest {};

// A page of a book read by the voice leads to the phrase its SMIL element speaks, not to its
// heading's beginning.
TEST_F(TextOnlyPagesTest, APageLeadsToItsPhrase) {
  ShellOptions options;
  options.startBook = std::string(PARLAVOZ_CORPUS_DIR) + "/d3-mathml-textonly";
  Start(std::move(options));
  ASSERT_TRUE(WaitUntil([&] { return window->Controller().Playback().IsPlaying(); }, 10000));
  window->Carry(Command::NextPage);
  const SectionPlayer& sections = window->Controller().Navigator().Sections();
  EXPECT_TRUE(Field(kPageField).startsWith(QStringLiteral("279"))) << Field(kPageField).toStdString();
  ASSERT_NE(sections.CurrentClip(), nullptr);
  // The page target's par speaks the page number's element.
  EXPECT_EQ(sections.CurrentClip()->text, "MathML_Sample2.xml#ghGen366") << Field(kClipField).toStdString();
}

}  // namespace

namespace {

class MissingRecordingTest : public ShellTest {};

// A full-text book one of whose phrases has lost its recording: the voice reads that phrase
// from the text, and the others play from their recordings.
TEST_F(MissingRecordingTest, ThePhraseWithoutItsSoundIsReadByTheVoice) {
  TempFolder book;
  std::string smil = "<smil><body><seq>\n";
  std::string content = "<html><body><h1 id=\"h\">Uno</h1>\n";
  for (int clip = 1; clip <= 3; ++clip) {
    const std::string id = "t" + std::to_string(clip);
    const std::string audio = clip == 2 ? "falta.wav" : "tono.wav";
    smil += "<par><text src=\"texto.html#" + id + "\"/><audio src=\"" + audio + "\" clip-begin=\"npt=" +
            std::to_string((clip - 1) * 0.3) + "s\" clip-end=\"npt=" + std::to_string(clip * 0.3) + "s\"/></par>\n";
    content += "<p id=\"" + id + "\">Frase " + std::to_string(clip) + ".</p>\n";
  }
  book.Write("s1.smil", smil + "</seq></body></smil>\n");
  book.Write("texto.html", content + "</body></html>\n");
  book.Write("NCC.HTML", NccText("Libro", "Ana Prueba", {{1, "Uno"}}));
  WriteToneWav(book.Path() + "/tono.wav", 1.5);
  ShellOptions options;
  options.startBook = book.Path();
  Start(std::move(options));
  const SectionPlayer& sections = window->Controller().Navigator().Sections();
  ASSERT_TRUE(WaitUntil([&] { return window->Controller().Playback().IsPlaying(); }));
  EXPECT_FALSE(sections.CurrentClipSpoken());
  ASSERT_TRUE(WaitUntil([&] { return sections.CurrentClipIndex() == 2; }, 5000)) << Field(kClipField).toStdString();
  EXPECT_TRUE(sections.CurrentClipSpoken());
  ASSERT_TRUE(WaitUntil([&] { return sections.CurrentClipIndex() == 3; }, 10000)) << Field(kClipField).toStdString();
  EXPECT_FALSE(sections.CurrentClipSpoken());
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  EXPECT_TRUE(messageBoxes.empty());
}

}  // namespace
