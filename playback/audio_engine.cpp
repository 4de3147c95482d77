#include "playback/audio_engine.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <cmath>

#include "logging/log.h"
#include "playback/main_loop_sources.h"

namespace {

// How many clips after the current one are kept queued: more than an output's latency holds.
constexpr std::size_t kClipsAhead = 3;
// A clip whose end is this near is heard to its end.
constexpr double kEndTolerance = 0.002;
// How often the end is looked for while the current clip's end is not yet known.
constexpr double kUnknownEndPoll = 0.1;
// How long past a clip's expected end the watchdog waits for it to be heard: more than an output
// takes to start (a null sink's first stream took 1.4 s, Bluetooth outputs wake slowly).
constexpr double kWatchdogMargin = 4.0;
constexpr double kLongestSeconds = 1e7;
constexpr double kEndRecheck = 0.3;
constexpr double kLongestWait = 5.0;

// Starts at the same moment as, and ends where, the clip asked for: the queued clip is that one.
bool SameStop(double a, double b) {
  return (a < 0.0 && b < 0.0) || std::abs(a - b) < 0.001;
}

guint Millis(double seconds) {
  return static_cast<guint>(std::clamp(seconds, 0.0, kLongestSeconds) * 1000.0);
}

}  // namespace

AudioEngine::AudioEngine() {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
}

AudioEngine::~AudioEngine() {
  DisarmTimers();
  DestroySource(&pendingEnd);
  DestroySource(&stopApply);
  Release();
  // The output first: nothing then waits on it for room.
  output.reset();
  prepared.reset();
  decoder.reset();
}

DecodedAudioReceiver* AudioEngine::Receiver() {
  return this;
}

bool AudioEngine::CreateOutput() {
  OutputStream::Listener events;
  events.failed = [this](const std::string& reason, bool fromOutput) { Fail(reason, fromOutput); };
  events.drained = [this] {
    drained = true;
    if (wantRunning && !ended && !idle) ReportEnd(false);
  };
  // Not under the lock: the output may call from inside a push made under it. A wake-up lost so
  // is made good by the wait's own time limit.
  events.room = [this] { room.notify_all(); };
  auto made = std::make_unique<OutputStream>(std::move(events));
  if (!made->Create(rate, gain)) return false;
  output = std::move(made);
  outputSuspect = false;
  return true;
}

bool AudioEngine::Render(const std::string& path, double newRate, double newGain) {
  failure = PlayFailure::None;
  rate = newRate;
  gain = newGain;
  if (output) output->SetGain(gain);
  if (!output && !CreateOutput()) {
    failure = PlayFailure::Output;
    return false;
  }
  if (hasFile) {
    std::lock_guard<std::mutex> hold(lock);
    const bool playing = !segments.empty() && segments.front().path == path;
    const bool queued = (ended || idle) && segments.size() >= 2 && segments[1].path == path;
    if (playing || queued) {
      openPath = path;
      return true;
    }
  }
  if (DecoderFor(path) == nullptr) {
    auto opened = std::make_unique<FileDecoder>(Receiver());
    if (!opened->Open(path)) {
      failure = opened->Failure();
      // Nothing is left open to play: the failed file is not the one before it.
      CloseFile();
      return false;
    }
    prepared = std::move(opened);
  }
  openPath = path;
  hasFile = true;
  // A file of its own is paused at its start, as a fresh one is.
  wantRunning = false;
  output->SetRunning(false);
  segmentStop = -1.0;
  stopPending = false;
  return Jump(path, 0.0, -1.0);
}

void AudioEngine::CloseFile() {
  DisarmTimers();
  DestroySource(&stopApply);
  Release();
  {
    std::lock_guard<std::mutex> hold(lock);
    segments.clear();
  }
  drained = false;
  if (output) output->Restart(rate);
  Halt();
  hasFile = false;
}

FileDecoder* AudioEngine::DecoderFor(const std::string& path) {
  if (decoder && decoder->Path() == path && decoder->Failure() == PlayFailure::None) return decoder.get();
  if (prepared && prepared->Path() == path && prepared->Failure() == PlayFailure::None) return prepared.get();
  return nullptr;
}

void AudioEngine::Release() {
  std::lock_guard<std::mutex> hold(lock);
  accepting = false;
  feeder = nullptr;
  room.notify_all();
}

