// Figures of the synthetic voice: how long a sentence takes to its first sound, from the
// synthesizer and at the output of the player (a fake sink), and the processor time that a
// minute of speech costs at the normal rate and at 300 % (eSpeak plus its speed-up).
// Run on purpose: build-dir/bench/playback/speech_bench. PARLAVOZ_BENCH_QUICK=1: one iteration.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "audio_capture.h"
#include "main_context.h"
#include "playback/media_player.h"
#include "playback/speech_synthesizer.h"
#include "quick_mode.h"
#include "run_benchmarks.h"

namespace {

constexpr const char* kSentence = "Hola, esto es una frase en español para probar la voz del lector.";
constexpr const char* kVoice = "roa/es";
const int kRepeats = FullOrQuick(30, 1);
const int kLongRepeats = FullOrQuick(5, 1);

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Waits, on the benchmark's thread, for the first sound or for the end of a request.
class Waiter : public SpeechConsumer {
 public:
  void OnSpeechStart(int rate) override {
    std::lock_guard<std::mutex> lock(mutex);
    sampleRate = rate;
  }
  void OnSpeechSound(const std::int16_t*, std::size_t count) override {
    std::lock_guard<std::mutex> lock(mutex);
    samples += count;
    changed.notify_all();
  }
  void OnSpeechWord(const SpokenWord&) override {}
  void OnSpeechEnd(bool) override {
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    changed.notify_all();
  }
  bool Wait(bool forEnd) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), [&] { return forEnd ? ended : samples > 0; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  int sampleRate = 0;
  std::size_t samples = 0;
  bool ended = false;
};

void SynthesizerFirstSound(benchmark::State& state) {
  SpeechSynthesizer& synthesizer = SpeechSynthesizer::Instance();
  synthesizer.Voices();  // eSpeak is started once per process, not per sentence
  for (auto _ : state) {
    Waiter waiter;
    const std::uint64_t request = synthesizer.Synthesize(kSentence, kVoice, 100, &waiter);
    if (!waiter.Wait(false)) state.SkipWithError("no sound came");
    synthesizer.Cancel(request);
  }
}
BENCHMARK(SynthesizerFirstSound)->Iterations(kRepeats)->UseRealTime()->Unit(benchmark::kMillisecond);

// From OpenSpeech to the first sample at the sink: the pipeline's start included.
void PlayerFirstSample(benchmark::State& state) {
  AudioCapture capture(false);
  MediaPlayer player;
  for (auto _ : state) {
    capture.Clear();
    if (player.OpenSpeech(kSentence, kVoice) != S_OK || player.Play() != S_OK) {
      state.SkipWithError("cannot speak");
      break;
    }
    if (!RunMainContextUntil([&] { return capture.SampleCount() > 0; }, 10.0)) {
      state.SkipWithError("no sample came");
      break;
    }
    player.ReleaseGraph();
  }
}
BENCHMARK(PlayerFirstSample)->Iterations(kRepeats)->UseRealTime()->Unit(benchmark::kMillisecond);

// Processor seconds of the whole process per minute of speech made.
void CpuPerMinuteOfSpeech(benchmark::State& state) {
  const int percent = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::string(kSentence) + " ";
  SpeechSynthesizer& synthesizer = SpeechSynthesizer::Instance();
  synthesizer.Voices();
  double cpu = 0.0;
  double speechMinutes = 0.0;
  for (auto _ : state) {
    Waiter waiter;
    const double before = ProcessCpuSeconds();
    synthesizer.Synthesize(text, kVoice, percent, &waiter);
    if (!waiter.Wait(true) || waiter.sampleRate <= 0) {
      state.SkipWithError("speech did not end");
      break;
    }
    cpu += ProcessCpuSeconds() - before;
    speechMinutes += static_cast<double>(waiter.samples) / waiter.sampleRate / 60.0;
  }
  if (speechMinutes > 0.0) {
    state.counters["cpu_s_per_speech_min"] = cpu / speechMinutes;
    state.counters["speech_s"] = speechMinutes * 60.0 / static_cast<double>(state.iterations());
  }
}
BENCHMARK(CpuPerMinuteOfSpeech)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(kLongRepeats)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
