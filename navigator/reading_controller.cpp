#include "navigator/reading_controller.h"

#include <algorithm>
#include <filesystem>

#include "book/ascii_text.h"
#include "book/book_finding.h"
#include "book/display_text.h"
#include "logging/log.h"
#include "navigator/book_place.h"
#include "navigator/message_text.h"
#include "navigator/recent_books.h"
#include "navigator/spoken_texts.h"

namespace {

constexpr int kAudioFailedString = 121;

// What the start argument names, as an absolute path: a folder (also for the
// DISCINFO.HTML, a package or any other file in it), a zip file that holds the book, or an
// NCC.HTML to be opened by itself.
struct StartBook {
  std::string path;
  bool ncc = false;
};

StartBook StartBookOf(const std::string& argument) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(argument, error);
  if (error) return {};
  if (std::filesystem::is_directory(path, error) || IsZipFile(path.string())) return {path.string(), false};
  if (std::filesystem::is_regular_file(path, error) &&
      EqualsIgnoringAsciiCase(path.filename().string(), "NCC.HTML")) {
    return {path.string(), true};
  }
  return {path.parent_path().string(), false};
}

}  // namespace

ReadingController::ReadingController(WindowServices& windowServices, ReadingView& readingView)
    : services(windowServices),
      view(readingView),
      navigator(&windowServices, this),
      notices(windowServices, readingView, navigator),
      fields(windowServices, readingView, navigator),
      sleep(windowServices, readingView, navigator, [this] { PauseReading(); }) {
  navigator.SetUnsavedHandler([this] { notices.TellSettingsNotSaved(); });
}

ReadingController::~ReadingController() = default;

HRESULT ReadingController::TogglePlay() {
  if (playing == 0) return StartReading(false);
  if (Failed(PauseReading())) return E_FAIL;
  view.Announce(kSpokenPaused);
  return S_OK;
}

HRESULT ReadingController::PauseReading() {
  if (Failed(navigator.Player().Pause())) return E_FAIL;
  view.ShowPlaying(false);
  StopTickTimer();
  playing = 0;
  // Resumed later, the reading goes on from this moment of the clip.
  navigator.SaveOffset();
  return S_OK;
}

void ReadingController::OnStop() {
  StopPlayback();
  view.Announce(kSpokenStopped);
}

void ReadingController::OnWhereAmI() {
  const BookVolume* volume = navigator.CurrentVolume();
  if (volume == nullptr) return;
  const SectionPlayer& sections = navigator.Sections();
  std::string text = notices.SpokenBookTitle();
  if (sections.CurrentSection() != nullptr && sections.CurrentSection() != volume->root) {
    text += ". " + notices.SpokenHeadingOf(sections.CurrentSection());
  }
  if (sections.ClipCount() > 0) text += ". " + SpokenClip(sections.CurrentClipIndex(), sections.ClipCount());
  if (const std::optional<std::size_t> page = fields.Pages().PageAt(CurrentPlace())) {
    text += ". " + SpokenPageOf(fields.Pages().Label(*page), *page + 1, fields.Pages().Count());
  }
  if (fields.Timeline().Known() && sections.ClipCount() > 0) {
    text += ". " + SpokenMinute(fields.Timeline().TimeAt(CurrentPlace()), fields.Timeline().Total());
  }
  view.Announce(text + ". " + SpokenBookmarkCount(navigator.BookmarkCount()));
}

namespace {

constexpr int kDeepestNavigationLevel = 6;

}  // namespace

void ReadingController::OnNextHeading() {
  MoveToHeading(true);
}

void ReadingController::OnPreviousHeading() {
  MoveToHeading(false);
}

void ReadingController::MoveToHeading(bool forward) {
  SectionNode* current = navigator.Sections().CurrentSection();
  if (navigator.CurrentVolume() == nullptr || current == nullptr) return;
  SectionNode* found = HeadingNextTo(current, forward);
  while (found != nullptr && navigationLevel != 0 && found->level != navigationLevel) {
    found = HeadingNextTo(found, forward);
  }
  if (found == nullptr) {
    services.Beep();
    view.Announce(SpokenHeadingsEnd(forward, navigationLevel));
    return;
  }
  navigator.MoveAndStorePlace([&] { MoveTo({found, 0, 0.0}, false); });
  RefreshStatus();
  view.Announce(notices.SpokenHeadingOf(found));
}

