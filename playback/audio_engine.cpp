#include "playback/audio_engine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

#include "book/book_files.h"
#include "logging/log.h"
#include "playback/audio_output.h"
#include "playback/audio_sink.h"

namespace {

// A preroll that takes longer than this goes on without the UI thread, which hears of it
// from the bus; a file that has not prerolled by the limit cannot be played.
constexpr GstClockTime kQuickStateWait = 40 * GST_MSECOND;
constexpr guint kPrerollLimitMillis = 5000;
// A segment read to its end whose last sample sounds sooner than this is treated as
// drained: new audio might not reach the sink in time.
constexpr GstClockTime kSoundingMargin = 40 * GST_MSECOND;
// The longest tail a segment's end is reported ahead of its last sample, and how the wait polls.
constexpr GstClockTime kLongestTail = 500 * GST_MSECOND;
constexpr gint64 kTailSlackMicros = 50000;
constexpr gulong kTailPollMicros = 2000;
// How long past a segment's expected end the watchdog waits for its report: more than an
// output takes to start (a null sink's first stream took 1.4 s, Bluetooth outputs wake slowly).
constexpr double kWatchdogMargin = 4.0;
constexpr double kLongestSeconds = 1e7;
// How far the output's buffer runs ahead of what is heard. A clip's end is reported about
// half of it early, which is the time the window has to join the next clip of the same file
// on without a pause; the 200 ms default left only some 65 ms for a busy moment.
constexpr gint64 kOutputBufferMicros = 400000;
constexpr const char* kStreamEndMessage = "parlavoz-stream-end";

gint64 ToNanoseconds(double seconds) {
  const double bounded = std::clamp(seconds, 0.0, kLongestSeconds);
  return static_cast<gint64>(std::llround(bounded * GST_SECOND));
}

void SetOutputBuffer(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "buffer-time") != nullptr)
    g_object_set(element, "buffer-time", kOutputBufferMicros, nullptr);
}

// Attaches a source of the engine's to the UI thread's main context, keeping it in *slot.
void AttachSource(GSource** slot, GSource* source, GSourceFunc callback, gpointer self) {
  g_source_set_callback(source, callback, self, nullptr);
  g_source_attach(source, nullptr);
  *slot = source;
}

void DestroySource(GSource** slot) {
  if (*slot == nullptr) return;
  g_source_destroy(*slot);
  g_source_unref(*slot);
  *slot = nullptr;
}

// A one-shot source that has fired: the main context drops it once its callback returns.
void ForgetFiredSource(GSource** slot) {
  g_source_unref(*slot);
  *slot = nullptr;
}

// A regular file that can be read. Checked before GStreamer sees the name: opening a FIFO or
// a device would block the UI thread, or read what is not a book's sound.
bool IsReadableRegularFile(const std::string& file, std::string* reason) {
  const int descriptor = OpenRegularFile(file);
  if (descriptor < 0) {
    *reason = errno == EINVAL ? std::string("is not a regular file")
                              : std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  close(descriptor);
  return true;
}

}  // namespace

AudioEngine::AudioEngine() {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  gst_segment_init(&flowingSegment, GST_FORMAT_TIME);
  CreatePipeline();
}

AudioEngine::~AudioEngine() {
  DestroyPipeline();
}

void AudioEngine::CreatePipeline() {
  pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
  g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&SetOutputBuffer), nullptr);
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
  AttachSource(&busWatch, gst_bus_create_watch(bus), G_SOURCE_FUNC(&AudioEngine::OnBusMessage), this);
  gst_object_unref(bus);
}

void AudioEngine::DestroyPipeline() {
  DisarmWatchdog();
  CancelStopApply();
  CancelPendingEnd();
  CancelPrerollLimit();
  DestroySource(&busWatch);
  if (pipeline != nullptr) {
    // Stopping waits for the streaming threads, which a preroll that has not finished may
    // have stuck in a stalled device or medium.
    if (prerolling) {
      AbandonPipeline();
    } else {
      gst_element_set_state(pipeline, GST_STATE_NULL);
      gst_object_unref(pipeline);
    }
    pipeline = nullptr;
  }
  prerolling = false;
  decoder = chainInput = volumeElement = outputElement = nullptr;
  hasFile = hasTempo = false;
}

