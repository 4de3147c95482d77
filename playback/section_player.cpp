#include "playback/section_player.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "book/ascii_text.h"
#include "book/book_files.h"
#include "book/clip_reader.h"
#include "logging/log.h"
#include "playback/speech_synthesizer.h"
#include "playback/spoken_voices.h"

namespace {

bool HasAudio(const AudioClip& clip) {
  return clip.src[0] != '\0';
}

bool IsSpoken(const AudioClip& clip) {
  return clip.kind == ClipKindText && !clip.text.empty();
}

// A clip end of 0 means the end of the file; any other end not after the begin is empty.
bool PlaysSomething(const AudioClip& clip) {
  return IsSpoken(clip) || (HasAudio(clip) && (clip.clipEnd == 0.0 || clip.clipEnd > clip.clipBegin));
}

}  // namespace

SectionPlayer::SectionPlayer(PlayerEventListener* owner) : ownerWindow(owner) {
  player.SetLookahead([this](std::size_t ahead) { return ClipAhead(ahead); });
}

SectionPlayer::~SectionPlayer() = default;

std::string SectionPlayer::AudioPathOf(const AudioClip& audio) const {
  // A name that leaves the book's folder, or a URI, names no sound of this book.
  const std::optional<std::string> confined =
      ConfineBookLink(bookFolder.ends_with('/') ? bookFolder : bookFolder + "/", audio.src);
  if (!confined) {
    LogWarning(LogArea::Playback, std::string("the audio name ") + audio.src + " leaves the book's folder " +
                                      bookFolder + "; it is not played");
    return {};
  }
  return FindBookFile(*confined).value_or(*confined);
}

HRESULT SectionPlayer::SelectSection(SectionNode* node, std::uint16_t index, double offset) {
  if (node == section) return S_OK;
  passingOver = false;
  section = node;
  clips = nullptr;
  clip = nullptr;
  if (node == nullptr || LoadSectionClips(node) == 0) return E_FAIL;
  clips = node->clips;
  if (clips == nullptr) return E_FAIL;
  clip = clips->ClipAt(index);
  if (clip == nullptr) clip = clips->head;
  if (clip == nullptr) return E_FAIL;
  // The section's audio is the file of its first clip from there on that names one.
  const AudioClip* first = clip;
  while (first != nullptr && !HasAudio(*first)) first = first->next;
  if (first != nullptr && Failed(OpenClipFile(AudioPathOf(*first), first == clip ? offset : 0.0)) &&
      !(first == clip && CanSpeakInstead(*first)))
    return E_FAIL;
  return SelectClip(clips->IndexOf(clip), offset);
}

std::uint16_t SectionPlayer::CurrentClipIndex() const {
  if (clips == nullptr || clip == nullptr) return 0;
  return clips->IndexOf(clip);
}

std::uint16_t SectionPlayer::ClipCount() const {
  return clips == nullptr ? 0 : clips->count;
}

double SectionPlayer::ClipOffset() {
  double position = 0.0;
  if (clip == nullptr || !PlaysSomething(*clip)) return 0.0;
  // A file lost to an error leaves the moment last known of it.
  if (player.GetPosition(&position)) knownOffset = std::max(position - clip->clipBegin, 0.0);
  return knownOffset;
}

