#include "navigator/reading_playback.h"

#include "logging/log.h"
#include "navigator/spoken_texts.h"
#include "resources/string_ids.h"

namespace {

// Where the reading stands in its clip is stored this often while it plays, so that a
// program ended without warning loses little of the place.
constexpr std::chrono::seconds kPlaceSavePeriod(10);

}  // namespace

ReadingPlayback::ReadingPlayback(WindowServices& windowServices, ReadingView& readingView,
                                 BookNavigator& bookNavigator, ReadingNotices& readingNotices,
                                 ReadingStatus& readingStatus, ReadingSleepTimer& sleepTimer)
    : services(windowServices),
      view(readingView),
      navigator(bookNavigator),
      notices(readingNotices),
      status(readingStatus),
      sleep(sleepTimer) {
  // The heading the reading runs on to, as RunOnToNextSection finds it; none when the timer
  // ends the reading with this heading.
  navigator.Sections().SetSectionAhead([this](SectionNode* section) -> SectionNode* {
    if (sleep.AtHeadingEnd()) return nullptr;
    SectionNode* next = HeadingNextTo(section, true);
    return next != nullptr ? HeadingWithAudioFrom(next) : nullptr;
  });
}

HRESULT ReadingPlayback::TogglePlay() {
  if (!playing) return Start(false) ? S_OK : E_FAIL;
  if (!Pause()) return E_FAIL;
  view.Announce(kSpokenPaused);
  return S_OK;
}

void ReadingPlayback::OnPlayPause() {
  const bool resuming = !playing;
  if (Succeeded(TogglePlay()) && resuming) view.Announce(kSpokenPlaying);
}

bool ReadingPlayback::Pause() {
  if (Failed(navigator.Player().Pause())) return false;
  LeavePlaying();
  // Resumed later, the reading goes on from this moment of the clip.
  navigator.SaveOffset();
  return true;
}

void ReadingPlayback::OnStop() {
  StopPlayback();
  view.Announce(kSpokenStopped);
}

bool ReadingPlayback::Start(bool passOverUnplayable) {
  const BookVolume* volume = navigator.CurrentVolume();
  // From the title on, the search for sound covers the whole book.
  const bool fromTheTop = volume != nullptr && navigator.Sections().CurrentSection() == volume->root;
  if (passOverUnplayable && NothingToHear()) {
    // Passing over every clip would only carry the place to the book's end.
    notices.TellNothingToPlay();
    return false;
  }
  if (Failed(navigator.StartPlayback())) {
    if (navigator.Sections().FailedOutsideTheBook()) {
      WaitForOutsideFault();
      return false;
    }
    if (navigator.CurrentVolume() == nullptr) return false;
    if (!navigator.Sections().SectionHasAudio()) {
      // No heading from here to the end has sound; the reading stays where it is.
      if (fromTheTop) {
        notices.TellNothingToPlay();
      } else {
        view.Announce(kSpokenEndOfBook);
      }
      return false;
    }
    if (!passOverUnplayable) {
      // A listener who hears nothing must be told why.
      services.ShowMessage(services.LoadString(kAudioFailedString), MessageKind::Error);
      return false;
    }
    PassOverUnplayable("the stored clip");
  }
  // Still without sound, the search goes on as the reading runs on.
  silentFromTheTop = fromTheTop && !navigator.Sections().SectionHasAudio();
  view.ShowPlaying(true);
  StartTickTimer();
  playing = true;
  stopped = false;
  lastTick = std::chrono::steady_clock::now();
  return true;
}

bool ReadingPlayback::NothingToHear() {
  const BookVolume* volume = navigator.CurrentVolume();
  SectionPlayer& sections = navigator.Sections();
  if (volume == nullptr || !sections.BookFolderReadable()) return false;
  for (SectionNode* node = volume->root; node != nullptr; node = HeadingNextTo(node, true)) {
    if (sections.HasSoundFile(node)) return false;
  }
  return true;
}

void ReadingPlayback::WaitForOutsideFault() {
  if (navigator.Player().LastFailure() == PlayFailure::Output) {
    WaitForOutput();
    return;
  }
  // A folder gone from under the book, as when its medium is removed: said, the place kept.
  status.Refresh();
  view.ShowPlaybackError(navigator.Sections().FailedFile());
}

void ReadingPlayback::WaitForOutput() {
  status.Refresh();
  if (!outputWait.Begin(navigator.BookGeneration(), navigator.Place(), [this] { OnOutputBack(); })) {
    // Told already: a Play pressed meanwhile only hears that it is still so.
    services.Beep();
    view.Announce(kSpokenNoOutput);
    return;
  }
  LogWarning(LogArea::Playback, "no audio output; the reading waits at its place until one is back");
  notices.TellOutputGone();
}

void ReadingPlayback::OnOutputBack() {
  if (playing || !outputWait.StillAt(navigator.BookGeneration(), navigator.Place())) return;
  LogWarning(LogArea::Playback, "the audio output is back; the reading goes on");
  Start(true);
}

void ReadingPlayback::PassOverUnplayable(const std::string& what) {
  const SectionNode* section = navigator.Sections().CurrentSection();
  LogWarning(LogArea::Playback, what + " of section " + std::to_string(section != nullptr ? section->id : 0) +
                                    " cannot be played; passed over");
  passedOverSinceSound = true;
  passedOverFile = navigator.Sections().FailedFile();
  navigator.Sections().PassOver();
}