void AudioEngine::AbandonPipeline() {
  // Nothing of the pipeline may reach this engine again.
  if (decoder != nullptr) g_signal_handlers_disconnect_by_data(decoder, this);
  if (chainInput != nullptr && streamProbe != 0) {
    GstPad* input = gst_element_get_static_pad(chainInput, "sink");
    gst_pad_remove_probe(input, streamProbe);
    gst_object_unref(input);
  }
  streamProbe = 0;
  std::thread([stuck = pipeline] {
    gst_element_set_state(stuck, GST_STATE_NULL);
    gst_object_unref(stuck);
  }).detach();
}

bool AudioEngine::BuildChain(const std::string& uri, double gain, GstElement** sink, bool* isDesktopDefault) {
  decoder = gst_element_factory_make("uridecodebin", nullptr);
  chainInput = gst_element_factory_make("audioconvert", nullptr);
  GstElement* tempo = hasTempo ? gst_element_factory_make("scaletempo", nullptr) : nullptr;
  GstElement* convertOut = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  volumeElement = gst_element_factory_make("volume", nullptr);
  *sink = MakeAudioSink(isDesktopDefault);
  outputElement = *sink;
  // The bin takes each element that exists, so every path out releases them with it.
  for (GstElement* element : {decoder, chainInput, tempo, convertOut, resample, volumeElement, *sink}) {
    if (element != nullptr) gst_bin_add(GST_BIN(pipeline), element);
  }
  if (decoder == nullptr || chainInput == nullptr || (hasTempo && tempo == nullptr) ||
      convertOut == nullptr || resample == nullptr || volumeElement == nullptr || *sink == nullptr) {
    return false;
  }
  const bool linked =
      hasTempo ? gst_element_link_many(chainInput, tempo, convertOut, resample, volumeElement, *sink, nullptr)
               : gst_element_link_many(chainInput, convertOut, resample, volumeElement, *sink, nullptr);
  if (!linked) return false;
  g_object_set(decoder, "uri", uri.c_str(), nullptr);
  g_object_set(volumeElement, "volume", gain, nullptr);
  g_signal_connect(decoder, "pad-added", G_CALLBACK(&AudioEngine::OnPadAdded), this);
  g_signal_connect(decoder, "no-more-pads", G_CALLBACK(&AudioEngine::OnNoMorePads), this);
  GstPad* input = gst_element_get_static_pad(chainInput, "sink");
  streamProbe = gst_pad_add_probe(
      input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
      &AudioEngine::OnStreamEvent, this, nullptr);
  gst_object_unref(input);
  return true;
}

