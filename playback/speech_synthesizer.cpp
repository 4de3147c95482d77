/*
 * Runs eSpeak NG on one worker thread and hands its sound and words to a consumer. Synthesize and
 * Voices leave work under the mutex and wake the worker; Work takes it up, Speak sets voice and
 * rate, and OnSound passes on each chunk from inside espeak_Synth. `allowed` decides who may still
 * be called. It is checked under the mutex that stays held during the consumer's call, so once
 * Cancel returns, no call for that request is running or will start.
 */
#include "playback/speech_synthesizer.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "book/utf8_sequence.h"
#include "logging/log.h"

namespace {

// How much sound eSpeak makes between calls back: also how late a cancellation can come.
constexpr int kChunkMillis = 60;
constexpr const char* kDefaultVoice = "en";

// The text as eSpeak may read it, byte for byte as long, so that its offsets stay the
// caller's: a byte that is not UTF-8 becomes '?', a NUL a space. characterStarts: the
// byte where each character begins, since eSpeak counts words by characters.
std::string ReadableText(const std::string& text, std::vector<std::size_t>* characterStarts) {
  std::string readable = text;
  characterStarts->clear();
  for (std::size_t at = 0; at < readable.size();) {
    // "é a" gives the starts 0, 2 and 3, so the third character is byte 3. A bad byte counts as
    // one character, just like the '?' that eSpeak gets in its place.
    characterStarts->push_back(at);
    const std::size_t length = Utf8SequenceLength(std::string_view(readable).substr(at));
    if (length == 0) {
      readable[at] = '?';
      ++at;
      continue;
    }
    // eSpeak reads a C string, so a NUL left in would end the text there.
    if (readable[at] == '\0') readable[at] = ' ';
    at += length;
  }
  return readable;
}

}  // namespace

struct SpeechSynthesizer::Impl {
  struct Request {
    std::uint64_t number = 0;
    std::string text;
    std::string voice;
    int ratePercent = 100;
    SpeechConsumer* consumer = nullptr;
  };

  void Work();
  bool Start();
  void Speak(Request request);
  std::vector<SpeechVoice> ListVoices();
  static int OnSound(short* samples, int count, espeak_EVENT* events);
  static Impl* synthesizing;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  std::optional<Request> waiting;
  // The one request that may still reach its consumer; 0: none.
  std::uint64_t allowed = 0;
  std::uint64_t lastNumber = 0;
  bool quit = false;
  std::thread worker;

  // Worker thread only.
  enum class Library { NotStarted, Started, Failed } library = Library::NotStarted;
  int voiceRate = 0;
  // Points at Speak's own copy of the request, and is set only while espeak_Synth runs.
  const Request* speaking = nullptr;
  std::vector<std::size_t> characterStarts;
};

// eSpeak's calls back carry no context of ours; only the worker makes them.
SpeechSynthesizer::Impl* SpeechSynthesizer::Impl::synthesizing = nullptr;

SpeechSynthesizer& SpeechSynthesizer::Instance() {
  static SpeechSynthesizer synthesizer;
  return synthesizer;
}

SpeechSynthesizer::SpeechSynthesizer() : impl(std::make_unique<Impl>()) {
  impl->worker = std::thread([this] { impl->Work(); });
}

SpeechSynthesizer::~SpeechSynthesizer() {
  {
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->quit = true;
    // Makes a running synthesis stop at its next chunk, so that join does not wait for the whole
    // text.
    impl->allowed = 0;
  }
  impl->wake.notify_one();
  impl->worker.join();
}

int SpeechSynthesizer::WordsPerMinute(int ratePercent) {
  const int percent = std::clamp(ratePercent, kSlowestPercent, kFastestPercent);
  // 120 % gives 210. 400 % is bounded to 300 and gives 525; 33 % is bounded to 50 and gives 88,
  // rounded from 87.5.
  return static_cast<int>(std::lround(espeakRATE_NORMAL * percent / 100.0));
}

std::vector<SpeechVoice> SpeechSynthesizer::Voices() {
  std::promise<std::vector<SpeechVoice>> listed;
  std::future<std::vector<SpeechVoice>> voices = listed.get_future();
  {
    std::lock_guard<std::mutex> lock(impl->mutex);
    // The task may hold `listed` by reference because this call waits for the answer. Called on
    // the worker thread, it would wait for itself.
    impl->tasks.push_back([this, &listed] { listed.set_value(impl->ListVoices()); });
  }
  impl->wake.notify_one();
  return voices.get();
}

std::uint64_t SpeechSynthesizer::Synthesize(const std::string& text, const std::string& voice,
                                            int ratePercent, SpeechConsumer* consumer) {
  std::uint64_t number = 0;
  {
    std::lock_guard<std::mutex> lock(impl->mutex);
    number = ++impl->lastNumber;
    // From here on, a request that was running fails its check at the next chunk and hears no End.
    impl->allowed = number;
    impl->waiting = Impl::Request{number, text, voice, ratePercent, consumer};
  }
  impl->wake.notify_one();
  return number;
}

void SpeechSynthesizer::Cancel(std::uint64_t request) {
  std::lock_guard<std::mutex> lock(impl->mutex);
  // A number that has ended or been replaced matches nothing here, so a late Cancel leaves newer
  // requests alone.
  if (impl->allowed == request) impl->allowed = 0;
  if (impl->waiting && impl->waiting->number == request) impl->waiting.reset();
}

