// What the reading controller shows and reads in the window: the play button's icon,
// the 250 ms tick, the status fields and the two sliders. The Qt main window
// implements it; tests use a headless twin. No Qt here. UI thread only.
#pragma once

#include <cstdint>
#include <string>

class ReadingView {
 public:
  // The play button shows the pause bars while playing, the play triangle otherwise.
  virtual void ShowPlaying(bool playing) = 0;
  // Each tick calls the controller's OnTimer on the UI thread. False when no timer runs.
  virtual bool StartTickTimer() = 0;
  virtual void StopTickTimer() = 0;

  // Texts are UTF-8 display text; the view formats and cuts them to its fields.
  virtual void ShowBookTitle(const std::string& title, const std::string& creator) = 0;
  virtual void ShowClipStatus(std::uint16_t index, std::uint16_t count) = 0;
  virtual void ShowBookmarkStatus(std::uint32_t current, std::uint32_t count) = 0;
  // The page field («12 de 240», «—» for a book without pages) and the time field
  // («0:12:34 de 2:45:10»), as the texts to show; neither is ever announced by itself.
  virtual void ShowPageStatus(const std::string& text) = 0;
  virtual void ShowTimeStatus(const std::string& text) = 0;
  // Tells the listener that the sound stopped because a file (empty when not known) could not
  // be played. Shown once the event being handled is done, never from inside the player's event.
  virtual void ShowPlaybackError(const std::string& file) = 0;
  // Tells the listener the string table's text of that id in an error box, likewise shown once
  // the event being handled is done.
  virtual void ShowMessageLater(int stringId) = 0;
  // The same for a text of its own (a message with its values filled in).
  virtual void ShowTextLater(const std::string& text) = 0;

  // Says the text through the screen reader once, without moving the focus. A view without
  // speech says nothing.
  virtual void Announce(const std::string& /*text*/) {}
  // The screen reader says the tree's current heading by itself as it changes (the tree has
  // the focus): what is announced then leaves the heading out.
  virtual bool SpeaksCurrentHeading() const { return false; }
  // The text of the clip the reading stands on: its link ("content.html#id", relative to the
  // book folder, which ends in "/"), empty for a clip without text or with no book open, and the
  // bytes of the element's text it speaks (both 0: all of it). Told at every refresh of the
  // fields; a view without text shows nothing.
  virtual void ShowCurrentText(const std::string& /*bookFolder*/, const std::string& /*link*/,
                               std::uint32_t /*textBegin*/, std::uint32_t /*textEnd*/) {}
  // While the voice speaks the clip's text: the byte of the element's text where the word now
  // heard begins.
  virtual void ShowSpokenWord(std::uint32_t /*elementByte*/) {}

  // Slider positions; moving a slider past its range puts it at the nearer end.
  virtual std::int32_t VolumePosition() const = 0;
  virtual std::int32_t SpeedPosition() const = 0;
  virtual void MoveVolumeSlider(std::int32_t position) = 0;
  virtual void MoveSpeedSlider(std::int32_t position) = 0;

 protected:
  ~ReadingView() = default;
};
