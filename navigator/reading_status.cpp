/*
 * Carries the state of the reading from the navigator to the window. Refresh reads it afresh and
 * fills the bookmark, clip, text, page and time fields in one pass, whereas the spoken word comes
 * unasked, through a listener held by the section player from construction to destruction. The
 * text shown is the current clip's or, without a clip, the one its heading begins with, whose link
 * is kept between refreshes.
 */
#include "navigator/reading_status.h"

#include <algorithm>

#include "book/section_text_link.h"
#include "book/text_link.h"
#include "navigator/book_place.h"

ReadingStatus::ReadingStatus(WindowServices& services, ReadingView& readingView, BookNavigator& bookNavigator)
    : view(readingView), navigator(bookNavigator), fields(services, readingView, bookNavigator) {
  navigator.Sections().SetSpokenWordListener([this](std::uint32_t byte) { view.ShowSpokenWord(byte); });
}

ReadingStatus::~ReadingStatus() {
  // The listener holds this object and the player outlives it: left in place, the next spoken word
  // would reach a destroyed status.
  navigator.Sections().SetSpokenWordListener({});
}

bool ReadingStatus::ShowBookTitle() {
  // With no book nothing in the view is touched: title and sliders keep what they showed.
  if (navigator.CurrentVolume() == nullptr) return false;
  view.ShowBookTitle(navigator.ShownBookTitle(), navigator.ShownBookCreator());
  view.MoveVolumeSlider(navigator.Volume());
  view.MoveSpeedSlider(navigator.Speed());
  return true;
}

void ReadingStatus::Refresh() {
  // Read once, so that the bound and the total agree: a current bookmark of 2 with a count of 0
  // shows 0 of 0.
  const std::uint32_t count = navigator.BookmarkCount();
  // A store that can no longer be read counts no bookmarks: never «2 de 0».
  view.ShowBookmarkStatus(std::min(navigator.CurrentBookmark(), count), count);
  const SectionPlayer& sections = navigator.Sections();
  view.ShowClipStatus(sections.CurrentClipIndex(), sections.ClipCount());
  ShowCurrentText();
  fields.Refresh();
}

void ReadingStatus::ShowCurrentText() {
  const BookVolume* volume = navigator.CurrentVolume();
  if (volume == nullptr) {
    view.ShowCurrentText({}, {}, 0, 0);
    return;
  }
  const SectionPlayer& sections = navigator.Sections();
  const std::string folder = TextLinkFolder(*volume);
  if (const AudioClip* clip = sections.CurrentClip()) {
    // Such a link is passed on as empty, which the view takes as a clip without text; the folder
    // still tells it which book is open.
    if (LinksTheNavigation(*volume, clip->text)) {
      view.ShowCurrentText(folder, {}, 0, 0);
    } else {
      view.ShowCurrentText(folder, clip->text, clip->textBegin, clip->textEnd);
    }
    return;
  }
  // A heading of text alone shows where its text begins; read once for each heading reached.
  SectionNode* section = sections.CurrentSection();
  // At the book's title, before the first heading: the text the book begins with.
  if (section != nullptr && section == volume->root) section = HeadingNextTo(section, true);
  // The kept section is only compared here, never followed, so it may point to a node of a book
  // already closed.
  if (section != textOnlySection || folder != textOnlyFolder) {
    textOnlySection = section;
    textOnlyFolder = folder;
    textOnlyLink = section != nullptr ? SectionTextLink(*section, folder) : std::string();
    // Cleared in the kept link itself, so later refreshes at this heading need not test it again.
    if (LinksTheNavigation(*volume, textOnlyLink)) textOnlyLink.clear();
  }
  view.ShowCurrentText(folder, textOnlyLink, 0, 0);
}
