#include "playback/section_player.h"

#include "book/book_files.h"
#include "book/clip_reader.h"

namespace {

bool HasAudio(const AudioClip& clip) {
  return clip.src[0] != '\0';
}

// A clip end of 0 means the end of the file; any other end not after the begin is empty.
bool PlaysSomething(const AudioClip& clip) {
  return HasAudio(clip) && (clip.clipEnd == 0.0 || clip.clipEnd > clip.clipBegin);
}

}  // namespace

SectionPlayer::SectionPlayer(NotifyWindow* owner) : ownerWindow(owner) {}

SectionPlayer::~SectionPlayer() = default;

std::string SectionPlayer::AudioPathOf(const AudioClip& audio) const {
  const std::string joined = JoinBookLink(bookFolder + "/", audio.src);
  return FindBookFile(joined).value_or(joined);
}

HRESULT SectionPlayer::SelectSection(SectionNode* node) {
  if (node == section) return S_OK;
  section = node;
  clips = nullptr;
  clip = nullptr;
  if (node == nullptr || LoadSectionClips(node) == 0) return E_FAIL;
  clips = node->clips;
  if (clips == nullptr) return E_FAIL;
  clip = clips->head;
  if (clip == nullptr) return E_FAIL;
  // The section's audio is the file of its first clip that names one.
  const AudioClip* first = clip;
  while (first != nullptr && !HasAudio(*first)) first = first->next;
  if (first != nullptr && Failed(OpenAudioFile(AudioPathOf(*first)))) return E_FAIL;
  return SelectClip(1);
}

std::uint16_t SectionPlayer::CurrentClipIndex() const {
  if (clips == nullptr || clip == nullptr) return 0;
  return clips->IndexOf(clip);
}

std::uint16_t SectionPlayer::ClipCount() const {
  return clips == nullptr ? 0 : clips->count;
}

HRESULT SectionPlayer::SelectClip(std::uint16_t index) {
  if (index < 1 || index > ClipCount()) return E_INVALIDARG;
  clip = clips->ClipAt(index);
  if (clip == nullptr) return E_FAIL;
  if (!PlaysSomething(*clip)) {
    PlayNothing();
    endState = EndNone;
    return S_OK;
  }
  // Each clip plays from its own file; a new pipeline keeps the running state.
  const bool running = IsRunning() == 1;
  if (Failed(OpenAudioFile(AudioPathOf(*clip)))) return E_FAIL;
  SetStopTime(clip->clipEnd);
  SetPosition(clip->clipBegin);
  if (running) Play();
  endState = EndNone;
  return S_OK;
}

HRESULT SectionPlayer::SetBookFolder(const std::string& folder) {
  bookFolder = folder;
  return RegisterNotifyWindow(ownerWindow);
}

HRESULT SectionPlayer::HandleGraphEvents(std::uintptr_t, std::intptr_t) {
  std::int32_t code = 0;
  std::int32_t param1 = 0;
  std::int32_t param2 = 0;
  while (Succeeded(NextEvent(&code, &param1, &param2))) {
    if (code != kEventComplete && code != kEventUserAbort) continue;
    if (clip == nullptr) {
      endState = EndNone;
    } else {
      endState = clip->next != nullptr ? EndOfClip : EndOfSection;
    }
  }
  return E_FAIL;
}
