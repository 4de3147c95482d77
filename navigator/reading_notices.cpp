#include "navigator/reading_notices.h"

#include <filesystem>

#include "book/display_text.h"
#include "navigator/message_text.h"
#include "navigator/spoken_texts.h"
#include "playback/audio_output.h"
#include "resources/string_ids.h"

namespace {

// The tree getting the focus this soon after the book was announced is the window coming up.
constexpr std::chrono::seconds kJustTold(3);
// A long list would bury the message; the log names every one.
constexpr std::size_t kMostUnreadVolumesNamed = 10;

}  // namespace

ReadingNotices::ReadingNotices(WindowServices& windowServices, ReadingView& readingView,
                               const BookNavigator& bookNavigator)
    : services(windowServices), view(readingView), navigator(bookNavigator) {}

std::string ReadingNotices::SpokenBookTitle() const {
  return SpokenBook(navigator.ShownBookTitle(), navigator.ShownBookCreator());
}

std::string ReadingNotices::SpokenHeadingOf(SectionNode* section) const {
  return SpokenHeading(navigator.ShownHeading(section), section->level);
}

void ReadingNotices::AnnounceBook() {
  const BookVolume* volume = navigator.CurrentVolume();
  if (volume == nullptr) return;
  std::string text = SpokenBookTitle();
  SectionNode* section = navigator.Sections().CurrentSection();
  // A first heading that repeats the book's title is not said twice, nor one that the screen
  // reader says itself.
  if (section != nullptr && section != volume->root && !view.SpeaksCurrentHeading() &&
      navigator.ShownHeading(section) != navigator.ShownBookTitle()) {
    text += ". " + SpokenHeadingOf(section);
  }
  view.Announce(text);
  Told(section);
}

void ReadingNotices::Told(const SectionNode* heading) {
  toldHeading = heading;
  toldHeadingAt = std::chrono::steady_clock::now();
}

void ReadingNotices::AnnounceCurrentHeading() const {
  SectionNode* section = navigator.Sections().CurrentSection();
  if (navigator.CurrentVolume() == nullptr || section == nullptr) return;
  view.Announce(SpokenHeadingOf(section));
}

void ReadingNotices::AnnounceHeadingOnReturn() {
  const bool justTold = navigator.Sections().CurrentSection() == toldHeading &&
                        std::chrono::steady_clock::now() - toldHeadingAt < kJustTold;
  toldHeading = nullptr;
  if (!justTold) AnnounceCurrentHeading();
}

void ReadingNotices::AnnounceMove(const SectionNode* before, const std::string& reached) {
  SectionNode* section = navigator.Sections().CurrentSection();
  if (section == nullptr || section == before || view.SpeaksCurrentHeading()) {
    view.Announce(reached);
    return;
  }
  view.Announce(SpokenHeadingOf(section) + ". " + SpokenInListenersLanguage(reached));
  Told(section);
}

void ReadingNotices::AnnounceHeadingReached() {
  SectionNode* section = navigator.Sections().CurrentSection();
  if (section == nullptr || view.SpeaksCurrentHeading()) return;
  view.Announce(SpokenHeadingOf(section));
  Told(section);
}

void ReadingNotices::TellSettingsNotSaved() {
  if (toldSettingsNotSaved) return;
  toldSettingsNotSaved = true;
  // A failed write of the position happens inside the player's event.
  view.ShowMessageLater(kSettingsNotSavedString);
}

void ReadingNotices::TellWhyNoBookOpened() const {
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

void ReadingNotices::TellNothingToPlay() {
  if (navigator.CurrentVolume() == nullptr || navigator.BookKey() == toldNothingToPlay) return;
  toldNothingToPlay = navigator.BookKey();
  view.ShowMessageLater(kNothingToPlayString);
}

void ReadingNotices::TellUnreadVolumes() const {
  const std::vector<std::string>& unread = navigator.UnreadVolumes();
  if (unread.empty()) return;
  std::string names;
  for (std::size_t i = 0; i < unread.size() && i < kMostUnreadVolumesNamed; ++i) {
    if (i > 0) names += ", ";
    names += DisplayText(unread[i]);
  }
  if (unread.size() > kMostUnreadVolumesNamed) names += ", \u2026";
  services.ShowMessage(FillText(services.LoadString(kUnreadVolumesString), {names}),
                       MessageKind::Information);
}

void ReadingNotices::TellOutputGone() const {
  // Also from inside the player's event, whose further events a modal box would hold back.
  view.ShowTextLater(FillText(services.LoadString(kNoOutputString), {AudioOutputName()}));
}

void ReadingNotices::TellNoVoice(const std::string& language, const std::string& voiceName) {
  if (navigator.BookKey() != toldNoVoiceBook) {
    toldNoVoiceBook = navigator.BookKey();
    toldNoVoice.clear();
  }
  // The tag is the book's bytes: shown as display text, as any text of the book.
  if (!toldNoVoice.insert(language).second) return;
  view.ShowTextLater(SpokenNoVoice(DisplayText(language), voiceName));
}

void ReadingNotices::AnnounceWhereAmI(const BookPlace& here, PageList& pages,
                                      const BookTimeline& timeline) const {
  const BookVolume* volume = navigator.CurrentVolume();
  if (volume == nullptr) return;
  const SectionPlayer& sections = navigator.Sections();
  std::string text = SpokenBookTitle();
  if (sections.CurrentSection() != nullptr && sections.CurrentSection() != volume->root) {
    text += ". " + SpokenHeadingOf(sections.CurrentSection());
  }
  if (sections.ClipCount() > 0) text += ". " + SpokenClip(sections.CurrentClipIndex(), sections.ClipCount());
  if (const std::optional<std::size_t> page = pages.PageAt(here)) {
    text += ". " + SpokenPageOf(pages.Label(*page), *page + 1, pages.Count());
  }
  if (timeline.Known() && sections.ClipCount() > 0) {
    // A text's time is estimated from its length, not measured.
    text += ". " + (sections.CurrentClipSpoken()
                        ? SpokenApproximateMinute(timeline.TimeAt(here), timeline.Total())
                        : SpokenMinute(timeline.TimeAt(here), timeline.Total()));
  }
  view.Announce(text + ". " + SpokenBookmarkCount(navigator.BookmarkCount()));
}

void ReadingNotices::AnnouncePosition() const {
  const SectionPlayer& sections = navigator.Sections();
  if (sections.CurrentSection() == nullptr || navigator.CurrentVolume() == nullptr) return;
  view.Announce(SpokenPosition(SpokenHeadingOf(sections.CurrentSection()), sections.CurrentClipIndex(),
                               sections.ClipCount()));
}

void ReadingNotices::TellNoBook() const {
  services.Beep();
  view.Announce(kSpokenNoBook);
}