bool AudioEngine::Render(const std::string& file, double newRate, double gain) {
  rate = newRate;
  hasTempo = newRate != 1.0;
  failure = PlayFailure::None;
  std::string reason;
  if (!IsReadableRegularFile(file, &reason)) {
    LogWarning(LogArea::Playback, "cannot play " + file + ": it " + reason);
    failure = PlayFailure::File;
    return false;
  }
  // A name from a book is a local file, never a URI.
  gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
  GstElement* sink = nullptr;
  bool isDesktopDefault = false;
  const bool named = uri != nullptr;
  bool ok = named && BuildChain(uri, gain, &sink, &isDesktopDefault);
  g_free(uri);
  if (!ok && named && sink == nullptr) failure = PlayFailure::Output;
  ok = ok && gst_element_set_state(pipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  if (ok && isDesktopDefault && FellBackToFakeSink(sink)) {
    LogWarning(LogArea::Playback, "no audio output could be reached; " + file + " is not played");
    failure = PlayFailure::Output;
    ok = false;
  }
  path = file;
  ok = ok && StartPreroll();
  if (!ok) {
    if (failure == PlayFailure::None) failure = PlayFailure::Stream;
    DestroyPipeline();
    CreatePipeline();
    return false;
  }
  hasFile = true;
  segmentStart = 0.0;
  currentSeqnum = flowingSeqnum.load();
  segmentStop = -1.0;
  stopPending = wantRunning = idle = ended = endedByEos = false;
  // The segment carries the rate.
  if (hasTempo) SeekWhenPrerolled(0.0);
  return true;
}

bool AudioEngine::StartPreroll() {
  if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
  // A sound file that can be read prerolls at once; only a slow or damaged one goes on alone.
  const GstStateChangeReturn result = gst_element_get_state(pipeline, nullptr, nullptr, kQuickStateWait);
  if (result == GST_STATE_CHANGE_FAILURE) return false;
  prerolling = result == GST_STATE_CHANGE_ASYNC;
  queuedStart = -1.0;
  CancelPrerollLimit();
  if (prerolling) {
    AttachSource(&prerollLimit, g_timeout_source_new(kPrerollLimitMillis), &AudioEngine::OnPrerollLimit,
                 this);
  }
  return true;
}

bool AudioEngine::SeekWhenPrerolled(double start) {
  if (prerolling) {
    queuedStart = start;
    return true;
  }
  return Seek(start, true);
}

void AudioEngine::FinishPreroll() {
  GstState current = GST_STATE_VOID_PENDING;
  GstState pending = GST_STATE_VOID_PENDING;
  // An async-done of an earlier seek may still be on the bus.
  if (gst_element_get_state(pipeline, &current, &pending, 0) != GST_STATE_CHANGE_SUCCESS ||
      current < GST_STATE_PAUSED) {
    return;
  }
  prerolling = false;
  CancelPrerollLimit();
  const double start = queuedStart;
  queuedStart = -1.0;
  if (start >= 0.0 && !Seek(start, true)) {
    Fail("cannot move to " + std::to_string(start) + " s", false);
    return;
  }
  if (wantRunning && !idle && !ended) {
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    ArmWatchdog(std::max(start, 0.0));
  }
}

void AudioEngine::CancelPrerollLimit() {
  DestroySource(&prerollLimit);
}

double AudioEngine::Position() {
  if (prerolling) return std::max(queuedStart, 0.0);
  // Until the segment of the last seek flows, the pipeline still reports where it was.
  if (flowingSeqnum.load() != currentSeqnum) return segmentStart;
  // Just after it flows the sink may not know where it is yet.
  gint64 position = 0;
  const bool known = gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) && position >= 0;
  return std::max(known ? static_cast<double>(position) / GST_SECOND : 0.0, segmentStart);
}

bool AudioEngine::Duration(double* seconds) {
  gint64 duration = 0;
  if (!hasFile || !gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) || duration < 0) {
    return false;
  }
  *seconds = static_cast<double>(duration) / GST_SECOND;
  return true;
}

bool AudioEngine::Seek(double start, bool flush) {
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_SEGMENT | GST_SEEK_FLAG_ACCURATE |
                                               (flush ? GST_SEEK_FLAG_FLUSH : 0));
  const gint64 stop = segmentStop >= 0.0 ? ToNanoseconds(segmentStop) : -1;
  GstEvent* seek = gst_event_new_seek(rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, ToNanoseconds(start),
                                      GST_SEEK_TYPE_SET, stop);
  const std::uint32_t previous = currentSeqnum;
  // Set before sending: a short segment may end before the call returns.
  currentSeqnum = gst_event_get_seqnum(seek);
  if (!gst_element_send_event(pipeline, seek)) {
    currentSeqnum = previous;
    return false;
  }
  segmentStart = start;
  return true;
}

// After a drain, a flushing seek can leave the audio sink waiting forever; a fresh
// preroll cannot.
bool AudioEngine::Reprime(double start) {
  gst_element_set_state(pipeline, GST_STATE_READY);
  return StartPreroll() && SeekWhenPrerolled(start);
}