bool AudioEngine::Jump(const std::string& path, double start, double stop) {
  DisarmTimers();
  DestroySource(&pendingEnd);
  Release();
  if ((outputSuspect || !output || output->HasTempo() != (rate != 1.0)) && !CreateOutput()) {
    Fail("no audio output could be reached", true);
    return false;
  }
  drained = false;
  if (!output->Restart(rate)) return false;
  if (DecoderFor(path) == nullptr) {
    auto opened = std::make_unique<FileDecoder>(Receiver());
    if (!opened->Open(path)) {
      failure = opened->Failure();
      return false;
    }
    prepared = std::move(opened);
  }
  if (!(decoder && decoder.get() == DecoderFor(path))) decoder = std::move(prepared);
  prepared.reset();
  {
    std::lock_guard<std::mutex> hold(lock);
    segments.clear();
    segments.push_back({path, start, stop, 0.0, -1.0, false});
    feeding = 0;
    feeder = decoder.get();
    awaitingMove = false;
    runStart = 0.0;
    runSamples = 0;
    runRate = 0;
  }
  queueClosed = false;
  ended = idle = false;
  if (!decoder->DecodeFrom(start)) return false;
  output->ExpectSound();
  TopUp();
  if (wantRunning) {
    output->SetRunning(true);
    CheckEndSoon();
    ArmWatchdog();
  }
  return true;
}

void AudioEngine::TopUp() {
  if (!ahead) queueClosed = true;
  for (; !queueClosed;) {
    std::size_t count = 0;
    {
      std::lock_guard<std::mutex> hold(lock);
      count = segments.size();
    }
    if (count == 0 || count > kClipsAhead) break;
    std::optional<QueuedClip> next = ahead(count);
    if (!next) {
      queueClosed = true;
      break;
    }
    std::lock_guard<std::mutex> hold(lock);
    segments.push_back({next->path, next->start, next->stop > next->start ? next->stop : -1.0, -1.0, -1.0, false});
  }
  MoveDecoding();
}

void AudioEngine::MoveDecoding() {
  std::string path;
  double start = 0.0;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!awaitingMove) return;
    if (feeding >= segments.size()) {
      // Nothing queued after the clip just fed: the stream ends with it.
      if (queueClosed) {
        awaitingMove = false;
        output->End(FedTime());
      }
      return;
    }
    awaitingMove = false;
    path = segments[feeding].path;
    start = segments[feeding].start;
  }
  FileDecoder* next = DecoderFor(path);
  if (next == nullptr) {
    auto opened = std::make_unique<FileDecoder>(Receiver());
    if (!opened->Open(path)) {
      // The reading meets the failure itself when it gets there.
      EndQueueAtFeeding();
      return;
    }
    prepared = std::move(opened);
    next = prepared.get();
  }
  if (next != decoder.get()) {
    {
      std::lock_guard<std::mutex> hold(lock);
      feeder = next;
      room.notify_all();
    }
    decoder = std::move(prepared);
  }
  if (!decoder->DecodeFrom(start)) EndQueueAtFeeding();
}

void AudioEngine::EndQueueAtFeeding() {
  {
    std::lock_guard<std::mutex> hold(lock);
    segments.resize(std::min(feeding, segments.size()));
    accepting = false;
    awaitingMove = false;
  }
  queueClosed = true;
  double fed = 0.0;
  {
    std::lock_guard<std::mutex> hold(lock);
    fed = FedTime();
  }
  output->End(fed);
}

