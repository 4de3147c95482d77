// The reading view without a window: the play state, the status fields as their texts,
// sliders with the window's ranges, and a tick on the GLib main context that calls the
// owner's handler every 250 ms while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "navigator/reading_view.h"

struct _GSource;

class HeadlessReadingView : public ReadingView {
 public:
  HeadlessReadingView() = default;
  HeadlessReadingView(const HeadlessReadingView&) = delete;
  HeadlessReadingView& operator=(const HeadlessReadingView&) = delete;
  ~HeadlessReadingView();

  std::function<void()> onTick;
  // Runs after each ShowClipStatus.
  std::function<void()> onClipStatus;

  bool showsPlaying = false;
  std::string titleText;
  std::string clipText;
  std::string bookmarkText;
  std::string pageText;
  std::string timeText;
  std::int32_t volume = 0;
  std::int32_t speed = 100;
  std::vector<std::string> playbackErrors;
  std::vector<int> laterMessages;  // string ids
  std::vector<std::string> laterTexts;
  std::vector<std::string> announcements;
  // As the window's tree with the focus: the screen reader says its heading itself.
  bool speaksCurrentHeading = false;

  bool TickRunning() const { return tick != nullptr; }

  void ShowPlaying(bool playing) override { showsPlaying = playing; }
  bool StartTickTimer() override;
  void StopTickTimer() override;
  void ShowBookTitle(const std::string& title, const std::string& creator) override;
  void ShowClipStatus(std::uint16_t index, std::uint16_t count) override;
  void ShowBookmarkStatus(std::uint32_t current, std::uint32_t count) override;
  void ShowPageStatus(const std::string& text) override { pageText = text; }
  void ShowTimeStatus(const std::string& text) override { timeText = text; }
  void ShowPlaybackError(const std::string& file) override { playbackErrors.push_back(file); }
  void ShowMessageLater(int stringId) override { laterMessages.push_back(stringId); }
  void ShowTextLater(const std::string& text) override { laterTexts.push_back(text); }
  void Announce(const std::string& text) override { announcements.push_back(text); }
  bool SpeaksCurrentHeading() const override { return speaksCurrentHeading; }
  std::int32_t VolumePosition() const override { return volume; }
  std::int32_t SpeedPosition() const override { return speed; }
  void MoveVolumeSlider(std::int32_t position) override;
  void MoveSpeedSlider(std::int32_t position) override;

 private:
  static int OnTick(void* self);

  _GSource* tick = nullptr;
};
