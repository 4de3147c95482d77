/*
 * Picks a synthesizer voice for a clip's language and remembers the answer. VoiceFor looks in the
 * found map first; on a miss it lists the element's language and then the languages field, and
 * asks VoiceOf about them until one yields a voice. VoiceOf asks the stored callback before it
 * matches against the installed voices. What found holds depends on the languages and the stored
 * choices, so whatever changes either must clear it.
 */
#include "playback/spoken_voices.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "logging/log.h"
#include "playback/speech_synthesizer.h"

namespace {

std::string Lowered(std::string tag) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold for non-ASCII bytes.
  std::transform(tag.begin(), tag.end(), tag.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tag;
}

}  // namespace

const std::vector<SpeechVoice>& InstalledSpeechVoices() {
  // Filled on the first call and kept until the program ends, so a voice installed later is not
  // seen.
  static const std::vector<SpeechVoice> voices = SpeechSynthesizer::Instance().Voices();
  return voices;
}

std::string DesktopLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string tag(value);
    tag = tag.substr(0, tag.find_first_of(".@"));
    // Compared after the cut, so "C.UTF-8" counts too. It ends the search instead of trying the
    // next variable: LC_ALL=C with LANG=es_ES gives no language.
    if (tag == "C" || tag == "POSIX") return {};
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
  }
  return {};
}

SpokenVoices::SpokenVoices() : languages{DesktopLanguage()} {}

void SpokenVoices::SetLanguages(std::vector<std::string> bookLanguages) {
  languages = std::move(bookLanguages);
  languages.push_back(DesktopLanguage());
  found.clear();
}

void SpokenVoices::SetStoredChoice(StoredChoice choice) {
  stored = std::move(choice);
  found.clear();
}

void SpokenVoices::SetMissingVoiceHandler(MissingVoice handler) {
  onMissing = std::move(handler);
}

void SpokenVoices::Forget() {
  found.clear();
}

std::string SpokenVoices::ChoiceLanguage() const {
  for (const std::string& language : languages) {
    if (!language.empty()) return language;
  }
  return {};
}

std::optional<SpeechVoice> SpokenVoices::VoiceOf(const std::string& language) const {
  const std::vector<SpeechVoice>& installed = InstalledSpeechVoices();
  if (stored) {
    if (const std::optional<std::string> chosen = stored(Lowered(language))) {
      // A choice whose voice was since removed counts as none.
      const auto voice = std::find_if(installed.begin(), installed.end(), [&chosen](const SpeechVoice& each) {
        return each.identifier == *chosen;
      });
      if (voice != installed.end()) return *voice;
    }
  }
  return VoiceForLanguage(installed, language);
}

std::string SpokenVoices::VoiceFor(const std::string& elementLanguage) {
  const auto known = found.find(elementLanguage);
  if (known != found.end()) return known->second;
  const std::vector<SpeechVoice>& installed = InstalledSpeechVoices();
  if (installed.empty()) return {};
  std::vector<std::string> tags;
  tags.push_back(elementLanguage);
  tags.insert(tags.end(), languages.begin(), languages.end());
  // With the empty tags gone, the front is the first language really given: for "" with the book's
  // "fr" and the desktop's "es-ES", a missing voice is reported for fr.
  std::erase(tags, std::string());
  std::optional<SpeechVoice> voice = tags.empty() ? std::nullopt : VoiceOf(tags.front());
  if (!voice) {
    for (std::size_t i = 1; i < tags.size() && !voice; ++i) voice = VoiceOf(tags[i]);
    // Else eSpeak's own default, English.
    if (!voice) voice = VoiceForLanguage(installed, "en");
    if (!voice) voice = installed.front();
    if (!tags.empty()) {
      LogWarning(LogArea::Playback, "no voice speaks the language " + tags.front() + "; the voice " +
                                        voice->identifier + " reads it");
      if (onMissing) onMissing(tags.front(), voice->name);
    }
  }
  found.emplace(elementLanguage, voice->identifier);
  return voice->identifier;
}
