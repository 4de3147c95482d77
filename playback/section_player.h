// Plays one section of the book clip by clip and records when a clip or the whole
// section has ended. UI thread only. Holds plain pointers into the book model.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_model.h"
#include "playback/media_player.h"

enum EndState : std::int32_t {
  EndNone = 0,
  EndOfClip = 1,
  EndOfSection = 2,
};

class SectionPlayer : public MediaPlayer {
 public:
  explicit SectionPlayer(NotifyWindow* owner);
  ~SectionPlayer() override;

  SectionNode* CurrentSection() const { return section; }
  HRESULT SelectSection(SectionNode* node);
  std::uint16_t CurrentClipIndex() const;
  std::uint16_t ClipCount() const;
  HRESULT SelectClip(std::uint16_t index);
  HRESULT SetBookFolder(const std::string& folder);
  EndState GetEndState() const { return endState; }
  // Always E_FAIL; the parameters are not used.
  HRESULT HandleGraphEvents(std::uintptr_t wParam, std::intptr_t lParam);

 protected:
  std::string bookFolder;  // any length; joined to clip names with "/"
  SectionNode* section = nullptr;
  ClipList* clips = nullptr;
  AudioClip* clip = nullptr;
  EndState endState = EndNone;
  NotifyWindow* ownerWindow;

 private:
  // The clip's file in the book folder, matched whatever its letter case.
  std::string AudioPathOf(const AudioClip& audio) const;
};
