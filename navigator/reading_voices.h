// How the synthetic voice reads, as the listener chooses it: the voice for the book's language
// (the Voz menu, stored for each language) and whether page numbers are said (stored for the
// user). Gives the player what it needs to follow both. UI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "navigator/book_navigator.h"
#include "navigator/reading_notices.h"
#include "playback/speech_voices.h"

// Where the choices are stored under HKEY_CURRENT_USER: a value a language (its tag in lower
// case) naming the voice's identifier; the page numbers' DWORD under the program's key.
inline constexpr const char* kVoicesKey = "Software\\Parlavoz\\Voices";
inline constexpr const char* kSpeakPageNumbersValue = "Speak Page Numbers";

class ReadingVoices {
 public:
  // Both outlive this.
  ReadingVoices(BookNavigator& navigator, ReadingNotices& notices);
  ReadingVoices(const ReadingVoices&) = delete;
  ReadingVoices& operator=(const ReadingVoices&) = delete;
  // The player, which outlives this, no longer tells it of languages without a voice.
  ~ReadingVoices();

  // The installed voices that speak the book's language; all of them when none does or no book
  // is open.
  std::vector<SpeechVoice> Choices() const;
  // The one of Choices() that reads the book's language now; none when it is not among them.
  std::optional<std::size_t> ChoiceInUse() const;
  // The listener chose Choices()[index]: stored for the book's language (the desktop's without
  // one), the next text read in it has it.
  void OnChooseVoice(std::size_t index);

  bool SpeaksPageNumbers() const { return speakPageNumbers; }
  // Page numbers said («Página 12») or passed over unheard, from the next clip on.
  void OnToggleSpeakPageNumbers();

 private:
  void ApplyPageNumbers();

  BookNavigator& navigator;
  ReadingNotices& notices;
  bool speakPageNumbers = true;
};
