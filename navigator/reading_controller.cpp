/*
 * Builds the reading's parts around one navigator, answers the two commands that say where the
 * reading stands, and leaves everything else to the parts.
 */
#include "navigator/reading_controller.h"

// Members are built in the order the header declares them. The sleep timer's callback uses
// playback, which is built after it, so it must not run during construction.
ReadingController::ReadingController(WindowServices& services, ReadingView& view)
    : navigator(&services, this),
      notices(services, view, navigator),
      status(services, view, navigator),
      sleep(services, view, navigator, [this] { playback.Pause(); }),
      playback(services, view, navigator, notices, status, sleep),
      moves(services, view, navigator, notices, status, playback),
      bookmarks(view, navigator, notices, status),
      opening(services, view, navigator, notices, status, playback),
      voices(navigator, notices) {
  navigator.SetUnsavedHandler([this] { notices.TellSettingsNotSaved(); });
}

ReadingController::~ReadingController() = default;

void ReadingController::OnWhereAmI() {
  notices.AnnounceWhereAmI(navigator.Place(), status.Pages(), status.Timeline());
}

void ReadingController::OnReselect() {
  status.Refresh();
  notices.AnnouncePosition();
}