HRESULT SectionPlayer::SelectClip(std::uint16_t index, double offset) {
  if (index < 1 || index > ClipCount()) return E_INVALIDARG;
  clip = clips->ClipAt(index);
  if (clip == nullptr) return E_FAIL;
  // Each clip plays from its own file; a new pipeline keeps the running state.
  const bool running = player.IsRunning() == 1;
  if (!PlaysSomething(*clip) || (IsSpoken(*clip) && !OpenSpokenClip(*clip))) {
    player.PlayNothing();
    endState = EndNone;
    return S_OK;
  }
  if (IsSpoken(*clip)) {
    // A sentence is spoken from its beginning: a moment into synthetic speech names no word.
    knownOffset = 0.0;
    if (running) player.Play();
    endState = EndNone;
    return S_OK;
  }
  spokenInstead = false;
  if (Failed(OpenClipFile(AudioPathOf(*clip), offset))) {
    // A recording missing or damaged in a book that carries its text: the voice reads the
    // phrase in its place, and the rest plays from the recordings.
    if (!CanSpeakInstead(*clip) || !OpenSpokenClip(*clip)) return E_FAIL;
    LogWarning(LogArea::Playback,
               "the sound of " + clip->text + " cannot be played; the voice reads its text");
    spokenInstead = true;
    knownOffset = 0.0;
    if (running) player.Play();
    endState = EndNone;
    return S_OK;
  }
  player.SetStopTime(clip->clipEnd);
  // An offset at or past the clip's end would end it unheard: the clip plays whole instead.
  const bool within = offset > 0.0 && (clip->clipEnd == 0.0 || clip->clipBegin + offset < clip->clipEnd);
  knownOffset = within ? offset : 0.0;
  player.SetPosition(clip->clipBegin + knownOffset);
  if (running) player.Play();
  endState = EndNone;
  return S_OK;
}

bool SectionPlayer::SilentPageNumber(const AudioClip& spoken) const {
  return !pageNumberSpeech && texts && texts->IsPageNumber(spoken.text);
}

bool SectionPlayer::OpenSpokenClip(const AudioClip& spoken) {
  if (SilentPageNumber(spoken)) return false;
  std::optional<std::string> text = texts ? texts->TextOf(spoken.text) : std::nullopt;
  if (text && spoken.textEnd > spoken.textBegin && spoken.textEnd <= text->size())
    text = text->substr(spoken.textBegin, spoken.textEnd - spoken.textBegin);
  if (!text || text->empty()) {
    LogWarning(LogArea::Playback, "the text " + spoken.text + " cannot be read; it is passed over");
    return false;
  }
  const bool pageNumber = texts->IsPageNumber(spoken.text);
  if (pageNumber) *text = pageNumberSpeech(*text);
  spokenVoice = voices.VoiceFor(texts->LanguageOf(spoken.text));
  speechText = *text;
  failedPath.clear();
  const std::uint32_t base = spoken.textEnd > spoken.textBegin ? spoken.textBegin : 0;
  // The words of «Página 12» are not the element's: its number is shown whole.
  player.SetSpokenWordListener([this, base, pageNumber](std::size_t offset) {
    if (onWord) onWord(base + (pageNumber ? 0 : static_cast<std::uint32_t>(offset)));
  });
  return Succeeded(player.OpenSpeech(*text, spokenVoice));
}

void SectionPlayer::SetSpokenWordListener(std::function<void(std::uint32_t)> listener) {
  onWord = std::move(listener);
}

void SectionPlayer::SetSpokenText(const std::string& textFolder, std::vector<std::string> languages,
                                  std::string navigation) {
  texts = std::make_unique<ClipTextReader>(textFolder);
  navigationFile = std::move(navigation);
  voices.SetLanguages(std::move(languages));
}

void SectionPlayer::SetPageNumberSpeech(std::function<std::string(const std::string&)> speech) {
  pageNumberSpeech = std::move(speech);
}

bool SectionPlayer::CurrentClipSpoken() const {
  return clip != nullptr && (IsSpoken(*clip) || spokenInstead);
}

bool SectionPlayer::HasOwnText(const AudioClip& audio) const {
  if (audio.text.empty() || !texts || InstalledSpeechVoices().empty()) return false;
  // A link back to the NCC is the navigation's text, not the book's.
  const std::string_view file = std::string_view(audio.text).substr(0, audio.text.find('#'));
  return navigationFile.empty() || !EqualsIgnoringAsciiCase(file, navigationFile);
}

bool SectionPlayer::CanSpeakInstead(const AudioClip& audio) const {
  // Not when the output or the medium went away: that is no fault of the recording.
  return player.LastFailure() != PlayFailure::Output && BookFolderReadable() && HasOwnText(audio);
}

bool SectionPlayer::Audible(const AudioClip& audio) const {
  // The voices are listed on the first text asked about, so that a recorded book never starts
  // the synthesizer.
  if (IsSpoken(audio)) return !InstalledSpeechVoices().empty() && !SilentPageNumber(audio);
  if (!PlaysSomething(audio)) return false;
  const std::string path = AudioPathOf(audio);
  return (!path.empty() && access(path.c_str(), R_OK) == 0) || HasOwnText(audio);
}

