// The voice a book read aloud is heard in: its elements' languages followed, a language
// without a voice told once per book and read by the book's voice, the listener's choice of
// voice stored per language and heard from the next phrase, page numbers said as pages or
// passed over, and the time of ¿Dónde estoy? said to be approximate.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "navigator/book_settings.h"
#include "navigator/reading_voices.h"
#include "playback/section_player.h"
#include "playback/speech_voices.h"
#include "playback/spoken_voices.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"
#include "tests/support/temp_folder.h"

namespace {

// A DAISY 2.02 book in Spanish whose one heading has no audio: each par of its SMIL speaks a
// paragraph, one in English, two in a language no voice speaks, and a page number.
class SpokenBook {
 public:
  SpokenBook() {
    folder.Write("ncc.html",
                 "<html><head><meta name=\"dc:title\" content=\"Voces\"/>"
                 "<meta name=\"dc:language\" content=\"es\"/></head><body>\r\n"
                 "<h1 id=\"h\"><a href=\"a.smil#p1\">Uno</a></h1>\r\n</body></html>\r\n");
    std::string smil = "<smil><body>\n<seq dur=\"0s\">\n";
    for (std::size_t k = 0; k < std::size(kIds); ++k)
      smil +=
          "<par id=\"p" + std::to_string(k + 1) + "\">\n<text src=\"texto.html#" + kIds[k] + "\"/>\n</par>\n";
    folder.Write("a.smil", smil + "</seq>\n</body></smil>\n");
    folder.Write("texto.html",
                 "<html lang=\"es\"><body>\n<p id=\"es\">Hola.</p>\n<p id=\"en\" lang=\"en\">Hello.</p>\n"
                 "<p id=\"zz1\" lang=\"zz\">Zzz.</p>\n<span class=\"page-normal\" id=\"pg\">12</span>\n"
                 "<p id=\"zz2\" lang=\"zz\">Zzz otra.</p>\n</body></html>\n");
  }
  const std::string& Folder() const { return folder.Path(); }
  // The clip of the par that speaks the element, 1-based.
  static std::uint16_t ClipOf(const std::string& id) {
    return static_cast<std::uint16_t>(std::find(std::begin(kIds), std::end(kIds), id) - std::begin(kIds) + 1);
  }

 private:
  static constexpr const char* kIds[] = {"es", "en", "zz1", "pg", "zz2"};
  TempFolder folder;
};

std::string VoiceOf(const char* language) {
  const std::optional<SpeechVoice> voice = VoiceForLanguage(InstalledSpeechVoices(), language);
  return voice ? voice->identifier : std::string();
}

class ReadingVoicesTest : public NavigatorTest {
 protected:
  void SetUp() override {
    if (InstalledSpeechVoices().empty()) GTEST_SKIP() << "eSpeak NG lists no voice";
    ASSERT_FALSE(VoiceOf("es").empty());
    ASSERT_FALSE(VoiceOf("en").empty());
    ASSERT_TRUE(VoiceOf("zz").empty());
    Open();
  }
  void Open() {
    ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
    if (Sections().ClipCount() == 0) {
      ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
    }
    ASSERT_EQ(Sections().ClipCount(), 5);
  }
  SectionPlayer& Sections() { return navigator->Sections(); }
  // The voice and the text the element's clip is opened with.
  std::pair<std::string, std::string> Heard(const std::string& id) {
    EXPECT_EQ(Sections().SelectClip(SpokenBook::ClipOf(id)), S_OK);
    return {Sections().SpokenVoice(), Sections().SpeechText()};
  }