// Streaming thread.
void AudioEngine::OnDecoded(FileDecoder* from, GstSample* sample) {
  std::unique_lock<std::mutex> hold(lock);
  // The output takes what it holds at its own pace; the decoder waits for room.
  while (from == feeder && accepting && !output->HasRoom()) room.wait_for(hold, std::chrono::milliseconds(200));
  if (from != feeder || !accepting || feeding >= segments.size()) return;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstAudioInfo info;
  if (buffer == nullptr || caps == nullptr || !gst_audio_info_from_caps(&info, caps)) return;
  const int sampleRate = GST_AUDIO_INFO_RATE(&info);
  const gsize frameBytes = GST_AUDIO_INFO_BPF(&info);
  if (sampleRate <= 0 || frameBytes == 0) return;
  const gsize frames = gst_buffer_get_size(buffer) / frameBytes;
  if (!GST_BUFFER_PTS_IS_VALID(buffer)) return;
  const double first = static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_SECOND;
  const double after = first + static_cast<double>(frames) / sampleRate;
  gsize offset = 0;
  while (offset < frames && from == feeder && accepting && feeding < segments.size()) {
    Segment& segment = segments[feeding];
    const auto frameAt = [&](double seconds) {
      return static_cast<gsize>(std::clamp(std::llround((seconds - first) * sampleRate), 0LL,
                                           static_cast<long long>(frames)));
    };
    const gsize begin = std::max(offset, frameAt(segment.start));
    const gsize end = segment.stop >= 0.0 ? frameAt(segment.stop) : frames;
    if (end > begin) {
      if (sampleRate != runRate) {
        runStart += runRate > 0 ? static_cast<double>(runSamples) / runRate : 0.0;
        runSamples = 0;
        runRate = sampleRate;
      }
      const double at = runStart + static_cast<double>(runSamples) / runRate;
      GstBuffer* part = gst_buffer_copy_region(buffer, GST_BUFFER_COPY_MEMORY, begin * frameBytes,
                                               (end - begin) * frameBytes);
      runSamples += end - begin;
      const double until = runStart + static_cast<double>(runSamples) / runRate;
      GST_BUFFER_PTS(part) = static_cast<GstClockTime>(std::llround(at * GST_SECOND));
      GST_BUFFER_DURATION(part) = static_cast<GstClockTime>(std::llround(until * GST_SECOND)) - GST_BUFFER_PTS(part);
      if (segment.streamStart < 0.0) segment.streamStart = at;
      output->Push(part, caps);
    }
    offset = std::max(offset, end);
    const bool reachedStop = segment.stop >= 0.0 && after >= segment.stop - 0.5 / sampleRate;
    if (!reachedStop) break;
    if (!FinishFeeding(false, FedTime(), segment.stop)) break;
  }
}

double AudioEngine::FedTime() const {
  return runStart + (runRate > 0 ? static_cast<double>(runSamples) / runRate : 0.0);
}

bool AudioEngine::FinishFeeding(bool byFileEnd, double boundary, double after) {
  Segment& done = segments[feeding];
  if (done.streamStart < 0.0) done.streamStart = boundary;
  done.streamEnd = boundary;
  done.byFileEnd = byFileEnd;
  ++feeding;
  // Contiguous in the same file: the decoder's own audio goes straight on into the next clip.
  if (!byFileEnd && feeding < segments.size() && segments[feeding].path == done.path &&
      std::abs(segments[feeding].start - after) < 0.0005) {
    segments[feeding].streamStart = boundary;
    if (feeder != nullptr) feeder->Notify();
    return true;
  }
  if (feeding < segments.size()) segments[feeding].streamStart = boundary;
  accepting = false;
  awaitingMove = true;
  if (feeder != nullptr) feeder->Notify();
  return false;
}

// Streaming thread.
void AudioEngine::OnDecodedEnd(FileDecoder* from) {
  std::lock_guard<std::mutex> hold(lock);
  if (from != feeder || !accepting || feeding >= segments.size()) return;
  FinishFeeding(true, FedTime(), -1.0);
}

void AudioEngine::OnDecoderRestarted(FileDecoder* from) {
  std::lock_guard<std::mutex> hold(lock);
  if (from == feeder) accepting = true;
}

void AudioEngine::OnDecoderNotice(FileDecoder* from) {
  if (from != decoder.get()) return;
  // A clip has been fed to its end: more may be asked of the lookahead, and the end heard.
  TopUp();
  if (wantRunning && !ended && !idle) CheckEnd();
}

void AudioEngine::OnDecoderFailed(FileDecoder* from, const std::string& reason) {
  if (from == prepared.get()) {
    prepared.reset();
    return;
  }
  if (from != decoder.get()) return;
  bool current = false;
  {
    std::lock_guard<std::mutex> hold(lock);
    current = feeding == 0;
  }
  // A file queued ahead that fails is met by the reading when it gets there.
  if (!current) {
    EndQueueAtFeeding();
    return;
  }
  Fail(reason, false);
}

bool AudioEngine::Adoptable(double start) const {
  return (ended || idle) && segments.size() >= 2 && segments[1].path == openPath &&
         std::abs(segments[1].start - start) < 0.0005 && SameStop(segments[1].stop, segmentStop);
}