GstClockTime AudioEngine::TimeToEnd() {
  GstClock* clock = gst_element_get_clock(pipeline);
  if (clock == nullptr || endRunningTime == GST_CLOCK_TIME_NONE) {
    if (clock != nullptr) gst_object_unref(clock);
    return 0;
  }
  const GstClockTime clockTime = gst_clock_get_time(clock);
  const GstClockTime baseTime = gst_element_get_base_time(pipeline);
  gst_object_unref(clock);
  // An audio clock stands still until the output starts.
  const GstClockTime now = clockTime > baseTime ? clockTime - baseTime : 0;
  // The audio clock runs with what is heard, so the last sample sounds at its running time.
  return now < endRunningTime ? endRunningTime - now : 0;
}

bool AudioEngine::StillSounding() {
  return TimeToEnd() > kSoundingMargin;
}

void AudioEngine::LetEndSound() {
  if (!hasFile || !ended || !wantRunning || idle) return;
  const GstClockTime first = TimeToEnd();
  // More than a device's buffering cannot be a tail still playing (an unsynchronised test
  // sink runs ahead of the clock); waiting for it would only stall the UI thread.
  if (first == 0 || first > kLongestTail) return;
  const gint64 deadline =
      g_get_monotonic_time() + static_cast<gint64>(first / GST_USECOND) + kTailSlackMicros;
  while (TimeToEnd() > 0 && g_get_monotonic_time() < deadline) g_usleep(kTailPollMicros);
}

bool AudioEngine::PlaySegment(double start) {
  if (!hasFile) return false;
  if (segmentStop >= 0.0 && start >= segmentStop) {
    PlayNothing();
    return true;
  }
  CancelStopApply();
  stopPending = false;
  DisarmWatchdog();
  CancelPendingEnd();
  bool ok;
  if (prerolling) {
    ok = SeekWhenPrerolled(start);
  } else if (endedByEos || (ended && !(wantRunning && !idle && StillSounding()))) {
    ok = Reprime(start);
  } else {
    // Read to its end but still sounding: a segment seek without flushing joins on seamlessly.
    ok = Seek(start, !ended);
  }
  if (!ok) return false;
  ended = endedByEos = idle = false;
  // Once prerolled, the pipeline runs from the queued position.
  if (wantRunning && !prerolling) {
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    ArmWatchdog(start);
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
  const double position = Position();
  PlaySegment(position);
}

void AudioEngine::PlayNothing() {
  CancelStopApply();
  stopPending = false;
  DisarmWatchdog();
  currentSeqnum = GST_SEQNUM_INVALID;
  idle = true;
  if (hasFile && wantRunning) Quiesce();
  DeliverEndSoon();
}

bool AudioEngine::Run() {
  if (!hasFile) return false;
  wantRunning = true;
  if (stopPending) {
    ApplyPendingStop();
    return true;
  }
  // Nothing is left to play until the next position, or the preroll's end runs it.
  if (idle || ended || prerolling) return true;
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    wantRunning = false;
    return false;
  }
  const double position = Position();
  ArmWatchdog(position);
  return true;
}

bool AudioEngine::Halt() {
  wantRunning = false;
  DisarmWatchdog();
  return !hasFile || Quiesce();
}

