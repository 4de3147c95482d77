// Plays one section of the book clip by clip and records when a clip or the whole
// section has ended. Owns the media player that plays the clips; hears its events and
// passes each on to its own listener once the end state is recorded. UI thread only.
// Holds plain pointers into the book model.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/book_model.h"
#include "book/clip_text.h"
#include "playback/media_player.h"
#include "playback/player_event.h"
#include "playback/queued_clip.h"
#include "playback/spoken_voices.h"

enum EndState : std::int32_t {
  EndNone = 0,
  EndOfClip = 1,
  EndOfSection = 2,
};

class SectionPlayer : private PlayerEventListener {
 public:
  // The owner (may be null) hears every event of the player after this has recorded it.
  explicit SectionPlayer(PlayerEventListener* owner);
  SectionPlayer(const SectionPlayer&) = delete;
  SectionPlayer& operator=(const SectionPlayer&) = delete;
  ~SectionPlayer();

  MediaPlayer& Player() { return player; }
  const MediaPlayer& Player() const { return player; }

  SectionNode* CurrentSection() const { return section; }
  // Makes the node current at its first clip, or at clip `index`, `offset` seconds in: a
  // place reached by time opens only the file it plays from.
  HRESULT SelectSection(SectionNode* node, std::uint16_t index = 1, double offset = 0.0);
  std::uint16_t CurrentClipIndex() const;
  std::uint16_t ClipCount() const;
  // The clip the reading stands on; none before a section is selected or in one without clips.
  const AudioClip* CurrentClip() const { return clip; }
  // Plays the clip from its beginning, or from `offset` seconds into it.
  HRESULT SelectClip(std::uint16_t index, double offset = 0.0);
  // Seconds from the current clip's beginning to where playback stands; where it was last known
  // to stand once an error took the file.
  double ClipOffset();
  // Nothing of the current clip (or of the section, when it has none) is heard: its end
  // follows on the next main-loop turn, as a played clip's would.
  HRESULT PassOver();
  // The last clip that could not be opened failed through no fault of the book: no output
  // could be reached, or the book's folder (or the clip's) can no longer be read, as when a
  // medium is removed.
  bool FailedOutsideTheBook() const;
  // The file of the last opening that failed; empty after one that succeeded.
  const std::string& FailedFile() const { return failedPath; }
  // Opens the current clip again: at the place its last opening wanted when that failed, else
  // where playback was last known to stand in it.
  HRESULT RetryClip();
  bool BookFolderReadable() const;
  // Some clip of the node (its clips loaded here) names an audio file that is there to be opened.
  bool HasSoundFile(SectionNode* node) const;
  // At least one clip of the current section names an audio file.
  bool SectionHasAudio() const;
  HRESULT SetBookFolder(const std::string& folder);
  // Where the book's text clips read their text (text_link.h's TextLinkFolder, ending in "/")
  // and the languages to choose their voice by, the first first (the book's); the desktop's
  // language comes after them. A recorded clip whose sound cannot be played is read by the
  // voice from its text, unless that text is the NCC's (navigation: its file relative to the
  // text folder; empty for none).
  void SetSpokenText(const std::string& textFolder, std::vector<std::string> languages,
                     std::string navigation = {});
  // The current clip is a text spoken by the synthetic voice, not a recording (a text clip, or a
  // recorded one whose sound could not be played).
  bool CurrentClipSpoken() const;
  // Which voice reads each text (spoken_voices.h): the choices stored, the notice of a language
  // without a voice.
  SpokenVoices& Voices() { return voices; }
  // The voice (its identifier) and the text the last text clip opened was given; empty before any.
  const std::string& SpokenVoice() const { return spokenVoice; }
  const std::string& SpeechText() const { return speechText; }
  // What a page number's clip says for its number («Página 12»); empty: such clips are passed
  // over unheard, as a clip without sound is.
  void SetPageNumberSpeech(std::function<std::string(const std::string& number)> speech);
  // Told, while a text clip is spoken, the byte of its element's text where the word now heard
  // begins (as AudioClip's textBegin counts); may be empty.
  void SetSpokenWordListener(std::function<void(std::uint32_t elementByte)> listener);
  // Which heading's clips follow a section's last when the reading runs on (none: it stops
  // there, or what follows is not known), so that their sound is read before it is due.
  void SetSectionAhead(std::function<SectionNode*(SectionNode*)> next);
  // The recorded clip `ahead` places after the current one as the reading runs on, passing over
  // clips with nothing to play; none past a clip the voice reads, or when not known.
  std::optional<QueuedClip> ClipAhead(std::size_t ahead) const;
  EndState GetEndState() const { return endState; }
  // Records the end state that an end of the current clip leaves; errors leave it as it is.
  void HandleGraphEvents(const PlayerEvent& event);

 private:
  void OnPlayerEvent(const PlayerEvent& event) override;
  // The clip's file in the book folder, matched whatever its letter case.
  std::string AudioPathOf(const AudioClip& audio) const;
  // Opens the file for the clip at offset, remembering both when it fails.
  HRESULT OpenClipFile(const std::string& path, double offset);
  // A text clip to its voice; false when its text cannot be read.
  bool OpenSpokenClip(const AudioClip& spoken);
  // A page number's clip while page numbers are not said.
  bool SilentPageNumber(const AudioClip& spoken) const;
  // The clip links a text of the book (not the NCC's) that a voice can read.
  bool HasOwnText(const AudioClip& audio) const;
  // A recorded clip that failed to open may be read from its text instead.
  bool CanSpeakInstead(const AudioClip& audio) const;
  // A clip plays a recording that is there, or a text with a voice to speak it.
  bool Audible(const AudioClip& audio) const;

  MediaPlayer player;
  std::string bookFolder;  // any length; joined to clip names with "/"
  SectionNode* section = nullptr;
  ClipList* clips = nullptr;
  AudioClip* clip = nullptr;
  // The file and the offset of the last opening that failed, for the retry and its reason.
  std::string failedPath;
  double failedOffset = 0.0;
  // Where in the current clip playback was last known to stand.
  double knownOffset = 0.0;
  EndState endState = EndNone;
  std::unique_ptr<ClipTextReader> texts;
  SpokenVoices voices;
  std::string spokenVoice;
  std::string speechText;
  std::function<std::string(const std::string&)> pageNumberSpeech;
  std::function<void(std::uint32_t)> onWord;
  std::function<SectionNode*(SectionNode*)> sectionAhead;
  std::string navigationFile;
  // The current clip's recording failed and the voice reads its text.
  bool spokenInstead = false;
  bool passingOver = false;
  PlayerEventListener* ownerWindow;
};