bool AudioEngine::PlaySegment(double start) {
  if (!hasFile) return false;
  DestroySource(&stopApply);
  stopPending = false;
  if (segmentStop >= 0.0 && start >= segmentStop) {
    PlayNothing();
    return true;
  }
  bool adopt = false;
  {
    std::lock_guard<std::mutex> hold(lock);
    adopt = Adoptable(start);
    if (adopt) {
      segments.pop_front();
      if (feeding > 0) --feeding;
    }
  }
  if (!adopt) return Jump(openPath, start, segmentStop);
  ended = idle = false;
  DestroySource(&pendingEnd);
  prepared.reset();
  TopUp();
  if (wantRunning) {
    CheckEndSoon();
    ArmWatchdog();
  }
  return true;
}

void AudioEngine::SetStop(double stop) {
  segmentStop = stop;
  if (!hasFile) return;
  stopPending = true;
  if (stopApply == nullptr) AttachSource(&stopApply, g_idle_source_new(), &AudioEngine::OnStopApply, this);
}

void AudioEngine::ApplyPendingStop() {
  if (!stopPending) return;
  PlaySegment(Position());
}

void AudioEngine::PlayNothing() {
  DestroySource(&stopApply);
  stopPending = false;
  DisarmTimers();
  bool keepQueue = false;
  {
    std::lock_guard<std::mutex> hold(lock);
    keepQueue = (ended || idle) && segments.size() >= 2;
  }
  if (!keepQueue && hasFile) {
    Release();
    {
      std::lock_guard<std::mutex> hold(lock);
      segments.clear();
    }
    drained = false;
    if (output) output->Restart(rate);
  }
  idle = true;
  DeliverEndSoon();
}

bool AudioEngine::Run() {
  if (!hasFile) return false;
  wantRunning = true;
  if (stopPending) {
    ApplyPendingStop();
    if (!hasFile) return false;
  }
  if (!output->SetRunning(true)) {
    wantRunning = false;
    return false;
  }
  if (!ended && !idle) {
    CheckEndSoon();
    ArmWatchdog();
  }
  return true;
}

bool AudioEngine::Halt() {
  wantRunning = false;
  DisarmTimers();
  return !output || output->SetRunning(false);
}

double AudioEngine::Position() {
  std::lock_guard<std::mutex> hold(lock);
  if (segments.empty()) return 0.0;
  const Segment& current = segments.front();
  double heard = 0.0;
  if (drained && current.streamEnd >= 0.0) return current.start + current.streamEnd - current.streamStart;
  if (current.streamStart < 0.0 || !output || !output->HeardTime(&heard)) return current.start;
  double into = std::max(heard - current.streamStart, 0.0);
  if (current.streamEnd >= 0.0) into = std::min(into, current.streamEnd - current.streamStart);
  return current.start + into;
}

bool AudioEngine::Duration(double* seconds) {
  FileDecoder* file = DecoderFor(openPath);
  return file != nullptr && file->Duration(seconds);
}

bool AudioEngine::SetGain(double newGain) {
  gain = newGain;
  return output && output->SetGain(newGain);
}

bool AudioEngine::Gain(double* reported) {
  if (!output) return false;
  return output->Gain(reported);
}

bool AudioEngine::SetRate(double newRate) {
  if (newRate == rate) return true;
  const double position = Position();
  rate = newRate;
  if (!hasFile || !output) return true;
  std::string path;
  double stop = -1.0;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (segments.empty()) return true;
    path = segments.front().path;
    stop = segments.front().stop;
  }
  // The time stretcher is left out at normal speed, where it would cut and smear clip ends:
  // crossing 1.0 builds the output again.
  if ((newRate != 1.0) != output->HasTempo()) {
    Release();
    output.reset();
    if (!CreateOutput()) {
      Fail("no audio output could be reached", true);
      return false;
    }
  }
  // A clip heard to its end waits for the next position, at the new speed.
  if (ended || idle) {
    {
      std::lock_guard<std::mutex> hold(lock);
      segments.resize(1);
    }
    Release();
    drained = false;
    output->Restart(rate);
    return true;
  }
  return Jump(path, position, stop);
}

bool AudioEngine::Rate(double* reported) const {
  if (!hasFile) return false;
  // The stretcher turns its input into audio at normal rate, so the output cannot tell the
  // rate: it is the one this engine's stream carries.
  *reported = rate;
  return true;
}

