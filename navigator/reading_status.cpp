#include "navigator/reading_status.h"

#include <algorithm>

ReadingStatus::ReadingStatus(WindowServices& services, ReadingView& readingView, BookNavigator& bookNavigator)
    : view(readingView), navigator(bookNavigator), fields(services, readingView, bookNavigator) {}

bool ReadingStatus::ShowBookTitle() {
  if (navigator.CurrentVolume() == nullptr) return false;
  view.ShowBookTitle(navigator.ShownBookTitle(), navigator.ShownBookCreator());
  view.MoveVolumeSlider(navigator.Volume());
  view.MoveSpeedSlider(navigator.Speed());
  return true;
}

void ReadingStatus::Refresh() {
  const std::uint32_t count = navigator.BookmarkCount();
  // A store that can no longer be read counts no bookmarks: never «2 de 0».
  view.ShowBookmarkStatus(std::min(navigator.CurrentBookmark(), count), count);
  const SectionPlayer& sections = navigator.Sections();
  view.ShowClipStatus(sections.CurrentClipIndex(), sections.ClipCount());
  fields.Refresh();
}
