/*
 * Keeps two choices of the listener in the registry and passes them to the player: a voice for
 * each language, and whether page numbers are said. The page flag is read once, at construction,
 * and then held here; voices are not held, and the player gets StoredVoice to look them up. A
 * change is written to the store first and then made known to the player, even when the write
 * failed.
 */
#include "navigator/reading_voices.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "navigator/book_settings.h"
#include "navigator/spoken_texts.h"
#include "playback/spoken_voices.h"
#include "settings/registry_store.h"

namespace {

std::string ValueNameOf(std::string language) {
  // The characters go through unsigned char because tolower is undefined for negative values.
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return language;
}

std::optional<std::string> StoredVoice(const std::string& language) {
  // In the registry an empty name means the key's default value, which is no language's choice.
  if (language.empty()) return std::nullopt;
  return ReadStoredText(kVoicesKey, language.c_str());
}

}  // namespace

ReadingVoices::ReadingVoices(BookNavigator& bookNavigator, ReadingNotices& readingNotices)
    : navigator(bookNavigator), notices(readingNotices) {
  std::uint32_t stored = 1;
  // An unreadable store reads as the default: page numbers said.
  RegGetDword(HKEY_CURRENT_USER, kProgramKey, kSpeakPageNumbersValue, &stored, 1);
  speakPageNumbers = stored != 0;
  ApplyPageNumbers();
  SpokenVoices& voices = navigator.Sections().Voices();
  // A free function that holds nothing of this object, so the destructor can leave it with the
  // player; the handler below holds this and has to be taken back.
  voices.SetStoredChoice(StoredVoice);
  voices.SetMissingVoiceHandler([this](const std::string& language, const std::string& voiceName) {
    notices.TellNoVoice(language, voiceName);
  });
}

ReadingVoices::~ReadingVoices() {
  navigator.Sections().Voices().SetMissingVoiceHandler(nullptr);
}

std::vector<SpeechVoice> ReadingVoices::Choices() const {
  const BookVolume* volume = navigator.CurrentVolume();
  const std::vector<SpeechVoice>& installed = InstalledSpeechVoices();
  if (volume == nullptr) return installed;
  std::vector<SpeechVoice> speaking = VoicesSpeaking(installed, std::string(volume->language));
  return speaking.empty() ? installed : speaking;
}

std::optional<std::size_t> ReadingVoices::ChoiceInUse() const {
  const std::string inUse = navigator.Sections().Voices().VoiceFor({});
  const std::vector<SpeechVoice> choices = Choices();
  // Matched by identifier. The voice in use may lie outside the list, as when the list holds only
  // voices that speak the book's language and another one reads it.
  const auto found = std::find_if(choices.begin(), choices.end(),
                                  [&inUse](const SpeechVoice& voice) { return voice.identifier == inUse; });
  if (found == choices.end()) return std::nullopt;
  return static_cast<std::size_t>(found - choices.begin());
}

void ReadingVoices::OnChooseVoice(std::size_t index) {
  const std::vector<SpeechVoice> choices = Choices();
  SpokenVoices& voices = navigator.Sections().Voices();
  const std::string language = ValueNameOf(voices.ChoiceLanguage());
  // The index counts in the list as Choices() gives it now, so the menu must be filled from the
  // same state. An index past the end, or no language to store under, changes nothing.
  if (index >= choices.size() || language.empty()) return;
  if (RegPutString(HKEY_CURRENT_USER, kVoicesKey, language.c_str(), choices[index].identifier.c_str()) != 1)
    notices.TellSettingsNotSaved();
  // Comes after the write: a lookup made before it would still find the old identifier.
  voices.Forget();
}

void ReadingVoices::OnToggleSpeakPageNumbers() {
  speakPageNumbers = !speakPageNumbers;
  // A failed write is told, but the new setting still holds until the program ends.
  if (RegPutDword(HKEY_CURRENT_USER, kProgramKey, kSpeakPageNumbersValue, speakPageNumbers ? 1 : 0) != 1)
    notices.TellSettingsNotSaved();
  ApplyPageNumbers();
}

void ReadingVoices::ApplyPageNumbers() {
  navigator.Sections().SetPageNumberSpeech(speakPageNumbers ? SpokenPage : nullptr);
}
