// Run by the renumbering tests as a process of its own, on the settings folder it inherits:
//   bookmark_crash_child define FOLDER   defines Marcador1 to Marcador4 on clips 1 to 4 of heading 1
//   bookmark_crash_child crash FOLDER    deletes Marcador1 and dies after the first renumbering write
#include <cstring>

#include "navigator/book_navigator.h"
#include "playback/audio_sink_for_tests.h"
#include "tests/navigator/headless_window_services.h"
#include "tests/navigator/store_write_fault.h"

namespace {

bool StandOn(BookNavigator& navigator, std::uint16_t clip) {
  return Succeeded(navigator.SelectSectionItem(navigator.FindSectionItem(0, 1, nullptr))) &&
         Succeeded(navigator.Sections().SelectClip(clip));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SetAudioSinkForTests("fakesink");
  HeadlessWindowServices services;
  BookNavigator navigator(&services, nullptr);
  if (Failed(navigator.OpenBookFolder(argv[2]))) return 10;
  if (std::strcmp(argv[1], "define") == 0) {
    for (std::uint16_t clip = 1; clip <= 4; ++clip) {
      if (!StandOn(navigator, clip) || Failed(navigator.DefineBookmark())) return 11;
    }
    return 0;
  }
  if (!StandOn(navigator, 1)) return 12;
  StoreWriteFault fault(1, StoreWriteFault::Outcome::kCrash);
  navigator.DeleteBookmark();
  return 13;
}
