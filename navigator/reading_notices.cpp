#include <filesystem>

#include "book/display_text.h"
#include "navigator/message_text.h"
#include "navigator/reading_controller.h"

namespace {

constexpr int kSettingsNotSavedString = 125;
constexpr int kLastBookMissingString = 126;
constexpr int kNoBookString = 127;
constexpr int kNothingToPlayString = 128;

}  // namespace

void ReadingController::TellSettingsNotSaved() {
  if (toldSettingsNotSaved) return;
  toldSettingsNotSaved = true;
  // A failed write of the position happens inside the player's event.
  view.ShowMessageLater(kSettingsNotSavedString);
}

void ReadingController::TellWhyNoBookOpened() {
  const std::string folder = navigator.LastBookFolder();
  if (folder.empty()) {
    services.ShowMessage(services.LoadString(kNoBookString), MessageKind::Information);
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(folder, error) || std::filesystem::is_regular_file(folder, error)) {
    // The folder (or zip file) is there, so what it holds could not be opened: a zip refused
    // for its size says so.
    services.ShowMessage(navigator.OpenFailureMessage(), MessageKind::Error);
    return;
  }
  // The folder is stored as the file system's bytes.
  services.ShowMessage(FillText(services.LoadString(kLastBookMissingString), {DisplayText(folder)}),
                       MessageKind::Error);
}

void ReadingController::TellNothingToPlay() {
  if (navigator.CurrentVolume() == nullptr || navigator.BookKey() == toldNothingToPlay) return;
  toldNothingToPlay = navigator.BookKey();
  view.ShowMessageLater(kNothingToPlayString);
}