bool AudioEngine::Quiesce() {
  // Still prerolling: it stays paused when done.
  if (prerolling) return true;
  // A drained pipeline has no buffer left to pause on, so it would wait for one forever;
  // it holds nothing worth keeping either.
  if (ended) return gst_element_set_state(pipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  return gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool AudioEngine::Running() {
  if (!hasFile) return false;
  if (gst_element_get_state(pipeline, nullptr, nullptr, 0) == GST_STATE_CHANGE_FAILURE) return false;
  return wantRunning;
}

bool AudioEngine::SetGain(double gain) {
  if (volumeElement == nullptr) return false;
  g_object_set(volumeElement, "volume", gain, nullptr);
  return true;
}

bool AudioEngine::Gain(double* gain) {
  if (volumeElement == nullptr) return false;
  g_object_get(volumeElement, "volume", gain, nullptr);
  return true;
}

bool AudioEngine::SetRate(double newRate) {
  if (newRate == rate) return true;
  if (!hasFile) {
    rate = newRate;
    return true;
  }
  if ((newRate != 1.0) == hasTempo) {
    rate = newRate;
    if (ended || idle) return true;
    const double position = Position();
    return PlaySegment(position);
  }
  // The time stretcher is left out at normal speed, where it would cut and smear clip ends:
  // crossing 1.0 builds the pipeline again where it stood.
  const double position = Position();
  double gain = 1.0;
  Gain(&gain);
  const std::string file = path;
  const double stop = segmentStop;
  const bool running = wantRunning;
  const bool finished = ended || idle;
  DestroyPipeline();
  CreatePipeline();
  if (!Render(file, newRate, gain)) return false;
  segmentStop = stop;
  wantRunning = running;
  if (finished) {
    // Its end is already reported: nothing plays until the next position.
    idle = true;
    currentSeqnum = GST_SEQNUM_INVALID;
    return true;
  }
  return PlaySegment(position);
}

bool AudioEngine::Rate(double* reported) {
  if (!hasFile) return false;
  // The stretcher turns its input segment into one at normal rate, so the sink cannot
  // tell the rate: it is the one this engine's seeks carry.
  *reported = rate;
  return true;
}

void AudioEngine::Deliver(PlayerEventKind kind, std::string message) {
  if (listener != nullptr)
    listener->OnPlayerEvent(
        {kind, std::move(message), idle && kind != PlayerEventKind::Error ? std::string() : path});
}

void AudioEngine::ReportEnd() {
  if (ended || idle) return;
  ended = true;
  DisarmWatchdog();
  Deliver(endedByEos ? PlayerEventKind::EndOfStream : PlayerEventKind::EndOfClip);
}

void AudioEngine::DeliverEndSoon() {
  CancelPendingEnd();
  AttachSource(&pendingEnd, g_idle_source_new(), &AudioEngine::OnPendingEnd, this);
}

void AudioEngine::CancelPendingEnd() {
  DestroySource(&pendingEnd);
}

void AudioEngine::ArmWatchdog(double from) {
  DisarmWatchdog();
  if (!wantRunning || !hasFile || idle || ended) return;
  double stop = segmentStop;
  if (stop < 0.0 && !Duration(&stop)) return;
  const double wait = std::max(0.0, stop - from) / rate + kWatchdogMargin;
  AttachSource(&watchdog, g_timeout_source_new(static_cast<guint>(std::min(wait, kLongestSeconds) * 1000.0)),
               &AudioEngine::OnWatchdog, this);
}

void AudioEngine::DisarmWatchdog() {
  DestroySource(&watchdog);
}

void AudioEngine::CancelStopApply() {
  DestroySource(&stopApply);
}

void AudioEngine::OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  const bool audio = !gst_caps_is_empty(caps) &&
                     g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
  gst_caps_unref(caps);
  GstPad* input = gst_element_get_static_pad(engine->chainInput, "sink");
  if (audio && !gst_pad_is_linked(input)) gst_pad_link(pad, input);
  gst_object_unref(input);
}

// A file without an audio stream would otherwise wait for a preroll that never comes.
void AudioEngine::OnNoMorePads(GstElement* decoder, gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  GstPad* input = gst_element_get_static_pad(engine->chainInput, "sink");
  if (!gst_pad_is_linked(input)) {
    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "no audio stream");
    gst_element_post_message(decoder, gst_message_new_error(GST_OBJECT(decoder), error, nullptr));
    g_error_free(error);
  }
  gst_object_unref(input);
}