void ReadingController::OnNextNavigationLevel() {
  navigationLevel = navigationLevel == kDeepestNavigationLevel ? 0 : navigationLevel + 1;
  view.Announce(SpokenNavigationLevel(navigationLevel));
}

HRESULT ReadingController::StartReading(bool passOverUnplayable) {
  const BookVolume* volume = navigator.CurrentVolume();
  // From the title on, the search for sound covers the whole book.
  const bool fromTheTop = volume != nullptr && navigator.Sections().CurrentSection() == volume->root;
  if (passOverUnplayable && NothingToHear()) {
    // Passing over every clip would only carry the place to the book's end.
    notices.TellNothingToPlay();
    return E_FAIL;
  }
  if (Failed(navigator.StartPlayback())) {
    if (navigator.Sections().FailedOutsideTheBook()) return WaitForOutsideFault();
    if (navigator.CurrentVolume() == nullptr) return E_FAIL;
    if (!navigator.Sections().SectionHasAudio()) {
      // No heading from here to the end has sound; the reading stays where it is.
      if (fromTheTop) {
        notices.TellNothingToPlay();
      } else {
        view.Announce(kSpokenEndOfBook);
      }
      return E_FAIL;
    }
    if (!passOverUnplayable) {
      // A listener who hears nothing must be told why.
      services.ShowMessage(services.LoadString(kAudioFailedString), MessageKind::Error);
      return E_FAIL;
    }
    PassOverUnplayable("the stored clip");
  }
  // Still without sound, the search goes on as the reading runs on.
  silentFromTheTop = fromTheTop && !navigator.Sections().SectionHasAudio();
  view.ShowPlaying(true);
  StartTickTimer();
  playing = 1;
  stopped = false;
  lastTick = std::chrono::steady_clock::now();
  return S_OK;
}

bool ReadingController::NothingToHear() {
  const BookVolume* volume = navigator.CurrentVolume();
  SectionPlayer& sections = navigator.Sections();
  if (volume == nullptr || !sections.BookFolderReadable()) return false;
  for (SectionNode* node = volume->root; node != nullptr; node = HeadingNextTo(node, true)) {
    if (sections.HasSoundFile(node)) return false;
  }
  return true;
}

HRESULT ReadingController::WaitForOutsideFault() {
  if (navigator.Player().LastFailure() == PlayFailure::Output) return WaitForOutput();
  // A folder gone from under the book, as when its medium is removed: said, the place kept.
  RefreshStatus();
  view.ShowPlaybackError(navigator.Sections().FailedFile());
  return E_FAIL;
}

HRESULT ReadingController::WaitForOutput() {
  RefreshStatus();
  if (!outputWait.Begin(navigator.BookGeneration(), CurrentPlace(), [this] { OnOutputBack(); })) {
    // Told already: a Play pressed meanwhile only hears that it is still so.
    services.Beep();
    view.Announce(kSpokenNoOutput);
    return E_FAIL;
  }
  LogWarning(LogArea::Playback, "no audio output; the reading waits at its place until one is back");
  notices.TellOutputGone();
  return E_FAIL;
}

void ReadingController::OnOutputBack() {
  if (playing == 1 || !outputWait.StillAt(navigator.BookGeneration(), CurrentPlace())) return;
  LogWarning(LogArea::Playback, "the audio output is back; the reading goes on");
  StartReading(true);
}

void ReadingController::PassOverUnplayable(const std::string& what) {
  const SectionNode* section = navigator.Sections().CurrentSection();
  LogWarning(LogArea::Playback, what + " of section " + std::to_string(section != nullptr ? section->id : 0) +
                                    " cannot be played; passed over");
  passedOverSinceSound = true;
  navigator.Sections().PassOver();
}

void ReadingController::StopPlayback() {
  navigator.Player().Stop();
  SectionPlayer& sections = navigator.Sections();
  // The next Play starts the section from its beginning; the clip field says so.
  if (sections.ClipCount() > 0) sections.SelectClip(1);
  view.ShowPlaying(false);
  StopTickTimer();
  playing = 0;
  stopped = true;
  RefreshStatus();
}

HRESULT ReadingController::StartTickTimer() {
  return view.StartTickTimer() ? S_OK : E_FAIL;
}

void ReadingController::StopTickTimer() {
  view.StopTickTimer();
  lastTick.reset();
}

void ReadingController::OnTimer() {
  if (playing == 1) OnTick();
  switch (navigator.Sections().GetEndState()) {
    case EndOfClip:
      RunOnToNextClip();
      break;
    case EndOfSection:
      RunOnToNextSection();
      break;
    case EndNone:
      break;
  }
  RefreshStatus();
}