HRESULT SectionPlayer::OpenClipFile(const std::string& path, double offset) {
  if (Succeeded(player.OpenAudioFile(path))) {
    failedPath.clear();
    return S_OK;
  }
  failedPath = path;
  failedOffset = offset;
  // Unheard, the clip still stands at the moment asked for: a place stored now keeps it.
  knownOffset = offset;
  return E_FAIL;
}

namespace {

bool FolderReadable(const std::string& folder) {
  return access(folder.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

bool SectionPlayer::BookFolderReadable() const {
  return FolderReadable(bookFolder);
}

bool SectionPlayer::FailedOutsideTheBook() const {
  switch (player.LastFailure()) {
    case PlayFailure::Output:
      return true;
    case PlayFailure::File: {
      if (!FolderReadable(bookFolder)) return true;
      // A folder of the book that is there but cannot be entered was taken away from the
      // listener; one that is missing is the book's own fault.
      const std::string folder = failedPath.substr(0, failedPath.find_last_of('/'));
      struct stat status {};
      return !folder.empty() && stat(folder.c_str(), &status) == 0 && !FolderReadable(folder);
    }
    case PlayFailure::None:
    case PlayFailure::Stream:
      return false;
  }
  return false;
}

HRESULT SectionPlayer::RetryClip() {
  const std::uint16_t index = CurrentClipIndex();
  if (index == 0) return E_FAIL;
  return SelectClip(index, failedPath.empty() ? knownOffset : failedOffset);
}

HRESULT SectionPlayer::PassOver() {
  passingOver = true;
  return player.PlayNothing();
}

void SectionPlayer::SetSectionAhead(std::function<SectionNode*(SectionNode*)> next) {
  sectionAhead = std::move(next);
}

std::optional<QueuedClip> SectionPlayer::ClipAhead(std::size_t ahead) const {
  if (clip == nullptr || section == nullptr || CurrentClipSpoken()) return std::nullopt;
  const AudioClip* at = clip;
  SectionNode* in = section;
  for (std::size_t counted = 0; counted < ahead;) {
    at = at->next;
    while (at == nullptr) {
      in = sectionAhead ? sectionAhead(in) : nullptr;
      if (in == nullptr || LoadSectionClips(in) == 0 || in->clips == nullptr) return std::nullopt;
      at = in->clips->head;
    }
    if (IsSpoken(*at)) return std::nullopt;
    if (PlaysSomething(*at)) ++counted;
  }
  std::string path = AudioPathOf(*at);
  if (path.empty()) return std::nullopt;
  return QueuedClip{std::move(path), at->clipBegin, at->clipEnd};
}

bool SectionPlayer::HasSoundFile(SectionNode* node) const {
  if (node == nullptr || LoadSectionClips(node) == 0 || node->clips == nullptr) return false;
  for (const AudioClip* audio = node->clips->head; audio != nullptr; audio = audio->next) {
    if (Audible(*audio)) return true;
  }
  return false;
}

bool SectionPlayer::SectionHasAudio() const {
  if (clips == nullptr) return false;
  for (const AudioClip* audio = clips->head; audio != nullptr; audio = audio->next) {
    if (HasAudio(*audio) || IsSpoken(*audio)) return true;
  }
  return false;
}

HRESULT SectionPlayer::SetBookFolder(const std::string& folder) {
  bookFolder = folder;
  return player.RegisterNotifyWindow(this);
}

void SectionPlayer::HandleGraphEvents(const PlayerEvent& event) {
  if (event.kind == PlayerEventKind::Error) return;
  if (clip == nullptr) {
    // Only a heading passed over on purpose ends without a clip.
    endState = passingOver && section != nullptr ? EndOfSection : EndNone;
  } else {
    endState = clip->next != nullptr ? EndOfClip : EndOfSection;
  }
}

void SectionPlayer::OnPlayerEvent(const PlayerEvent& event) {
  HandleGraphEvents(event);
  if (ownerWindow != nullptr) ownerWindow->OnPlayerEvent(event);
}
