#include "tests/navigator/navigator_fixture.h"

#include <stdlib.h>

#include "playback/audio_sink_for_tests.h"
#include "playback/section_player.h"
#include "settings/registry_store.h"
#include "tests/support/main_context.h"
#include "tests/support/temp_folder.h"

void PrepareTestProcess() {
  // One settings folder per test process, removed when the process ends.
  static TempFolder settings;
  setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
  SetAudioSinkForTests("fakesink sync=true");
}

ControllerDouble::ControllerDouble(HeadlessWindowServices& windowServices) : services(windowServices) {}

void ControllerDouble::Attach(BookNavigator* bookNavigator) {
  navigator = bookNavigator;
  services.onSelectionChanged = [this](SectionNode* node) {
    ++sectionsSelected;
    if (node == nullptr || Failed(navigator->SelectSection(node))) return;
    if (playing) navigator->StartPlayback();
  };
}

bool ControllerDouble::Play() {
  if (Failed(navigator->StartPlayback())) return false;
  playing = true;
  return true;
}

bool ControllerDouble::WaitForEnd(std::chrono::milliseconds timeout) {
  return RunMainContextUntil(
      [this] {
        if (graphNotified) {
          graphNotified = false;
          navigator->HandleGraphEvents(0, 0);
        }
        return navigator->GetEndState() != EndNone;
      },
      std::chrono::duration<double>(timeout).count());
}

void ControllerDouble::Tick() {
  switch (navigator->GetEndState()) {
    case EndOfClip:
      navigator->StepClipForward(1);
      break;
    case EndOfSection:
      if (Failed(navigator->AdvanceToNextSection())) {
        navigator->Stop();
        playing = false;
      }
      break;
    case EndNone:
      break;
  }
}

NavigatorTest::NavigatorTest() {
  PrepareTestProcess();
  RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
  navigator = std::make_unique<BookNavigator>(&services, &controller);
  controller.Attach(navigator.get());
}

NavigatorTest::~NavigatorTest() {
  navigator.reset();
  services.onSelectionChanged = nullptr;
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
  SectionNode* section = navigator->CurrentSection();
  return std::to_string(navigator->CurrentClipIndex()) + ";" + std::to_string(navigator->ClipCount()) + ";" +
         (section != nullptr ? std::to_string(section->id) : std::string("-"));
}