void ReadingController::RunOnToNextClip() {
  const HRESULT ranOn = navigator.RunOnToClip(
      [this] { return SelectPlayableClip(navigator.Sections().CurrentClipIndex() + 1, +1); });
  if (Failed(ranOn)) RunOnToNextSection();
}

bool ReadingController::SelectPlayableClip(int index, int direction) {
  SectionPlayer& sections = navigator.Sections();
  for (; index >= 1 && index <= sections.ClipCount(); index += direction) {
    if (Succeeded(sections.SelectClip(static_cast<std::uint16_t>(index)))) {
      // A clip that failed took its pipeline with it: this one starts afresh.
      if (playing == 1 && navigator.Player().IsRunning() != 1) navigator.Player().Play();
      return true;
    }
    if (sections.FailedOutsideTheBook()) {
      // Nothing of the book is at fault: the reading waits on this clip, unheard.
      LeavePlaying();
      WaitForOutsideFault();
      return true;
    }
    passedOverSinceSound = true;
    LogWarning(LogArea::Playback, "clip " + std::to_string(index) + " of section " +
                                      std::to_string(sections.CurrentSection()->id) +
                                      " cannot be played; passed over");
  }
  return false;
}

void ReadingController::RunOnToNextSection() {
  if (sleep.AtHeadingEnd()) {
    // The timer ends with the heading: the reading waits at the beginning of the next one
    // that has clips.
    sleep.End();
    SectionNode* current = navigator.Sections().CurrentSection();
    SectionNode* next = current != nullptr ? HeadingNextTo(current, true) : nullptr;
    next = next != nullptr ? HeadingWithAudioFrom(next) : nullptr;
    if (next != nullptr) MoveTo({next, 0, 0.0}, false);
    navigator.SavePosition();
    RefreshStatus();
    return;
  }
  // Straight to the next heading with sound: none left is the end, at once.
  SectionNode* current = navigator.Sections().CurrentSection();
  SectionNode* next = current != nullptr ? HeadingNextTo(current, true) : nullptr;
  next = next != nullptr ? HeadingWithAudioFrom(next) : nullptr;
  if (next != nullptr && MoveTo({next, 0, 0.0}, true) != Arrival::Unknown) return;
  // The book has been heard to its end. The position is its last clip; the place, where the
  // window now stands and a later start resumes: the last heading's beginning, as after Stop.
  navigator.SavePosition();
  StopPlayback();
  navigator.SaveOffset(0.0);
  // What was passed over since the last sound left nothing to hear: the listener is told.
  if (passedOverSinceSound) {
    view.ShowPlaybackError("");
  } else if (silentFromTheTop) {
    notices.TellNothingToPlay();
  } else {
    view.Announce(kSpokenEndOfBook);
  }
  passedOverSinceSound = false;
}

void ReadingController::LeavePlaying() {
  view.ShowPlaying(false);
  StopTickTimer();
  playing = 0;
}

void ReadingController::StopForUnplayableSound(const std::string& file) {
  LeavePlaying();
  view.ShowPlaybackError(file);
}

void ReadingController::OnPlayerEvent(const PlayerEvent& event) {
  if (event.kind == PlayerEventKind::Error) {
    // The pipeline has already stopped (the engine logged why): no silence that still looks
    // like playing. The clip that failed is where the reading resumes; Play renders it afresh.
    if (playing == 0) return;
    if (navigator.Sections().FailedOutsideTheBook()) {
      // The output went away: only the place moves, to the moment heard last, and the reading
      // goes on from there by itself once the output is back.
      navigator.SaveOffset(navigator.Sections().ClipOffset());
      LeavePlaying();
      WaitForOutput();
      return;
    }
    navigator.SavePosition(navigator.Sections().ClipOffset());
    StopForUnplayableSound(event.file);
    return;
  }
  if (!event.file.empty()) passedOverSinceSound = silentFromTheTop = false;
  // The section player has recorded the end; playback runs on at once instead of at the
  // next tick.
  if (playing == 1 && navigator.Sections().GetEndState() != EndNone) OnTimer();
}

void ReadingController::OnHeadingChosen(SectionNode* node) {
  if (node == nullptr || navigator.CurrentVolume() == nullptr) return;
  navigator.MoveAndStorePlace([&] { MoveTo({node, 0, 0.0}, false); });
}