  SpokenBook book;
};

TEST_F(ReadingVoicesTest, EachTextIsReadInItsLanguageAndALanguageWithoutAVoiceIsToldOncePerBook) {
  const std::string spanish = VoiceOf("es");
  const std::string name = VoiceForLanguage(InstalledSpeechVoices(), "es")->name;
  const struct {
    const char* id;
    std::string voice;
    const char* text;
  } cases[] = {
      {"es", spanish, "Hola."},      {"en", VoiceOf("en"), "Hello."}, {"zz1", spanish, "Zzz."},
      {"zz2", spanish, "Zzz otra."}, {"zz1", spanish, "Zzz."},        {"pg", spanish, "Página 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Heard(c.id), std::make_pair(c.voice, std::string(c.text)));
  }
  const std::vector<std::string> told = {"No hay voz para el idioma «zz»; se lee con la voz «" + name + "»."};
  EXPECT_EQ(view.laterTexts, told);
  EXPECT_TRUE(view.laterMessages.empty());

  // The same book opened again in the same run is not told again; the next run tells it once more.
  Open();
  EXPECT_EQ(Heard("zz1").first, spanish);
  EXPECT_EQ(view.laterTexts, told);
  Restart();
  Open();
  EXPECT_EQ(Heard("zz2").first, spanish);
  EXPECT_EQ(view.laterTexts, (std::vector<std::string>{told[0], told[0]}));
}

TEST_F(ReadingVoicesTest, AVoiceChosenIsStoredForTheBooksLanguageAndReadsFromTheNextPhrase) {
  const std::vector<SpeechVoice> choices = controller->Voices().Choices();
  ASSERT_GE(choices.size(), 1u);
  // Only voices that speak Spanish are offered, the one reading now checked.
  for (const SpeechVoice& voice : choices) {
    SCOPED_TRACE(voice.identifier);
    EXPECT_FALSE(VoicesSpeaking({voice}, "es").empty());
  }
  ASSERT_TRUE(controller->Voices().ChoiceInUse().has_value());
  EXPECT_EQ(choices[*controller->Voices().ChoiceInUse()].identifier, VoiceOf("es"));
  EXPECT_LT(choices.size(), InstalledSpeechVoices().size());

  // Any voice may be chosen: one listed last, unlike the voice found for Spanish.
  const std::size_t chosen = choices.size() - 1;
  controller->Voices().OnChooseVoice(chosen);
  EXPECT_EQ(StoredString(kVoicesKey, "es"), choices[chosen].identifier);
  EXPECT_EQ(controller->Voices().ChoiceInUse(), chosen);
  EXPECT_EQ(Heard("es").first, choices[chosen].identifier);
  // The element in English keeps its own voice; a language without one now gets the choice.
  EXPECT_EQ(Heard("en").first, VoiceOf("en"));
  EXPECT_EQ(Heard("zz1").first, choices[chosen].identifier);

  // A new run reads the stored choice; a choice of a voice no longer installed counts as none.
  Restart();
  Open();
  EXPECT_EQ(Heard("es").first, choices[chosen].identifier);
  StoreString(kVoicesKey, "es", "gone/voice");
  Restart();
  Open();
  EXPECT_EQ(Heard("es").first, VoiceOf("es"));
  // A choice out of the list stores nothing.
  controller->Voices().OnChooseVoice(choices.size());
  EXPECT_EQ(StoredString(kVoicesKey, "es"), "gone/voice");
}

TEST_F(ReadingVoicesTest, PageNumbersCanBePassedOverAndTheChoiceIsKept) {
  EXPECT_TRUE(controller->Voices().SpeaksPageNumbers());
  EXPECT_EQ(StoredNumber(kProgramKey, kSpeakPageNumbersValue), std::nullopt);
  controller->Voices().OnToggleSpeakPageNumbers();
  EXPECT_FALSE(controller->Voices().SpeaksPageNumbers());
  EXPECT_EQ(StoredNumber(kProgramKey, kSpeakPageNumbersValue), 0u);

  // Passed over, the page number is not given to the voice, and its clip ends at once.
  EXPECT_EQ(Heard("zz1").second, "Zzz.");
  EXPECT_EQ(Heard("pg").second, "Zzz.");
  // Read on from the phrase before, the reading goes from it to the phrase after.
  ASSERT_EQ(Sections().SelectClip(SpokenBook::ClipOf("zz1")), S_OK);
  controller->Playback().OnPlayPause();
  ASSERT_TRUE(controller->Playback().IsPlaying());
  EXPECT_TRUE(RunMainContextUntil(
      [this] { return Sections().CurrentClipIndex() == SpokenBook::ClipOf("zz2"); }, 10.0));

  Restart();
  Open();
  EXPECT_FALSE(controller->Voices().SpeaksPageNumbers());
  EXPECT_EQ(Heard("es").second, "Hola.");
  EXPECT_EQ(Heard("pg").second, "Hola.");
  controller->Voices().OnToggleSpeakPageNumbers();
  EXPECT_EQ(StoredNumber(kProgramKey, kSpeakPageNumbersValue), 1u);
  EXPECT_EQ(Heard("pg").second, "Página 12");
}

TEST_F(ReadingVoicesTest, WhereAmISaysTheTimeOfATextIsApproximate) {
  ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return view.timeText.find(" de ") != std::string::npos; }, 10.0));
  ASSERT_TRUE(Sections().CurrentClipSpoken());
  controller->Playback().OnPlayPause();
  ASSERT_EQ(Sections().SelectClip(1), S_OK);
  Said();
  controller->OnWhereAmI();
  EXPECT_EQ(Said(),
            std::vector<std::string>{"Voces. Uno, nivel 1. Párrafo 1 de 5. Minuto 1 de 1 (aproximado). "
                                     "Sin marcadores"});
}

}  // namespace
