// Figures of the playback engine, printed as a table: how exactly clips begin and end,
// the silence inserted between contiguous clips (fake sink and, when pulseaudio is
// installed, a real PulseAudio server), the time from opening a file to its first sample
// at the sink, and how long a new position takes to sound.
// Run on purpose: build-dir/bench/playback/playback_bench; it exits 1 when a figure could not
// be measured in full. PARLAVOZ_BENCH_QUICK=1: fewer repeats and a 2-minute "long" mp3.
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio_capture.h"
#include "main_context.h"
#include "playback/audio_sink_for_tests.h"
#include "playback/media_player.h"
#include "pulse_server.h"
#include "quick_mode.h"
#include "tone_files.h"

namespace {

// Set by main before the first figure; the measurements build their file paths from it.
std::string folder;

const int kRepeats = FullOrQuick(10, 2);
const int kJoins = FullOrQuick(8, 3);
const int kPositionings = FullOrQuick(8, 2);
const double kLongSeconds = FullOrQuick(1800.0, 120.0);

// Set when a figure could not be measured in full: the run did not get to its end.
bool unfinished = false;

std::int64_t SampleAt(double seconds) {
  // Rounds to the nearest sample, since a product that falls just below a whole number would lose
  // one sample if cut off.
  return std::llround(seconds * kToneSampleRate);
}

double NowSeconds() {
  return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC;
}

// Min, Max and Mean need at least one value: the first two dereference the result of a search, and
// Mean divides by the count. Print checks for that before it calls them.
struct Figures {
  std::vector<double> values;
  int missed = 0;
  void Add(double value) { values.push_back(value); }
  void Miss() { ++missed; }
  double Min() const { return *std::min_element(values.begin(), values.end()); }
  double Max() const { return *std::max_element(values.begin(), values.end()); }
  double Mean() const {
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
  }
};

void NotMeasured(const std::string& what) {
  std::printf("%-66s  (not measured)\n", what.c_str());
  unfinished = true;
}

// Without a value the row reads as not measured. With some values and some misses the row is still
// printed, but the run counts as unfinished and main returns 1.
void Print(const std::string& what, const char* unit, const Figures& figures) {
  if (figures.values.empty()) return NotMeasured(what);
  std::printf("%-66s %9.2f %9.2f %9.2f  %s  (n=%zu", what.c_str(), figures.Min(), figures.Mean(),
              figures.Max(), unit, figures.values.size());
  if (figures.missed > 0) {
    std::printf(", %d did not finish", figures.missed);
    unfinished = true;
  }
  std::printf(")\n");
}

// Counts the ends that the players of this program report; each wait takes one.
class EndCounter : public PlayerEventListener {
 public:
  void OnPlayerEvent(const PlayerEvent& event) override {
    // Every event other than an error counts as an end, so an error leaves the waiting measurement
    // to run into its timeout.
    if (event.kind != PlayerEventKind::Error) ++ends;
  }
  // Takes one reported end, even one that came before the wait began. With ends at 3 and taken at
  // 2 it succeeds once and then fails until the next report.
  bool TakeEnd() {
    if (taken == ends) return false;
    ++taken;
    return true;
  }