Arrival ReadingController::MoveTo(const BookPlace& place, bool runningOn) {
  const Arrival arrival = navigator.GoTo(place, playing == 1);
  if (playing == 1) {
    switch (arrival) {
      case Arrival::NoClips:
        // Running on, a heading without clips is passed over as one without sound is; chosen by
        // the listener (the book's title, say, on the way to expanding the tree), it is left be.
        if (runningOn) navigator.Sections().PassOver();
        break;
      case Arrival::OutsideFault:
        navigator.Player().Pause();
        LeavePlaying();
        WaitForOutsideFault();
        break;
      case Arrival::Unplayable:
        if (runningOn) {
          PassOverUnplayable("the first clip");
        } else {
          // A heading the listener chose whose clips cannot be played: said, and waited at.
          navigator.Player().Pause();
          StopForUnplayableSound("");
        }
        break;
      case Arrival::Standing:
      case Arrival::Playing:
      case Arrival::Unknown:
        break;
    }
  }
  RefreshStatus();
  return arrival;
}

HRESULT ReadingController::OpenStartBook(const std::string& startBook) {
  const StartBook start = StartBookOf(startBook);
  if (!start.path.empty() && Succeeded(start.ncc ? navigator.OpenNccFile(start.path.c_str())
                                                 : navigator.OpenBookFolder(start.path.c_str()))) {
    return S_OK;
  }
  services.ShowMessage(navigator.OpenFailureMessage(), MessageKind::Error);
  return E_FAIL;
}

HRESULT ReadingController::OnPlayerStart(const std::string& startBook) {
  if (!startBook.empty()) {
    if (Failed(OpenStartBook(startBook))) return E_FAIL;
  } else if (Failed(navigator.OpenBookFromDrives()) && Failed(navigator.OpenLastBook())) {
    notices.TellWhyNoBookOpened();
    return E_FAIL;
  }
  ShowBookTitle();
  notices.TellUnreadVolumes();
  // The reading starts at the first clip at or after the stored one whose sound plays.
  const HRESULT started = StartReading(true);
  RefreshStatus();
  // Only once the first sound is on its way.
  fields.ShowBook();
  // Said once the reading stands on the heading it plays.
  notices.AnnounceBook();
  return started;
}

HRESULT ReadingController::OnOpen() {
  return OpenAndPlay([this] { return navigator.OpenBookFromDialog(); });
}

HRESULT ReadingController::OnOpenRecent(std::size_t index) {
  const std::vector<RecentBook> books = ReadRecentBooks();
  const std::string folder = index < books.size() ? books[index].folder : std::string();
  return OpenAndPlay([this, &folder] {
    if (!folder.empty() && Succeeded(navigator.OpenBookFolder(folder.c_str()))) return S_OK;
    services.ShowMessage(navigator.OpenFailureMessage(), MessageKind::Error);
    return E_FAIL;
  });
}

void ReadingController::OnClearRecentBooks() {
  if (!ClearRecentBooks()) {
    notices.TellSettingsNotSaved();
    return;
  }
  view.Announce(kSpokenRecentBooksCleared);
}

HRESULT ReadingController::OpenAndPlay(const std::function<HRESULT()>& open) {
  // The dialog or message is heard over a paused reading, which a failure leaves where it was.
  const bool wasPlaying = playing == 1;
  if (wasPlaying) PauseReading();
  const BookVolume* shownVolume = navigator.CurrentVolume();
  if (Failed(open())) {
    // A failed opening either changed nothing or took the book off show.
    if (wasPlaying && shownVolume != nullptr && navigator.CurrentVolume() == shownVolume) TogglePlay();
    return E_FAIL;
  }
  // No stop here: it would put the book opened back on its heading's first clip, away from
  // the clip and moment it was left at.
  RefreshStatus();
  if (Failed(ShowBookTitle())) return E_FAIL;
  notices.TellUnreadVolumes();
  const HRESULT started = TogglePlay();
  fields.ShowBook();
  notices.AnnounceBook();
  return started;
}

void ReadingController::OnPreviousClip() {
  // At the first clip the navigator beeps.
  const std::uint16_t from = navigator.Sections().CurrentClipIndex();
  // The step stores the clip reached; passing over unplayable clips after it stores again.
  if (Failed(navigator.StepClipBack(1))) {
    navigator.MoveAndStorePlace([&] { StepOverUnplayableClips(-1, from); });
  }
  RefreshStatus();
  AnnounceClipStep(from, kSpokenFirstClip);
}

