// The sleep timer: counts the time the reading plays, says when one minute is left, and
// fades the sound out over its last seconds. No clock of its own: the caller tells it how
// long the reading has played since the last call. No Qt.
#pragma once

#include <chrono>

class SleepTimer {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kWarning = std::chrono::minutes(1);
  static constexpr Duration kFade = std::chrono::seconds(5);

  enum class Due {
    Nothing,
    Warning,  // one minute is left: say so (once)
    End,      // the time is up: pause
  };

  void Set(Duration length);
  // Ends with the heading being read instead of after a time.
  void SetAtHeadingEnd();
  void Off();
  bool Running() const { return running; }
  bool AtHeadingEnd() const { return running && atHeadingEnd; }

  // The reading has played for `played` more; what is due now.
  Due Advance(Duration played);
  // The share of the volume the sound keeps now: 1, falling to 0 over the fade.
  double Loudness() const;

 private:
  Duration left{0};
  bool running = false;
  bool atHeadingEnd = false;
  bool warned = false;
};
