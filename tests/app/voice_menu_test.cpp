// Reproducir → Voz on the real window: built afresh each time it opens from the voices that
// speak the book's language (all of them for a book in none), the one reading checked, a choice
// stored for the language and checked from then on; and the check item that says page numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "navigator/book_settings.h"
#include "navigator/reading_voices.h"
#include "playback/speech_voices.h"
#include "playback/spoken_voices.h"
#include "settings/registry_store.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// A DAISY 2.02 book in the language whose one heading is a paragraph read by the voice.
void WriteTextBook(const TempFolder& folder, const std::string& language) {
  folder.Write("ncc.html",
               "<html><head><meta name=\"dc:title\" content=\"Voz\"/><meta name=\"dc:language\" "
               "content=\"" +
                   language +
                   "\"/></head><body>\r\n"
                   "<h1 id=\"h\"><a href=\"a.smil#p1\">Uno</a></h1>\r\n</body></html>\r\n");
  folder.Write("a.smil",
               "<smil><body>\n<seq dur=\"0s\">\n<par id=\"p1\">\n<text src=\"texto.html#a\"/>\n"
               "</par>\n</seq>\n</body></smil>\n");
  folder.Write("texto.html", "<html><body><p id=\"a\">Hola.</p></body></html>\n");
}

class VoiceMenuTest : public ShellTest {
 protected:
  void SetUp() override {
    if (InstalledSpeechVoices().empty()) GTEST_SKIP() << "eSpeak NG lists no voice";
  }
  QMenu* PlayMenu() const { return window->menuBar()->actions().at(1)->menu(); }
  QAction* PlayItem(const QString& text) const {
    for (QAction* action : PlayMenu()->actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  QList<QAction*> OpenedVoices() const {
    QAction* voz = PlayItem(QStringLiteral("Vo&z"));
    if (voz == nullptr || voz->menu() == nullptr) return {};
    emit voz->menu()->aboutToShow();
    return voz->menu()->actions();
  }
  // The names of the items, and the one checked (empty for none).
  static std::pair<std::vector<std::string>, std::string> Shown(const QList<QAction*>& items) {
    std::pair<std::vector<std::string>, std::string> shown;
    for (QAction* item : items) {
      shown.first.push_back(item->text().toStdString());
      EXPECT_TRUE(item->isCheckable());
      if (item->isChecked()) {
        EXPECT_TRUE(shown.second.empty()) << "two voices checked";
        shown.second = item->text().toStdString();
      }
    }
    return shown;
  }
  static std::uint32_t ProgramNumber(const char* name) {
    std::uint32_t value = 2;
    RegGetDword(HKEY_CURRENT_USER, kProgramKey, name, &value, 2);
    return value;
  }
  static std::vector<std::string> NamesOf(const std::vector<SpeechVoice>& voices) {
    std::vector<std::string> names;
    for (const SpeechVoice& voice : voices) names.push_back(voice.name);
    return names;
  }
};

TEST_F(VoiceMenuTest, TheVoicesOfTheBooksLanguageWithTheOneReadingCheckedAndAChoiceKept) {
  TempFolder folder;
  WriteTextBook(folder, "es-ES");
  StartWithBook(folder.Path());
  // The submenu comes after Velocidad, the page numbers' item after it.
  const QList<QAction*> play = PlayMenu()->actions();
  const auto at = [&play](const QString& text) {
    return std::find_if(play.begin(), play.end(), [&text](QAction* a) { return a->text() == text; }) -
           play.begin();
  };
  EXPECT_EQ(at(QStringLiteral("Vo&z")), at(QStringLiteral("Ve&locidad")) + 1);
  EXPECT_EQ(at(QStringLiteral("Decir los números de &página")), at(QStringLiteral("Vo&z")) + 1);

  const std::vector<SpeechVoice> spanish = VoicesSpeaking(InstalledSpeechVoices(), "es");
  ASSERT_GE(spanish.size(), 2u);
  const std::string reading = VoiceForLanguage(InstalledSpeechVoices(), "es-ES")->name;
  EXPECT_EQ(Shown(OpenedVoices()), std::make_pair(NamesOf(spanish), reading));

  // Chosen, a voice is stored for the book's language, reads it, and is the one checked; the menu
  // opened again is built afresh, not added to.
  const std::size_t other = spanish.front().name == reading ? 1 : 0;
  OpenedVoices().at(static_cast<qsizetype>(other))->trigger();
  EXPECT_EQ(ReadStoredText(kVoicesKey, "es-es"), spanish[other].identifier);
  EXPECT_EQ(Shown(OpenedVoices()), std::make_pair(NamesOf(spanish), spanish[other].name));
  ASSERT_EQ(window->Controller().Navigator().Sections().SelectClip(1), S_OK);
  EXPECT_EQ(window->Controller().Navigator().Sections().SpokenVoice(), spanish[other].identifier);
}

TEST_F(VoiceMenuTest, ABookInALanguageWithoutAVoiceOffersThemAllAndIsToldOfOnce) {
  TempFolder folder;
  WriteTextBook(folder, "zz");
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  StartWithBook(folder.Path());
  const auto [names, checked] = Shown(OpenedVoices());
  const std::size_t listed = std::min<std::size_t>(InstalledSpeechVoices().size(), kMostVoiceItems);
  EXPECT_EQ(names.size(), listed);
  EXPECT_FALSE(checked.empty());
  ASSERT_TRUE(WaitUntil([this] { return !messageBoxes.empty(); }));
  Settle();
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_TRUE(
      messageBoxes[0].text.startsWith(QStringLiteral("No hay voz para el idioma «zz»; se lee con la voz «")))
      << messageBoxes[0].text.toStdString();
}

TEST_F(VoiceMenuTest, PageNumbersItemShowsAndTogglesTheStoredChoice) {
  ShellBook book("Libro", {{1, "Uno", 2}});
  StartWithBook(book.Folder());
  QAction* pages = PlayItem(QStringLiteral("Decir los números de &página"));
  ASSERT_NE(pages, nullptr);
  emit PlayMenu()->aboutToShow();
  EXPECT_TRUE(pages->isCheckable());
  EXPECT_TRUE(pages->isChecked());
  pages->trigger();
  emit PlayMenu()->aboutToShow();
  EXPECT_FALSE(pages->isChecked());
  EXPECT_EQ(ProgramNumber(kSpeakPageNumbersValue), 0u);
  pages->trigger();
  emit PlayMenu()->aboutToShow();
  EXPECT_TRUE(pages->isChecked());
  EXPECT_EQ(ProgramNumber(kSpeakPageNumbersValue), 1u);
}

}  // namespace