void ReadingController::OnNextClip() {
  const std::uint16_t from = navigator.Sections().CurrentClipIndex();
  if (Failed(navigator.StepClipForward(1))) {
    navigator.MoveAndStorePlace([&] { StepOverUnplayableClips(+1, from); });
  }
  RefreshStatus();
  AnnounceClipStep(from, kSpokenLastClip);
}

void ReadingController::AnnounceClipStep(std::uint16_t from, const char* atTheEnd) {
  const SectionPlayer& sections = navigator.Sections();
  if (sections.ClipCount() == 0) return;
  // A step that stayed where it was met the end (or only clips that cannot be played).
  view.Announce(sections.CurrentClipIndex() == from
                    ? std::string(atTheEnd)
                    : SpokenClip(sections.CurrentClipIndex(), sections.ClipCount()));
}

void ReadingController::StepOverUnplayableClips(int direction, std::uint16_t from) {
  SectionPlayer& sections = navigator.Sections();
  if (SelectPlayableClip(sections.CurrentClipIndex() + direction, direction)) return;
  // Nothing plays that way: back to the clip the step began at, with the end's beep.
  services.Beep();
  if (Succeeded(sections.SelectClip(from)) && playing == 1) navigator.Player().Play();
}

HRESULT ReadingController::RunBookmarkCommand(HRESULT (BookNavigator::*operation)()) {
  if (Failed((navigator.*operation)())) return E_FAIL;
  RefreshStatus();
  return S_OK;
}

HRESULT ReadingController::OnDefineBookmark() {
  return RunBookmarkCommand(&BookNavigator::DefineBookmark);
}

HRESULT ReadingController::OnDeleteBookmark() {
  return RunBookmarkCommand(&BookNavigator::DeleteBookmark);
}

HRESULT ReadingController::OnDeleteAllBookmarks() {
  return RunBookmarkCommand(&BookNavigator::DeleteAllBookmarks);
}

HRESULT ReadingController::OnNextBookmark() {
  return GoToBookmark(&BookNavigator::NextBookmark);
}

HRESULT ReadingController::OnPreviousBookmark() {
  return GoToBookmark(&BookNavigator::PreviousBookmark);
}

HRESULT ReadingController::GoToBookmark(HRESULT (BookNavigator::*operation)()) {
  const SectionNode* before = navigator.Sections().CurrentSection();
  HRESULT moved = E_FAIL;
  navigator.MoveAndStorePlace([&] { moved = RunBookmarkCommand(operation); });
  if (Failed(moved)) return E_FAIL;
  std::string text = SpokenBookmark(navigator.CurrentBookmark(), navigator.BookmarkCount());
  SectionNode* section = navigator.Sections().CurrentSection();
  if (section != nullptr && section != before) text += ". " + notices.SpokenHeadingOf(section);
  view.Announce(text);
  return S_OK;
}

void ReadingController::OnReselect() {
  RefreshStatus();
  const SectionPlayer& sections = navigator.Sections();
  if (sections.CurrentSection() == nullptr || navigator.CurrentVolume() == nullptr) return;
  view.Announce(SpokenPosition(notices.SpokenHeadingOf(sections.CurrentSection()), sections.CurrentClipIndex(),
                               sections.ClipCount()));
}

void ReadingController::OnVolumeMoved(std::int32_t position) {
  navigator.SetVolume(position);
}

void ReadingController::OnSpeedMoved(std::int32_t position) {
  navigator.SetSpeed(position);
}

HRESULT ReadingController::ShowBookTitle() {
  if (navigator.CurrentVolume() == nullptr) return E_FAIL;
  view.ShowBookTitle(navigator.ShownBookTitle(), navigator.ShownBookCreator());
  // The sliders follow the book's volume and speed.
  view.MoveVolumeSlider(navigator.Volume());
  view.MoveSpeedSlider(navigator.Speed());
  return S_OK;
}

void ReadingController::RefreshStatus() {
  const std::uint32_t count = navigator.BookmarkCount();
  // A store that can no longer be read counts no bookmarks: never «2 de 0».
  view.ShowBookmarkStatus(std::min(navigator.CurrentBookmark(), count), count);
  const SectionPlayer& sections = navigator.Sections();
  view.ShowClipStatus(sections.CurrentClipIndex(), sections.ClipCount());
  fields.Refresh();
}

HRESULT ReadingController::OnOpenHanded(const std::string& path) {
  return OpenAndPlay([this, &path] { return OpenStartBook(path); });
}