void ReadingPlayback::StopPlayback() {
  navigator.Player().Stop();
  SectionPlayer& sections = navigator.Sections();
  // The next Play starts the section from its beginning; the clip field says so.
  if (sections.ClipCount() > 0) sections.SelectClip(1);
  LeavePlaying();
  stopped = true;
  status.Refresh();
}

bool ReadingPlayback::StartTickTimer() {
  return view.StartTickTimer();
}

void ReadingPlayback::StopTickTimer() {
  view.StopTickTimer();
  lastTick.reset();
}

void ReadingPlayback::OnTimer() {
  if (playing) OnTick();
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
  status.Refresh();
}

void ReadingPlayback::OnTick() {
  const auto now = std::chrono::steady_clock::now();
  const auto played = lastTick ? now - *lastTick : std::chrono::steady_clock::duration{};
  lastTick = now;
  sincePlaceSaved += played;
  if (sincePlaceSaved >= kPlaceSavePeriod) {
    sincePlaceSaved = {};
    navigator.SaveOffset();
  }
  sleep.Advance(std::chrono::duration_cast<SleepTimer::Duration>(played), navigator.Place());
}

void ReadingPlayback::RunOnToNextClip() {
  const HRESULT ranOn = navigator.RunOnToClip(
      [this] { return SelectPlayableClip(navigator.Sections().CurrentClipIndex() + 1, +1); });
  if (Failed(ranOn)) RunOnToNextSection();
}

bool ReadingPlayback::SelectPlayableClip(int index, int direction) {
  SectionPlayer& sections = navigator.Sections();
  for (; index >= 1 && index <= sections.ClipCount(); index += direction) {
    if (Succeeded(sections.SelectClip(static_cast<std::uint16_t>(index)))) {
      // A clip that failed took its pipeline with it: this one starts afresh.
      if (playing && navigator.Player().IsRunning() != 1) navigator.Player().Play();
      return true;
    }
    if (sections.FailedOutsideTheBook()) {
      // Nothing of the book is at fault: the reading waits on this clip, unheard.
      LeavePlaying();
      WaitForOutsideFault();
      return true;
    }
    passedOverSinceSound = true;
    passedOverFile = sections.FailedFile();
    LogWarning(LogArea::Playback, "clip " + std::to_string(index) + " of section " +
                                      std::to_string(sections.CurrentSection()->id) +
                                      " cannot be played; passed over");
  }
  return false;
}

void ReadingPlayback::RunOnToNextSection() {
  SectionNode* current = navigator.Sections().CurrentSection();
  SectionNode* next = current != nullptr ? HeadingNextTo(current, true) : nullptr;
  next = next != nullptr ? HeadingWithAudioFrom(next) : nullptr;
  if (sleep.AtHeadingEnd()) {
    // The timer ends with the heading: the reading waits at the beginning of the next one
    // that has clips.
    sleep.End();
    if (next != nullptr) MoveTo({next, 0, 0.0}, false);
    navigator.SavePosition();
    status.Refresh();
    return;
  }
  // Straight to the next heading with sound: none left is the end, at once.
  if (next != nullptr && MoveTo({next, 0, 0.0}, true) != Arrival::Unknown) return;
  EndOfBook();
}

void ReadingPlayback::EndOfBook() {
  // The position is the last clip; the place, where the window now stands and a later start
  // resumes: the last heading's beginning, as after Stop.
  navigator.SavePosition();
  StopPlayback();
  navigator.SaveOffset(0.0);
  // What was passed over since the last sound left nothing to hear: the listener is told.
  if (passedOverSinceSound) {
    view.ShowPlaybackError(passedOverFile);
  } else if (silentFromTheTop) {
    notices.TellNothingToPlay();
  } else {
    view.Announce(kSpokenEndOfBook);
  }
  passedOverSinceSound = false;
}

void ReadingPlayback::LeavePlaying() {
  view.ShowPlaying(false);
  StopTickTimer();
  playing = false;
}

void ReadingPlayback::StopForUnplayableSound(const std::string& file) {
  LeavePlaying();
  view.ShowPlaybackError(file);
}

void ReadingPlayback::OnPlayerEvent(const PlayerEvent& event) {
  if (event.kind == PlayerEventKind::Error) {
    // The pipeline has already stopped (the engine logged why): no silence that still looks
    // like playing. The clip that failed is where the reading resumes; Play renders it afresh.
    if (!playing) return;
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
  if (!event.file.empty() || navigator.Sections().CurrentClipSpoken())
    passedOverSinceSound = silentFromTheTop = false;
  // The section player has recorded the end; playback runs on at once instead of at the
  // next tick.
  if (playing && navigator.Sections().GetEndState() != EndNone) OnTimer();
}

Arrival ReadingPlayback::MoveTo(const BookPlace& place, bool runningOn) {
  const Arrival arrival = navigator.GoTo(place, playing);
  if (playing) {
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
          // Not passed over in silence: the listener would wonder where the heading went.
          view.Announce(SpokenSkippedHeading(navigator.ShownHeading(place.section)));
          PassOverUnplayable("the first clip");
        } else {
          // A heading the listener chose whose clips cannot be played: said, and waited at.
          navigator.Player().Pause();
          StopForUnplayableSound(navigator.Sections().FailedFile());
        }
        break;
      case Arrival::Standing:
      case Arrival::Playing:
      case Arrival::Unknown:
        break;
    }
  }
  status.Refresh();
  return arrival;
}

void ReadingPlayback::MoveAndStore(const BookPlace& place) {
  MoveTo(place, false);
  // The moment asked for, not the player's: a seek just begun may not report it yet.
  navigator.SavePosition(place.offset);
  sincePlaceSaved = {};
  status.Refresh();
}