void SpeechSynthesizer::Impl::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return quit || !tasks.empty() || waiting.has_value(); });
    if (quit) break;
    // Tasks go before a waiting speech. Both run unlocked, so that callers can queue or cancel
    // meanwhile.
    if (!tasks.empty()) {
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    Request request = std::move(*waiting);
    waiting.reset();
    lock.unlock();
    Speak(std::move(request));
    lock.lock();
  }
  lock.unlock();
  if (library == Library::Started) espeak_Terminate();
}

bool SpeechSynthesizer::Impl::Start() {
  // Tried once: a failure is remembered, and later requests end unspoken without another attempt.
  if (library == Library::NotStarted) {
    // DONT_EXIT: a missing voice data folder is an error to report, not the end of the process.
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kChunkMillis, nullptr, espeakINITIALIZE_DONT_EXIT);
    library = rate > 0 ? Library::Started : Library::Failed;
    if (library == Library::Failed) {
      LogWarning(LogArea::Playback, "eSpeak NG cannot start: no synthetic voice");
    } else {
      espeak_SetSynthCallback(&Impl::OnSound);
    }
  }
  return library == Library::Started;
}

std::vector<SpeechVoice> SpeechSynthesizer::Impl::ListVoices() {
  std::vector<SpeechVoice> voices;
  if (!Start()) return voices;
  for (const espeak_VOICE** listed = espeak_ListVoices(nullptr); listed != nullptr && *listed != nullptr;
       ++listed) {
    const espeak_VOICE& voice = **listed;
    SpeechVoice entry;
    entry.name = voice.name != nullptr ? voice.name : "";
    entry.identifier = voice.identifier != nullptr ? voice.identifier : "";
    // Each language: a priority byte, the name, a zero; an empty name ends the list.
    for (const char* language = voice.languages;
         language != nullptr && language[0] != '\0' && language[1] != '\0';
         language += std::strlen(language + 1) + 2) {
      // The tag follows the priority byte; "en-gb" has 5 letters, so the next entry begins 7 bytes
      // on. The cast keeps a priority byte above 127 from turning negative.
      entry.languages.push_back({language + 1, static_cast<unsigned char>(language[0])});
    }
    voices.push_back(std::move(entry));
  }
  return voices;
}

void SpeechSynthesizer::Impl::Speak(Request request) {
  bool spoken = Start();
  if (spoken) {
    const std::string voice = request.voice.empty() ? kDefaultVoice : request.voice;
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
      LogWarning(LogArea::Playback, "no synthetic voice " + voice + "; the default voice speaks");
      espeak_SetVoiceByName(kDefaultVoice);
    }
    espeak_SetParameter(espeakRATE, SpeechSynthesizer::WordsPerMinute(request.ratePercent), 0);
    // An MBROLA voice has a rate of its own.
    voiceRate = espeak_ng_GetSampleRate();
  }
  const std::string text = ReadableText(request.text, &characterStarts);
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The voice was set up without the lock, so the request may have been cancelled meanwhile and
    // its consumer may be gone.
    if (allowed != request.number) return;
    if (spoken) request.consumer->OnSpeechStart(voiceRate);
  }
  if (spoken) {
    speaking = &request;
    synthesizing = this;
    // In synchronous mode this returns once the text is done, having called OnSound from inside.
    // The mutex must be free here, since OnSound locks it. The size includes the closing zero.
    spoken = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                          nullptr) == EE_OK;
    synthesizing = nullptr;
    speaking = nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (allowed != request.number) return;
  // A failed start or synthesis also gets here and ends with OnSpeechEnd(false); a cancelled
  // request has returned just above. With `allowed` cleared, a later Cancel of this number changes
  // nothing.
  allowed = 0;
  request.consumer->OnSpeechEnd(spoken);
}

int SpeechSynthesizer::Impl::OnSound(short* samples, int count, espeak_EVENT* events) {
  Impl* self = synthesizing;
  if (self == nullptr || self->speaking == nullptr) return 1;
  std::lock_guard<std::mutex> lock(self->mutex);
  const Request& request = *self->speaking;
  // Non-zero stops eSpeak: the request was cancelled or replaced.
  if (self->allowed != request.number) return 1;
  // Words go out before the chunk's sound, so the consumer has a word listed before that sound can
  // play.
  for (const espeak_EVENT* event = events; event != nullptr && event->type != espeakEVENT_LIST_TERMINATED;
       ++event) {
    // Positions count characters from 1.
    if (event->type != espeakEVENT_WORD || event->text_position < 1) continue;
    const auto character = static_cast<std::size_t>(event->text_position - 1);
    if (character >= self->characterStarts.size()) continue;
    // 1500 ms at 22050 Hz becomes sample 33075. A negative time would wrap to a huge unsigned
    // value, hence the bound.
    const auto millis = static_cast<std::uint64_t>(std::max(event->audio_position, 0));
    request.consumer->OnSpeechWord(
        {self->characterStarts[character], millis * static_cast<std::uint64_t>(self->voiceRate) / 1000});
  }
  if (samples != nullptr && count > 0)
    request.consumer->OnSpeechSound(samples, static_cast<std::size_t>(count));
  return 0;
}
