// The voice each text clip is read with. A clip's languages are tried in order (its element's,
// then the book's, then the desktop's): the listener's stored choice for a language, else the
// installed voice that speaks it. When the first language given has neither, the handler hears
// so once (until the languages or a choice change) and the nearest voice reads it: the next
// language's, else eSpeak's default (English). UI thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "playback/speech_voices.h"

// The synthesizer's voices, asked for once (asking waits for eSpeak's worker).
const std::vector<SpeechVoice>& InstalledSpeechVoices();

class SpokenVoices {
 public:
  // Until a book gives its languages, the desktop's is the only one.
  SpokenVoices();

  // The stored choice for a language tag in lower case ("es-es"): a voice's identifier.
  using StoredChoice = std::function<std::optional<std::string>(const std::string& language)>;
  // A language without a voice ("xx", as written), and the name of the voice that reads it.
  using MissingVoice = std::function<void(const std::string& language, const std::string& voiceName)>;

  // The book's languages, the first first; the desktop's comes after them.
  void SetLanguages(std::vector<std::string> bookLanguages);
  void SetStoredChoice(StoredChoice choice);
  void SetMissingVoiceHandler(MissingVoice handler);
  // The listener chose this voice for a language: the next clip in it asks the stored choice again.
  void Forget();

  // The identifier of the voice for text in the element's language (empty: the book's); empty
  // when no voice is installed.
  std::string VoiceFor(const std::string& elementLanguage);
  // The language a choice made now is for: the first of the book's and the desktop's given.
  std::string ChoiceLanguage() const;

 private:
  std::optional<SpeechVoice> VoiceOf(const std::string& language) const;

  std::vector<std::string> languages;  // the book's, then the desktop's
  StoredChoice stored;
  MissingVoice onMissing;
  // The voice found for each element language asked about.
  std::map<std::string, std::string> found;
};

// The desktop's language as a tag ("es_ES.UTF-8" as "es-ES"); empty when none is set.
std::string DesktopLanguage();