// Streaming thread. Segments carry the seqnum of the seek that made them, and events stay
// in order here, so each end is tagged with the seek it belongs to.
GstPadProbeReturn AudioEngine::OnStreamEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (GST_BUFFER_PTS_IS_VALID(buffer)) {
      engine->flowingEnd =
          GST_BUFFER_PTS(buffer) + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
    }
    return GST_PAD_PROBE_OK;
  }
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  const GstEventType type = GST_EVENT_TYPE(event);
  if (type == GST_EVENT_SEGMENT) {
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    gst_segment_copy_into(segment, &engine->flowingSegment);
    engine->flowingEnd = GST_CLOCK_TIME_NONE;
    engine->flowingSeqnum = gst_event_get_seqnum(event);
  } else if (type == GST_EVENT_SEGMENT_DONE || type == GST_EVENT_EOS) {
    const GstSegment& segment = engine->flowingSegment;
    GstClockTime last = engine->flowingEnd;
    if (last != GST_CLOCK_TIME_NONE && GST_CLOCK_TIME_IS_VALID(segment.stop))
      last = std::min(last, segment.stop);
    const guint64 endRunning = last == GST_CLOCK_TIME_NONE
                                   ? GST_CLOCK_TIME_NONE
                                   : gst_segment_to_running_time(&segment, GST_FORMAT_TIME, last);
    GstStructure* end = gst_structure_new(
        kStreamEndMessage, "seqnum", G_TYPE_UINT, engine->flowingSeqnum.load(), "eos", G_TYPE_BOOLEAN,
        type == GST_EVENT_EOS, "running", G_TYPE_UINT64, endRunning, nullptr);
    GstObject* element = GST_OBJECT_PARENT(pad);
    gst_element_post_message(GST_ELEMENT(element), gst_message_new_application(element, end));
  }
  return GST_PAD_PROBE_OK;
}

gboolean AudioEngine::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION) {
    const GstStructure* end = gst_message_get_structure(message);
    guint seqnum = GST_SEQNUM_INVALID;
    gboolean eos = FALSE;
    guint64 running = GST_CLOCK_TIME_NONE;
    if (gst_structure_has_name(end, kStreamEndMessage) && gst_structure_get_uint(end, "seqnum", &seqnum) &&
        gst_structure_get_boolean(end, "eos", &eos) && gst_structure_get_uint64(end, "running", &running) &&
        seqnum == engine->currentSeqnum && seqnum != GST_SEQNUM_INVALID) {
      if (eos) engine->endedByEos = true;
      engine->endRunningTime = running;
      engine->ReportEnd();
    }
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && engine->hasFile) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const std::string text = error != nullptr ? error->message : "";
    // A resource of the output failing (its sound server gone) is no fault of the file.
    GstObject* source = GST_MESSAGE_SRC(message);
    const bool fromOutput = error != nullptr && error->domain == GST_RESOURCE_ERROR &&
                            engine->outputElement != nullptr &&
                            (source == GST_OBJECT(engine->outputElement) ||
                             gst_object_has_as_ancestor(source, GST_OBJECT(engine->outputElement)));
    g_clear_error(&error);
    engine->Fail(text, fromOutput);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE && engine->prerolling &&
             GST_MESSAGE_SRC(message) == GST_OBJECT(engine->pipeline)) {
    engine->FinishPreroll();
  }
  return G_SOURCE_CONTINUE;
}

void AudioEngine::Fail(const std::string& reason, bool fromOutput) {
  LogWarning(LogArea::Playback, "cannot play " + path + ": " + reason);
  failure = fromOutput ? PlayFailure::Output : PlayFailure::Stream;
  // The file can no longer play; the player renders it afresh when it is opened again.
  DisarmWatchdog();
  CancelStopApply();
  CancelPendingEnd();
  CancelPrerollLimit();
  if (prerolling) {
    DestroyPipeline();
    CreatePipeline();
  } else {
    gst_element_set_state(pipeline, GST_STATE_NULL);
  }
  hasFile = false;
  wantRunning = false;
  Deliver(PlayerEventKind::Error, reason);
}

gboolean AudioEngine::OnPrerollLimit(gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  ForgetFiredSource(&engine->prerollLimit);
  engine->Fail("no sound came within " + std::to_string(kPrerollLimitMillis / 1000) + " s", false);
  return G_SOURCE_REMOVE;
}

gboolean AudioEngine::OnWatchdog(gpointer self) {
  auto* engine = static_cast<AudioEngine*>(self);
  ForgetFiredSource(&engine->watchdog);
  if (!engine->ended && !engine->idle && engine->wantRunning) {
    // No report came: the sink may be stuck, so only a fresh preroll plays on.
    engine->endedByEos = true;
    engine->endRunningTime = GST_CLOCK_TIME_NONE;
    engine->ReportEnd();
  }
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
