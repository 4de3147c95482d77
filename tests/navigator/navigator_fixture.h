// What every navigator test stands on: a settings database in a temporary folder, the
// headless window services and reading view, and the reading controller with its
// navigator on a real GStreamer pipeline with a fake sink.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigator/book_navigator.h"
#include "navigator/reading_controller.h"
#include "tests/navigator/headless_reading_view.h"
#include "tests/navigator/headless_window_services.h"

// Points the settings store at a folder of this test process (removed when it ends) and
// the player at a fake sink. Touches neither the store nor GStreamer itself.
void PrepareTestProcess();

class NavigatorTest : public ::testing::Test {
 protected:
  NavigatorTest();
  ~NavigatorTest() override;

  // A new controller and navigator, as at a new start of the program.
  void Restart();

  // A string or 32-bit value of the settings store under HKEY_CURRENT_USER; none when absent.
  static std::optional<std::string> StoredString(const std::string& key, const char* name);
  static std::optional<std::uint32_t> StoredNumber(const std::string& key, const char* name);
  static void StoreString(const std::string& key, const char* name, const std::string& text);

  // The section of the selected tree item and the player's clip, as «index;count;id».
  std::string Standing() const;
  // The announcements made since the last call.
  std::vector<std::string> Said();

  HeadlessWindowServices services;
  HeadlessReadingView view;
  std::unique_ptr<ReadingController> controller;
  BookNavigator* navigator = nullptr;
};
