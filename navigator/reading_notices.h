// What the listener is told of the book and of what the reading cannot do: the book and its
// headings as spoken, and the notices (settings not saved, once per run; nothing to play, once
// per book; why no book opened; the volumes of a library not read; the sound output gone).
// Holds what it has told already. UI thread only.
#pragma once

#include <chrono>
#include <set>
#include <string>

#include "book/book_model.h"
#include "navigator/book_navigator.h"
#include "navigator/book_place.h"
#include "navigator/book_timeline.h"
#include "navigator/page_list.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"

class ReadingNotices {
 public:
  // All three outlive the notices.
  ReadingNotices(WindowServices& services, ReadingView& view, const BookNavigator& navigator);

  // What a listener hears of the book and of a heading.
  std::string SpokenBookTitle() const;
  std::string SpokenHeadingOf(SectionNode* section) const;
  // The book and, when not at its root, the current heading (unless the screen reader says it).
  void AnnounceBook();
  // The current heading, as a screen reader says a tree item (the listener took the focus to
  // the tree).
  void AnnounceCurrentHeading() const;
  // The same as the window gives the tree the focus back by itself (the window coming up, a
  // dialog closed): not when the book's announcement or a move has just said the heading.
  void AnnounceHeadingOnReturn();
  // After a move from the heading before: what the move came to, after the heading reached when
  // it changed and the screen reader does not say it by itself.
  void AnnounceMove(const SectionNode* before, const std::string& reached);
  // After a move by heading: the heading reached, unless the screen reader says it by itself.
  void AnnounceHeadingReached();
  // ¿Dónde estoy?: the book, the heading with its level, the clip, the page and the minute
  // where the reading stands (here), and the bookmark count; the reading goes on.
  void AnnounceWhereAmI(const BookPlace& here, PageList& pages, const BookTimeline& timeline) const;
  // Enter in the tree: the heading and the clip where the reading stands.
  void AnnouncePosition() const;

  // Settings not saved: once per run of the program, as places are written at every clip.
  void TellSettingsNotSaved();
  // A command for the book on show with none on show: the beep, and that no book is open.
  void TellNoBook() const;
  // At start-up with no book opened: the last book's folder that is gone, or that no book is open.
  void TellWhyNoBookOpened() const;
  // A book in which nothing can be heard: once for each book.
  void TellNothingToPlay();
  // After a library opens: one message naming the volumes that could not be read.
  void TellUnreadVolumes() const;
  // The sound output cannot be reached: which one, and that the reading goes on when it is back.
  void TellOutputGone() const;
  // No voice speaks the language of a text: once for each language of each book, with the voice
  // that reads it instead.
  void TellNoVoice(const std::string& language, const std::string& voiceName);

 private:
  WindowServices& services;
  ReadingView& view;
  const BookNavigator& navigator;
  bool toldSettingsNotSaved = false;
  // The heading last said with the book or a move, and when: the tree getting the focus just
  // after (the window coming up, or back after a dialog) would say it again.
  const SectionNode* toldHeading = nullptr;
  std::chrono::steady_clock::time_point toldHeadingAt;
  void Told(const SectionNode* heading);
  std::string toldNothingToPlay;  // the key of the book last told of
  // The languages without a voice told of, and the key of their book.
  std::set<std::string> toldNoVoice;
  std::string toldNoVoiceBook;
};
