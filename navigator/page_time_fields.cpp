/*
 * Keeps the page and time fields in step with the navigator. ShowBook sets up the pages at once
 * and starts the timeline, which calls Refresh again when its times arrive. Refresh first compares
 * book generations, so pages and times of a book gone off show are dropped before anything reads
 * them.
 */
#include "navigator/page_time_fields.h"

#include <optional>
#include <string>

#include "navigator/spoken_texts.h"
#include "navigator/time_text.h"

PageTimeFields::PageTimeFields(WindowServices& windowServices, ReadingView& readingView,
                               BookNavigator& bookNavigator)
    : services(windowServices), view(readingView), navigator(bookNavigator) {}

void PageTimeFields::ShowBook() {
  shownBook = navigator.BookGeneration();
  BookVolume* volume = navigator.CurrentVolume();
  pages.Reset(volume);
  // No heading has id 0, so the Refresh below draws the page field even when the new book stands
  // at the same heading and clip numbers as the last.
  pageSection = 0;
  pageClip = 0;
  timeline.Start(volume, services, [this] { Refresh(); });
  Refresh();
}

void PageTimeFields::Refresh() {
  if (shownBook != navigator.BookGeneration()) {
    // The book went off show: nothing may point into it.
    pages.Reset(nullptr);
    timeline.Clear();
    shownBook = navigator.BookGeneration();
    pageSection = 0;
  }
  SectionPlayer& sections = navigator.Sections();
  const SectionNode* section = sections.CurrentSection();
  const BookPlace here{sections.CurrentSection(), sections.CurrentClipIndex(), sections.ClipOffset()};
  if (pages.Count() == 0) {
    view.ShowPageStatus("\u2014");
  } else if (section != nullptr && (section->id != pageSection || sections.CurrentClipIndex() != pageClip)) {
    // PageAt may read SMIL files, so it runs only when the heading or clip changes; moving within
    // a clip cannot change the page.
    pageSection = section->id;
    pageClip = sections.CurrentClipIndex();
    const std::optional<std::size_t> page = pages.PageAt(here);
    view.ShowPageStatus(page ? PageOfPages(pages.Label(*page), *page + 1, pages.Count())
                             : PartOfWhole("\u2014", std::to_string(pages.Count())));
  }
  if (!timeline.Known() || section == nullptr || sections.ClipCount() == 0) {
    view.ShowTimeStatus(timeline.Known() ? TimeStatusText(0.0, timeline.Total()) : "\u2014");
    return;
  }
  view.ShowTimeStatus(TimeStatusText(timeline.TimeAt(here), timeline.Total()));
}