 private:
  int ends = 0;
  int taken = 0;
};

// Shared by the players of all measurements, so an end that one of them leaves untaken would
// satisfy the next wait at once.
EndCounter endCounter;

bool WaitForEnd(double timeoutSeconds) {
  return RunMainContextUntil([] { return endCounter.TakeEnd(); }, timeoutSeconds);
}

void ClipBoundaryError(const char* label, const std::string& file, std::size_t compared) {
  // Declared before the player, so that the player is destroyed first and the capture outlasts it.
  AudioCapture capture(false);
  MediaPlayer player;
  player.RegisterNotifyWindow(&endCounter);
  if (Failed(player.OpenAudioFile(file))) return NotMeasured(std::string("clip errors, ") + label);
  Figures starts, ends;
  for (int k = 0; k < kRepeats; ++k) {
    // The clips start at 0.37, 0.87 and so on; the tenth runs from 4.87 to 5.16 s, still inside
    // the 6-second files.
    const double begin = 0.37 + 0.5 * k;
    const double end = begin + 0.29;
    player.SetStopTime(end);
    player.SetPosition(begin);
    capture.Clear();
    player.Play();
    if (!WaitForEnd(10.0)) {
      starts.Miss();
      continue;
    }
    // Leaves time for samples still on their way when the end is reported, as the end error is
    // taken from the last ones captured.
    RunMainContextFor(0.05);
    const std::vector<std::int16_t> heard = capture.Samples();
    // The first and the last stretch compared must not overlap, so a capture shorter than both
    // counts as a miss.
    if (heard.size() < 2 * compared) {
      starts.Miss();
      continue;
    }
    const std::int64_t start = LocateInToneFile(heard.data(), compared, SampleAt(begin), 3000);
    const std::int64_t tail = static_cast<std::int64_t>(compared);
    // The last stretch should begin `tail` samples before the clip's end, and adding `tail` back
    // turns the place found into an end position. With 441 samples, a stretch found 439 before the
    // end gives an end error of 2.
    const std::int64_t last =
        LocateInToneFile(heard.data() + heard.size() - compared, compared, SampleAt(end) - tail, 3000) + tail;
    starts.Add(static_cast<double>(std::llabs(start - SampleAt(begin))));
    ends.Add(static_cast<double>(std::llabs(last - SampleAt(end))));
  }
  Print(std::string("clip begin error, ") + label, "samples", starts);
  Print(std::string("clip end error, ") + label, "samples", ends);
}

// kJoins + 1 contiguous clips of one file, each stepped to `delay` seconds after its end is reported.
void SilenceBetweenClips(const char* label, double delay) {
  AudioCapture capture(true);
  MediaPlayer player;
  player.RegisterNotifyWindow(&endCounter);
  const std::string what = std::string("silence between contiguous clips, fake sink, ") + label;
  if (Failed(player.OpenAudioFile(folder + "/tone.wav"))) return NotMeasured(what);
  player.SetStopTime(1.3);
  player.SetPosition(1.0);
  player.Play();
  Figures gaps;
  for (int k = 1; k <= kJoins; ++k) {
    if (!WaitForEnd(10.0)) {
      gaps.Miss();
      // Each clip is stepped to from the end of the one before, so after a missing end the
      // remaining joins cannot be measured.
      break;
    }
    if (delay > 0.0) RunMainContextFor(delay);
    // Marks where the next clip's chunks begin. With 5 chunks here, the wait below lasts until
    // there are 7, and the gap is searched from chunk 4, the last of the old clip, so that the
    // join itself lies in the range.
    const std::size_t before = capture.Chunks().size();
    player.SetStopTime(1.3 + 0.3 * k);
    // Each clip begins where the last one stopped: for k = 1 the position is 1.3 and the new stop
    // time 1.6. Play is not called again, so the joins rely on SetPosition alone to go on
    // sounding.
    player.SetPosition(1.0 + 0.3 * k);
    RunMainContextUntil([&] { return capture.Chunks().size() > before + 1; }, 5.0);
    const std::vector<CapturedChunk> chunks = capture.Chunks();
    gaps.Add(1000.0 * LongestGap({chunks.begin() + static_cast<std::ptrdiff_t>(before) - 1, chunks.end()}));
  }
  // Takes the last clip's end, so that it is not left for the next measurement's first wait.
  WaitForEnd(10.0);
  Print(what, "ms", gaps);
}

void SilenceThroughPulseAudio() {
  PrivatePulseServer server;
  if (!server.Start(folder + "/pulse")) {
    std::printf("%-66s  (pulseaudio could not be started)\n", "silence between contiguous clips, PulseAudio");
    unfinished = true;
    return;
  }
  SetAudioSinkForTests("");
  // Tells the JACK client library not to start a server of its own if the choice of a sink tries
  // it.
  setenv("JACK_NO_START_SERVER", "1", 1);
  const std::string recording = folder + "/recording.raw";
  const std::string joins = std::to_string(kJoins) + " joins, PulseAudio";
  Figures silences;
  {
    // The block destroys the player before the server it plays to is stopped.
    MediaPlayer player;
    player.RegisterNotifyWindow(&endCounter);
    // Recording starts before Play, so that the beginning of the first clip is in it.
    if (Failed(player.OpenAudioFile(folder + "/tone.wav")) || !server.StartRecording(recording))
      return NotMeasured("silence inserted in " + joins);
    player.SetStopTime(1.3);
    player.SetPosition(1.0);
    player.Play();
    // Unlike with the fake sink, nothing is measured at each join; the clips are only stepped, and
    // the recording is examined as a whole afterwards.
    for (int k = 1; k <= kJoins; ++k) {
      if (!WaitForEnd(10.0)) {
        silences.Miss();
        break;
      }
      player.SetStopTime(1.3 + 0.3 * k);
      player.SetPosition(1.0 + 0.3 * k);
    }
    WaitForEnd(10.0);
    // Gives the server time to play out what it has buffered before the recording stops.
    RunMainContextFor(0.5);
    server.StopRecording();
  }
  server.Stop();
  const InnerSilence silence = MeasureInnerSilence(ReadRawSamples(recording));
  // One recording gives one total, so min, mean and max of this row are the same number.
  silences.Add(1000.0 * silence.inserted);
  Print("silence inserted in " + joins + " (total)", "ms", silences);
  Figures longestRun;
  longestRun.Add(1000.0 * silence.longest);
  Print("longest silence in " + joins, "ms", longestRun);
  SetAudioSinkForTests("");
}

// From OpenAudioFile to the first sample at the sink, alternating two files so each opens afresh.
void OpenToFirstSample(const std::string& label, const std::string& fileA, const std::string& fileB,
                       double at) {
  AudioCapture capture(true);
  Figures figures;
  MediaPlayer player;
  player.RegisterNotifyWindow(&endCounter);
  const std::string what = std::string("OpenAudioFile to first sample, ") + label;
  for (int k = 0; k < kRepeats; ++k) {
    // Cleared before the file opens, so that a sample count above zero can only come from this
    // round.
    capture.Clear();
    const double start = NowSeconds();
    if (Failed(player.OpenAudioFile(k % 2 == 0 ? fileA : fileB))) return NotMeasured(what);
    player.SetStopTime(at + 0.2);
    player.SetPosition(at);
    player.Play();
    if (!RunMainContextUntil([&] { return capture.SampleCount() > 0; }, 10.0)) {
      figures.Miss();
      continue;
    }
    // Uses the arrival time stored with the chunk, not the time the wait returned, so the main
    // loop's delay in noticing it is left out. The subtraction needs arrival to be in microseconds
    // of the monotonic clock that NowSeconds reads.
    figures.Add(1000.0 * (static_cast<double>(capture.Chunks().front().arrival) / G_USEC_PER_SEC - start));
    // Lets the 0.2-second clip finish and takes its end before the other file is opened.
    WaitForEnd(10.0);
  }
  Print(what, "ms", figures);
}

// From SetPosition to the first sample of the new position at the sink.
void PositioningLatency(const std::string& label, const std::string& file,
                        const std::function<void(MediaPlayer&)>& before,
                        const std::function<double(int)>& positionOf) {
  AudioCapture capture(true);
  Figures figures;
  const std::string what = std::string("positioning latency, ") + label;
  for (int k = 0; k < kPositionings; ++k) {
    // A new player for each round, so that no round profits from a position an earlier one has
    // visited; the far seek is the first in its file each time.
    MediaPlayer player;
    player.RegisterNotifyWindow(&endCounter);
    if (Failed(player.OpenAudioFile(file))) return NotMeasured(what);
    // Brings the player into the state the figure is about, before the clock starts.
    before(player);
    const double at = positionOf(k);
    const double start = NowSeconds();
    player.SetStopTime(at + 0.3);
    player.SetPosition(at);
    // Drops what the old position has delivered so far, which would otherwise end the wait at
    // once.
    capture.Clear();
    if (!RunMainContextUntil([&] { return capture.SampleCount() > 0; }, 10.0)) {
      figures.Miss();
      continue;
    }
    figures.Add(1000.0 * (static_cast<double>(capture.Chunks().front().arrival) / G_USEC_PER_SEC - start));
  }
  Print(what, "ms", figures);
}

void PlayFor(MediaPlayer& player, double seconds) {
  player.Play();
  RunMainContextFor(seconds);
}

// Plays a clip of 0.2 seconds to its end and then waits 0.3 seconds more, so that the sink has run
// empty when the new position is set.
void PlayToEndAndDrain(MediaPlayer& player) {
  player.SetStopTime(0.5);
  player.SetPosition(0.3);
  player.Play();
  WaitForEnd(10.0);
  RunMainContextFor(0.3);
}

}  // namespace

