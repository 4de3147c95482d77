// A synthetic voice as the synthesizer lists it (speech_synthesizer.h), and the choice of
// one for a language. The choice works on any list, so it needs neither eSpeak nor audio.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SpeechLanguage {
  std::string tag;   // lower case, as eSpeak writes it: "es", "en-gb"
  int priority = 0;  // lower is preferred for the tag
};

struct SpeechVoice {
  std::string name;        // for the listener: "Spanish (Spain)"
  std::string identifier;  // what the synthesizer is given: "roa/es"
  std::vector<SpeechLanguage> languages;
};

// The voice that speaks the language tag ("es-ES", "en_GB", any case): one listing the tag
// itself, else one listing its primary language ("es"); the most preferred of them. None
// when no voice speaks the language: the caller says so and speaks with another.
std::optional<SpeechVoice> VoiceForLanguage(const std::vector<SpeechVoice>& voices, std::string_view tag);

// The voice for the first of the tags that has one (the element's language, the book's,
// the interface's); empty tags are passed over.
std::optional<SpeechVoice> VoiceForLanguages(const std::vector<SpeechVoice>& voices,
                                             const std::vector<std::string>& tags);

// The voices that speak the language tag or another of its primary language ("es-ES": every
// Spanish voice), in the list's order; none for an empty tag.
std::vector<SpeechVoice> VoicesSpeaking(const std::vector<SpeechVoice>& voices, std::string_view tag);
