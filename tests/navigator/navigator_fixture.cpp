/*
 * Gives each test an emptied settings key and a fresh controller over the fixture's own services
 * and view. The constructor prepares the process and clears the key before it builds the
 * controller, so no place from an earlier test is found. Restart swaps the controller but keeps
 * the store and the recordings, which lets a test check what survives.
 */
#include "tests/navigator/navigator_fixture.h"

#include <stdlib.h>

#include "playback/audio_sink_for_tests.h"
#include "settings/registry_store.h"
#include "tests/support/temp_folder.h"

void PrepareTestProcess() {
  // One settings folder per test process, removed when the process ends.
  static TempFolder settings;
  setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
  // A zipped book is extracted here, never into the user's own cache.
  static TempFolder cache;
  setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  // With sync the sink keeps to the clock, so clips take their real time.
  SetAudioSinkForTests("fakesink sync=true");
}

NavigatorTest::NavigatorTest() {
  PrepareTestProcess();
  RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
  // Looks the controller up at each tick, so it still fits after Restart replaces it.
  view.onTick = [this] { controller->Playback().OnTimer(); };
  Restart();
}

NavigatorTest::~NavigatorTest() {
  controller.reset();
}

void NavigatorTest::Restart() {
  // The old controller goes first; otherwise both would share the view while the new one is built.
  controller.reset();
  controller = std::make_unique<ReadingController>(services, view);
  navigator = &controller->Navigator();
}

std::optional<std::string> NavigatorTest::StoredString(const std::string& key, const char* name) {
  char text[260];
  if (!RegGetString(HKEY_CURRENT_USER, key.c_str(), name, "", text, sizeof text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::uint32_t> NavigatorTest::StoredNumber(const std::string& key, const char* name) {
  std::uint32_t number = 0;
  if (!RegGetDword(HKEY_CURRENT_USER, key.c_str(), name, &number, 0)) return std::nullopt;
  return number;
}

void NavigatorTest::StoreString(const std::string& key, const char* name, const std::string& text) {
  ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, key.c_str(), name, text.c_str()), 1);
}

std::string NavigatorTest::Standing() const {
  const SectionPlayer& sections = navigator->Sections();
  SectionNode* section = sections.CurrentSection();
  return std::to_string(sections.CurrentClipIndex()) + ";" + std::to_string(sections.ClipCount()) + ";" +
         (section != nullptr ? std::to_string(section->id) : std::string("-"));
}

std::vector<std::string> NavigatorTest::Said() {
  std::vector<std::string> said = std::move(view.announcements);
  // A moved-from vector has no promised content, so it is emptied outright.
  view.announcements.clear();
  return said;
}