void AudioEngine::CheckEnd() {
  DestroySource(&endCheck);
  if (!wantRunning || ended || idle || !output) return;
  double streamStart = -1.0;
  double streamEnd = -1.0;
  double length = -1.0;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (segments.empty()) return;
    const Segment& current = segments.front();
    streamStart = current.streamStart;
    streamEnd = current.streamEnd;
    if (current.stop >= 0.0) length = current.stop - current.start;
  }
  double heard = 0.0;
  const bool known = output->HeardTime(&heard);
  // Everything pushed has been heard.
  if (drained || (streamEnd >= 0.0 && known && heard >= streamEnd - kEndTolerance)) {
    ReportEnd(false);
    return;
  }
  double wait = kUnknownEndPoll;
  if (streamEnd >= 0.0 && known) {
    wait = streamEnd - heard;
  } else if (length >= 0.0 && streamStart >= 0.0 && known) {
    wait = std::max(streamStart + length - heard, kUnknownEndPoll);
  }
  ArmEndCheck(wait / rate);
}

void AudioEngine::CheckEndSoon() {
  ArmEndCheck(0.0);
}

void AudioEngine::ArmEndCheck(double seconds) {
  DestroySource(&endCheck);
  // A long wait is looked at again shortly before its end: the output's clock is not the timer's.
  if (seconds > kEndRecheck) seconds = std::min(seconds - kEndRecheck / 2, kLongestWait);
  AttachSource(&endCheck, g_timeout_source_new(std::max(Millis(seconds), 1u)), &AudioEngine::OnEndCheck, this);
}

void AudioEngine::ArmWatchdog() {
  DestroySource(&watchdog);
  double length = -1.0;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (segments.empty()) return;
    const Segment& current = segments.front();
    if (current.stop >= 0.0) length = current.stop - current.start;
  }
  if (length < 0.0 && !Duration(&length)) return;
  AttachSource(&watchdog, g_timeout_source_new(Millis(length / rate + kWatchdogMargin)), &AudioEngine::OnWatchdog,
               this);
}

void AudioEngine::DisarmTimers() {
  DestroySource(&endCheck);
  DestroySource(&watchdog);
}

void AudioEngine::ReportEnd(bool stuck) {
  if (ended || idle) return;
  ended = true;
  DisarmTimers();
  if (stuck) outputSuspect = true;
  bool byFileEnd = false;
  {
    std::lock_guard<std::mutex> hold(lock);
    byFileEnd = !segments.empty() && segments.front().byFileEnd;
  }
  Deliver(byFileEnd || stuck ? PlayerEventKind::EndOfStream : PlayerEventKind::EndOfClip);
}

void AudioEngine::Deliver(PlayerEventKind kind, std::string message) {
  std::string file;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!segments.empty() && !(idle && kind != PlayerEventKind::Error)) file = segments.front().path;
  }
  if (kind == PlayerEventKind::Error) file = openPath;
  if (listener != nullptr) listener->OnPlayerEvent({kind, std::move(message), file});
}

void AudioEngine::Fail(const std::string& reason, bool fromOutput) {
  LogWarning(LogArea::Playback, "cannot play " + openPath + ": " + reason);
  failure = fromOutput ? PlayFailure::Output : PlayFailure::Stream;
  DisarmTimers();
  DestroySource(&stopApply);
  DestroySource(&pendingEnd);
  Release();
  // The file can no longer play; it is opened afresh when asked for again.
  if (output) output->Shut();
  {
    std::lock_guard<std::mutex> hold(lock);
    segments.clear();
  }
  outputSuspect = true;
  hasFile = false;
  wantRunning = false;
  Deliver(PlayerEventKind::Error, reason);
}

void AudioEngine::DeliverEndSoon() {
  DestroySource(&pendingEnd);
  AttachSource(&pendingEnd, g_idle_source_new(), &AudioEngine::OnPendingEnd, this);
}

gboolean AudioEngine::OnEndCheck(gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  ForgetFiredSource(&engine->endCheck);
  engine->CheckEnd();
  return G_SOURCE_REMOVE;
}

gboolean AudioEngine::OnWatchdog(gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  ForgetFiredSource(&engine->watchdog);
  // No end was heard: the output may be stuck, so a fresh one plays on.
  if (!engine->ended && !engine->idle && engine->wantRunning) engine->ReportEnd(true);
  return G_SOURCE_REMOVE;
}

gboolean AudioEngine::OnPendingEnd(gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  ForgetFiredSource(&engine->pendingEnd);
  engine->Deliver(PlayerEventKind::EndOfClip);
  return G_SOURCE_REMOVE;
}

gboolean AudioEngine::OnStopApply(gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  ForgetFiredSource(&engine->stopApply);
  engine->ApplyPendingStop();
  return G_SOURCE_REMOVE;
}
