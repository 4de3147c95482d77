/*
 * Checks how a language tag is turned into a speech voice, first against a small fixed list and
 * then against the voices the installed eSpeak reports. VoiceForLanguage picks one voice for one
 * tag, VoiceForLanguages tries several tags in turn, and VoicesSpeaking returns every match. The
 * fixed list makes priorities and ties predictable, while the installed list shows that the same
 * choices hold on real data.
 */
#include "playback/speech_voices.h"

#include <gtest/gtest.h>

#include "playback/speech_synthesizer.h"

namespace {

struct VoiceCase {
  const char* tag;
  const char* identifier;  // "" when no voice speaks the language
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VoiceCase. Failures then show the tag.
void PrintTo(const VoiceCase& voiceCase, std::ostream* out) {
  *out << voiceCase.tag;
}

// A list shaped like eSpeak's: several voices per language, preferred by priority, a
// dialect that also lists its primary language.
const std::vector<SpeechVoice>& ListedVoices() {
  // The order is part of the test data: VoicesSpeaking must keep it, and both Portuguese voices
  // list "pt" at 5, where the earlier one is expected.
  static const std::vector<SpeechVoice> voices = {
      {"Spanish (Latin America)", "roa/es-419", {{"es-419", 5}, {"es-mx", 6}, {"es", 6}}},
      {"Spanish (Spain)", "roa/es", {{"es", 5}}},
      {"English (Lancaster)", "gmw/en-GB-x-gbclan", {{"en-gb-x-gbclan", 5}, {"en-gb", 3}, {"en", 5}}},
      {"English (Great Britain)", "gmw/en", {{"en-gb", 2}, {"en", 2}}},
      {"English (America)", "gmw/en-US", {{"en-us", 2}, {"en", 3}}},
      {"Portuguese (Portugal)", "roa/pt", {{"pt", 5}}},
      {"Portuguese (Brazil)", "roa/pt-BR", {{"pt-br", 5}, {"pt", 5}}},
  };
  return voices;
}

class ListedVoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(ListedVoiceTest, ChoosesTheTagThenItsPrimaryLanguageByPriority) {
  const std::optional<SpeechVoice> voice = VoiceForLanguage(ListedVoices(), GetParam().tag);
  EXPECT_EQ(voice ? voice->identifier : std::string(), GetParam().identifier);
}

// The lower number wins: for "es", roa/es at 5 beats roa/es-419 at 6. "es-MX" is listed itself and
// goes to roa/es-419, while "en-AU" is not and falls back to "en", where gmw/en has the lowest
// number, 2. "e" must not match as a prefix.
INSTANTIATE_TEST_SUITE_P(Tags, ListedVoiceTest,
                         ::testing::Values(VoiceCase{"es", "roa/es"}, VoiceCase{"es-ES", "roa/es"},
                                           VoiceCase{"es-MX", "roa/es-419"},
                                           VoiceCase{"es_419", "roa/es-419"}, VoiceCase{"EN-gb", "gmw/en"},
                                           VoiceCase{"en-AU", "gmw/en"}, VoiceCase{"en", "gmw/en"},
                                           VoiceCase{"pt", "roa/pt"}, VoiceCase{"xx", ""},
                                           VoiceCase{"xx-ES", ""}, VoiceCase{"", ""}, VoiceCase{"-es", ""},
                                           VoiceCase{"e", ""}),
                         [](const auto& testCase) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and no empty one: "es-MX" becomes "esxMX" and "" becomes
                           // "Empty".
                           std::string name = *testCase.param.tag != '\0' ? testCase.param.tag : "Empty";
                           for (char& c : name) {
                             if (c == '-' || c == '_') c = 'x';
                           }
                           return name;
                         });

TEST(VoiceForLanguagesTest, TakesTheFirstLanguageThatHasAVoice) {
  // The element's language, else the book's, else the interface's.
  EXPECT_EQ(VoiceForLanguages(ListedVoices(), {"pt-BR", "es", "en"})->identifier, "roa/pt-BR");
  // "es-AR" has no entry of its own, yet its fallback to "es" comes before "en" is tried.
  EXPECT_EQ(VoiceForLanguages(ListedVoices(), {"", "xx", "es-AR", "en"})->identifier, "roa/es");
  EXPECT_FALSE(VoiceForLanguages(ListedVoices(), {"xx", "yy"}).has_value());
  EXPECT_FALSE(VoiceForLanguages(ListedVoices(), {}).has_value());
}

class InstalledVoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(InstalledVoiceTest, ChoosesEspeaksVoiceForTheLanguage) {
  const std::vector<SpeechVoice> voices = SpeechSynthesizer::Instance().Voices();
  // Stops here when the eSpeak data is not found, before each tag fails for that same reason.
  ASSERT_GT(voices.size(), 50u) << "espeak-ng-data lists over a hundred voices";
  const std::optional<SpeechVoice> voice = VoiceForLanguage(voices, GetParam().tag);
  EXPECT_EQ(voice ? voice->identifier : std::string(), GetParam().identifier);
  if (voice) {
    EXPECT_FALSE(voice->name.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, InstalledVoiceTest,
                         ::testing::Values(VoiceCase{"es", "roa/es"}, VoiceCase{"es-ES", "roa/es"},
                                           VoiceCase{"en-GB", "gmw/en"}, VoiceCase{"xx", ""}),
                         [](const auto& testCase) {
                           // No tag in this list is empty, so there is no substitute name; an
                           // empty tag added here would need one.
                           std::string name = testCase.param.tag;
                           for (char& c : name) {
                             if (c == '-') c = 'x';
                           }
                           return name;
                         });

// The Voz menu's list: every voice of the language, whatever its region, in the list's order.
TEST(VoicesSpeakingTest, EveryVoiceOfThePrimaryLanguage) {
  // Priorities play no part here: for "en_US" the Lancaster voice stays first although its "en" is
  // 5. Comparing whole vectors checks the order as well as the members.
  const struct {
    const char* tag;
    std::vector<std::string> identifiers;
  } cases[] = {
      {"es", {"roa/es-419", "roa/es"}},
      {"ES-mx", {"roa/es-419", "roa/es"}},
      {"en_US", {"gmw/en-GB-x-gbclan", "gmw/en", "gmw/en-US"}},
      {"pt-BR", {"roa/pt", "roa/pt-BR"}},
      {"e", {}},
      {"zz", {}},
      {"", {}},
      {"-es", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<std::string> identifiers;
    for (const SpeechVoice& voice : VoicesSpeaking(ListedVoices(), c.tag))
      identifiers.push_back(voice.identifier);
    EXPECT_EQ(identifiers, c.identifiers);
  }
}

}  // namespace
