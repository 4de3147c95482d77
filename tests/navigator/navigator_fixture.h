// What every navigator test stands on: a settings database in a temporary folder, the
// headless window services, a navigator on a real GStreamer pipeline with a fake sink,
// and a stand-in for the main window's controller that reacts to selection changes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "navigator/book_navigator.h"
#include "tests/navigator/headless_window_services.h"

// Points the settings store at a folder of this test process (removed when it ends) and
// the player at a fake sink. Touches neither the store nor GStreamer itself.
void PrepareTestProcess();

// Does what the main window does with the navigator: makes a selected section current,
// starts it while playing, handles the player's notifications and steps on each tick.
class ControllerDouble : public NotifyWindow {
 public:
  explicit ControllerDouble(HeadlessWindowServices& services);
  void Attach(BookNavigator* navigator);

  void PostGraphNotify() override { graphNotified = true; }

  // Play as the play button does: true when playback started.
  bool Play();
  // Runs the main context until the player records an end or the timeout passes; true
  // when an end was recorded.
  bool WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The tick: next clip on EndOfClip, next heading on EndOfSection, stop after the last.
  void Tick();

  bool playing = false;
  int sectionsSelected = 0;

 private:
  HeadlessWindowServices& services;
  BookNavigator* navigator = nullptr;
  bool graphNotified = false;
};

class NavigatorTest : public ::testing::Test {
 protected:
  NavigatorTest();
  ~NavigatorTest() override;

  // A string or 32-bit value of the settings store under HKEY_CURRENT_USER; none when absent.
  static std::optional<std::string> StoredString(const std::string& key, const char* name);
  static std::optional<std::uint32_t> StoredNumber(const std::string& key, const char* name);
  static void StoreString(const std::string& key, const char* name, const std::string& text);

  // The section of the selected tree item and the player's clip, as «index;count;id».
  std::string Standing() const;

  HeadlessWindowServices services;
  ControllerDouble controller{services};
  std::unique_ptr<BookNavigator> navigator;
};
