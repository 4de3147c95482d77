/*
 * Picks voices for a language tag from a given list, after bringing the wanted tag into one
 * normalized form. VoiceForLanguages tries its tags in order through VoiceForLanguage, which asks
 * BestListing for the whole tag and then for its primary part. VoicesSpeaking instead gathers all
 * voices that share the primary part.
 */
#include "playback/speech_voices.h"

#include <algorithm>
#include <cctype>

namespace {

// "en_GB" becomes "en-gb". The cast matters because tolower is undefined for negative char values.
std::string NormalizedTag(std::string_view tag) {
  std::string normalized;
  normalized.reserve(tag.size());
  for (const char c : tag) {
    normalized.push_back(c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return normalized;
}

// The most preferred voice listing exactly this (normalized) tag; earlier voices win ties.
std::optional<SpeechVoice> BestListing(const std::vector<SpeechVoice>& voices, const std::string& tag) {
  const SpeechVoice* best = nullptr;
  int bestPriority = 0;
  for (const SpeechVoice& voice : voices) {
    for (const SpeechLanguage& language : voice.languages) {
      if (language.tag != tag) continue;
      if (best == nullptr || language.priority < bestPriority) {
        best = &voice;
        bestPriority = language.priority;
      }
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

}  // namespace

std::optional<SpeechVoice> VoiceForLanguage(const std::vector<SpeechVoice>& voices, std::string_view tag) {
  const std::string wanted = NormalizedTag(tag);
  if (wanted.empty()) return std::nullopt;
  if (auto exact = BestListing(voices, wanted)) return exact;
  const std::size_t dash = wanted.find('-');
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  // Only the first part is tried: "zh-hant-tw" goes straight to "zh", and "en-us" does not fall
  // back to a voice that lists only "en-gb".
  return BestListing(voices, wanted.substr(0, dash));
}

std::optional<SpeechVoice> VoiceForLanguages(const std::vector<SpeechVoice>& voices,
                                             const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) {
    if (auto voice = VoiceForLanguage(voices, tag)) return voice;
  }
  return std::nullopt;
}

std::vector<SpeechVoice> VoicesSpeaking(const std::vector<SpeechVoice>& voices, std::string_view tag) {
  const std::string wanted = NormalizedTag(tag);
  const std::string primary = wanted.substr(0, wanted.find('-'));
  std::vector<SpeechVoice> speaking;
  if (primary.empty()) return speaking;
  for (const SpeechVoice& voice : voices) {
    // The voice's own tags are compared as they are, so they must already be lower case with
    // hyphens. Both "es" and "es-419" match a wanted "es-ES".
    const bool speaks =
        std::any_of(voice.languages.begin(), voice.languages.end(),
                    [&](const SpeechLanguage& l) { return l.tag.substr(0, l.tag.find('-')) == primary; });
    if (speaks) speaking.push_back(voice);
  }
  return speaking;
}