int main() {
  // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
  char pattern[] = "/tmp/parlavoz-playback-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  folder = pattern;
  const std::string wav = folder + "/tone.wav";
  const std::string wavB = folder + "/tone-b.wav";
  WriteToneWav(wav, 6.0);
  WriteToneWav(wavB, 6.0);
  // Without LAME the mp3 rows are left out altogether. That does not count as unfinished, so the
  // run can still return 0.
  const bool lame = LameAvailable();
  // Names the length in the labels: 1800 seconds give "30-min", the quick run's 120 give "2-min".
  const std::string longMp3 = std::to_string(static_cast<int>(kLongSeconds / 60.0)) + "-min";
  if (lame) {
    WriteToneMp3(folder + "/cbr.mp3", 6.0, Mp3Kind::kConstantBitRate, false);
    WriteToneMp3(folder + "/vbr.mp3", 6.0, Mp3Kind::kVariableBitRate, true);
    std::printf("encoding a %s VBR mp3 ...\n", longMp3.c_str());
    WriteToneMp3(folder + "/long.mp3", kLongSeconds, Mp3Kind::kVariableBitRate, false);
    WriteToneMp3(folder + "/long-b.mp3", kLongSeconds, Mp3Kind::kVariableBitRate, false);
  }
  std::printf("%-66s %9s %9s %9s\n", "figure", "min", "mean", "max");

  ClipBoundaryError("wav", wav, 441);
  if (lame) {
    ClipBoundaryError("mp3 CBR", folder + "/cbr.mp3", 2205);
    ClipBoundaryError("mp3 VBR with ID3", folder + "/vbr.mp3", 2205);
  }
  SilenceBetweenClips("stepped at once", 0.0);
  SilenceBetweenClips("stepped 250 ms later (the tick)", 0.25);
  SilenceThroughPulseAudio();
  OpenToFirstSample("wav", wav, wavB, 1.0);
  if (lame) {
    OpenToFirstSample(longMp3 + " VBR mp3, at its start", folder + "/long.mp3", folder + "/long-b.mp3", 0.0);
    // Five sixths of the way in: 1500 s of the half-hour file, 100 s of the quick one.
    const double late = kLongSeconds * 5.0 / 6.0;
    OpenToFirstSample(longMp3 + " VBR mp3, at " + std::to_string(static_cast<int>(late)) + " s",
                      folder + "/long.mp3", folder + "/long-b.mp3", late);
  }
  // Positions run from 1.0 to at most 4.5 s, so the 0.3-second clip after each stays inside the
  // tone.
  PositioningLatency(
      "wav, while playing (flushing)", wav, [](MediaPlayer& p) { PlayFor(p, 0.3); },
      [](int k) { return 1.0 + 0.5 * k; });
  PositioningLatency("wav, after the sink drained (fresh preroll)", wav, PlayToEndAndDrain,
                     [](int k) { return 1.0 + 0.5 * k; });
  if (lame) {
    // The positions scale with the file: from a third of it onwards in steps of a twelfth, so 600
    // to 1650 s in the long file and 40 and 50 s in the quick one.
    PositioningLatency(
        longMp3 + " VBR mp3, first far seek while playing", folder + "/long.mp3",
        [](MediaPlayer& p) { PlayFor(p, 0.3); },
        [](int k) { return kLongSeconds * (600.0 + 150.0 * k) / 1800.0; });
  }
  std::filesystem::remove_all(folder);
  return unfinished ? 1 : 0;
}
