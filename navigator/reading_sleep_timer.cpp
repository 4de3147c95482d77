/*
 * Lets the listener end the reading after a chosen time or at the heading's end, fading the sound
 * out before it. Choose arms the timer; ReadingPlayback's tick then feeds Advance the time played,
 * so paused time doesn't count. Fading touches only the player's volume, never the navigator's,
 * from which Choose and End restore it.
 */
#include "navigator/reading_sleep_timer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "navigator/spoken_texts.h"
#include "playback/volume_scale.h"

namespace {

constexpr int kSleepMinutes[] = {15, 30, 45, 60, 90};
// List positions double as choices: 0 to 4 are the minutes, 5 the heading's end, 6 off. Choose
// must add its entries in this order.
constexpr int kSleepAtHeadingEndChoiceIndex = std::size(kSleepMinutes);
constexpr int kSleepOffChoiceIndex = kSleepAtHeadingEndChoiceIndex + 1;

}  // namespace

ReadingSleepTimer::ReadingSleepTimer(WindowServices& windowServices, ReadingView& readingView,
                                     BookNavigator& bookNavigator, std::function<void()> pauseReading)
    : services(windowServices), view(readingView), navigator(bookNavigator), pause(std::move(pauseReading)) {}

void ReadingSleepTimer::Choose() {
  std::vector<std::string> choices;
  for (int minutes : kSleepMinutes) choices.push_back(SpokenMinutes(minutes));
  choices.emplace_back(kSleepAtHeadingEndChoice);
  choices.emplace_back(kSleepOffChoice);
  // AtHeadingEnd is asked first, since Running holds in that mode too.
  const int current = timer.AtHeadingEnd() ? kSleepAtHeadingEndChoiceIndex
                      : timer.Running()    ? 0
                                           : kSleepOffChoiceIndex;
  const int chosen = services.ChooseOne(kSleepTimerTitle, kSleepTimerLabel, choices, current);
  if (chosen < 0 || chosen > kSleepOffChoiceIndex) return;
  // A fade under way is undone.
  navigator.Player().SetAudioVolume(navigator.Volume());
  if (chosen == kSleepOffChoiceIndex) {
    timer.Off();
    view.Announce(kSpokenSleepOff);
  } else if (chosen == kSleepAtHeadingEndChoiceIndex) {
    timer.SetAtHeadingEnd();
    view.Announce(kSpokenSleepAtHeadingEnd);
  } else {
    timer.Set(std::chrono::minutes(kSleepMinutes[chosen]));
    view.Announce(SpokenSleepMinutes(kSleepMinutes[chosen]));
  }
}

void ReadingSleepTimer::Advance(SleepTimer::Duration played, const BookPlace& here) {
  if (!timer.Running()) return;
  double loudness = 1.0;
  // This branch only fades: with a quarter of kFade left, loudness is 0.25. ReadingPlayback calls
  // End when the heading runs out.
  if (timer.AtHeadingEnd()) {
    const double left = SectionLength(here.section) - TimeIntoSection(here);
    loudness = std::clamp(left / std::chrono::duration<double>(SleepTimer::kFade).count(), 0.0, 1.0);
  } else {
    switch (timer.Advance(played)) {
      case SleepTimer::Due::Warning:
        view.Announce(kSpokenSleepSoon);
        break;
      case SleepTimer::Due::End:
        End();
        // Going on to the fade could overwrite the volume End has just restored.
        return;
      case SleepTimer::Due::Nothing:
        break;
    }
    loudness = timer.Loudness();
  }
  if (loudness >= 1.0) return;
  const double gain = VolumeToGain(navigator.Volume()) * loudness;
  navigator.Player().SetAudioVolume(gain > 0.0 ? std::max(GainToVolume(gain), kQuietestVolume)
                                               : kQuietestVolume);
}

void ReadingSleepTimer::End() {
  timer.Off();
  // Paused before the volume is restored, or the faded sound would jump back to full.
  pause();
  // The book keeps the listener's volume; only the sound faded.
  navigator.Player().SetAudioVolume(navigator.Volume());
  view.Announce(kSpokenSleepEnded);
}
