#include "playback/output_stream.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>

#include <algorithm>
#include <thread>

#include "logging/log.h"
#include "playback/audio_output.h"
#include "playback/audio_sink.h"
#include "playback/main_loop_sources.h"

namespace {

// What the stream holds before the output takes it: ahead enough for a busy UI thread to
// queue the next file, little enough to be cheap.
constexpr guint64 kBudgetMillis = 1000;
// What the sound server is asked to hold for the stream. Its position runs ahead of the sound
// heard by a share of this that it does not count (some 45 ms at 200 ms, 12 ms at 100 ms, at a
// 200 ms output), which a key just before a phrase's end would meet; the stream itself holds
// the second that keeps the sound going through a busy moment.
constexpr gint64 kOutputBufferMicros = 100000;
constexpr guint kSoundLimitSeconds = 5;
constexpr gint64 kEndSlackNanos = GST_MSECOND;

void SetOutputBuffer(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "buffer-time") != nullptr)
    g_object_set(element, "buffer-time", kOutputBufferMicros, nullptr);
}

}  // namespace

OutputStream::OutputStream(Listener streamListener) : listener(std::move(streamListener)) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  gst_segment_init(&takenSegment, GST_FORMAT_TIME);
}

OutputStream::~OutputStream() {
  Destroy();
}

void OutputStream::Destroy() {
  CancelSoundLimit();
  DestroySource(&busWatch);
  if (pipeline != nullptr && stalled) {
    // Stopping waits for the streaming threads, which a stalled device holds: the output is
    // let go on a thread of its own.
    if (source != nullptr) g_signal_handlers_disconnect_by_data(source, this);
    std::thread([stuck = pipeline] {
      gst_element_set_state(stuck, GST_STATE_NULL);
      gst_object_unref(stuck);
    }).detach();
  } else if (pipeline != nullptr) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
  stalled = false;
  pipeline = source = format = volume = sink = nullptr;
  formatFixed = budgetSet = false;
  takenUpTo = -1;
}

bool OutputStream::Create(double newRate, double gain) {
  Destroy();
  tempo = newRate != 1.0;
  pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
  g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&SetOutputBuffer), nullptr);
  source = gst_element_factory_make("appsrc", nullptr);
  GstElement* convertIn = gst_element_factory_make("audioconvert", nullptr);
  // The stretcher is left out at normal speed, where the sound stays bit for bit the file's.
  GstElement* stretcher = tempo ? gst_element_factory_make("scaletempo", nullptr) : nullptr;
  GstElement* convertOut = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  format = gst_element_factory_make("capsfilter", nullptr);
  volume = gst_element_factory_make("volume", nullptr);
  bool isDesktopDefault = false;
  sink = MakeAudioSink(&isDesktopDefault);
  for (GstElement* element : {source, convertIn, stretcher, convertOut, resample, format, volume, sink}) {
    if (element != nullptr) gst_bin_add(GST_BIN(pipeline), element);
  }
  const bool made = source != nullptr && convertIn != nullptr && (!tempo || stretcher != nullptr) &&
                    convertOut != nullptr && resample != nullptr && format != nullptr && volume != nullptr;
  if (!made || sink == nullptr) {
    Destroy();
    return false;
  }
  const bool linked =
      tempo ? gst_element_link_many(source, convertIn, stretcher, convertOut, resample, format, volume, sink, nullptr)
            : gst_element_link_many(source, convertIn, convertOut, resample, format, volume, sink, nullptr);
  g_object_set(source, "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE, "min-percent", 50,
               nullptr);
  g_object_set(volume, "volume", gain, nullptr);
  g_signal_connect(source, "need-data", G_CALLBACK(&OutputStream::OnNeedData), this);
  // Seeks only ever restart the stream, whose audio the engine pushes anew.
  g_signal_connect(source, "seek-data", G_CALLBACK(+[](GstElement*, guint64, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  GstPad* taken = gst_element_get_static_pad(sink, "sink");
  if (taken != nullptr) {
    gst_pad_add_probe(taken,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                   GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &OutputStream::OnSinkInput, this, nullptr);
    gst_object_unref(taken);
  }
  AttachBusWatch(&busWatch, pipeline, G_SOURCE_FUNC(&OutputStream::OnBusMessage), this);
  bool ok = linked && gst_element_set_state(pipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  if (ok && isDesktopDefault && FellBackToFakeSink(sink)) {
    LogWarning(LogArea::Playback, "no audio output could be reached");
    ok = false;
  }
  ok = ok && gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  if (!ok) Destroy();
  return ok;
}

bool OutputStream::Restart(double newRate) {
  if (pipeline == nullptr) return false;
  CancelSoundLimit();
  endPending = false;
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  return gst_element_seek(pipeline, newRate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE, -1);
}

bool OutputStream::Push(GstBuffer* buffer, GstCaps* caps) {
  auto* app = GST_APP_SRC(source);
  if (!budgetSet) {
    GstAudioInfo info;
    if (gst_audio_info_from_caps(&info, caps)) {
      g_object_set(source, "max-bytes",
                   static_cast<guint64>(GST_AUDIO_INFO_BPF(&info)) * GST_AUDIO_INFO_RATE(&info) * kBudgetMillis / 1000,
                   nullptr);
    }
    budgetSet = true;
  }
  GstCaps* current = gst_app_src_get_caps(app);
  if (current == nullptr || !gst_caps_is_equal(current, caps)) gst_app_src_set_caps(app, caps);
  if (current != nullptr) gst_caps_unref(current);
  return gst_app_src_push_buffer(app, buffer) == GST_FLOW_OK;
}

bool OutputStream::HasRoom() {
  auto* app = GST_APP_SRC(source);
  return gst_app_src_get_current_level_bytes(app) < gst_app_src_get_max_bytes(app);
}

void OutputStream::End(double streamEnd) {
  if (source == nullptr) return;
  endAt = static_cast<gint64>(streamEnd * GST_SECOND);
  endPending = true;
  gst_app_src_end_of_stream(GST_APP_SRC(source));
}

bool OutputStream::SetRunning(bool run) {
  if (pipeline == nullptr) return false;
  return gst_element_set_state(pipeline, run ? GST_STATE_PLAYING : GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

void OutputStream::Shut() {
  CancelSoundLimit();
  // A sink that failed keeps its server connection, which a new sink for the same server
  // would share, until it is stopped.
  if (pipeline != nullptr && !stalled) gst_element_set_state(pipeline, GST_STATE_NULL);
}

bool OutputStream::HeardTime(double* seconds) {
  gint64 position = 0;
  if (pipeline == nullptr || !gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) || position < 0)
    return false;
  // Nothing is heard before the sink has it, however its clock runs (an unclocked sink's runs ahead).
  const gint64 taken = takenUpTo.load();
  if (taken >= 0) position = std::min(position, taken);
  *seconds = static_cast<double>(position) / GST_SECOND;
  return true;
}

// Streaming thread, or the thread that flushes.
GstPadProbeReturn OutputStream::OnSinkInput(GstPad*, GstPadProbeInfo* info, gpointer self) {
  auto* output = static_cast<OutputStream*>(self);
  if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!GST_BUFFER_PTS_IS_VALID(buffer)) return GST_PAD_PROBE_OK;
    const GstClockTime end =
        GST_BUFFER_PTS(buffer) + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
    const guint64 stream = gst_segment_to_stream_time(&output->takenSegment, GST_FORMAT_TIME, end);
    if (stream != GST_CLOCK_TIME_NONE) output->takenUpTo = static_cast<gint64>(stream);
    return GST_PAD_PROBE_OK;
  }
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    gst_segment_copy_into(segment, &output->takenSegment);
  } else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
    output->takenUpTo = 0;
  }
  return GST_PAD_PROBE_OK;
}

bool OutputStream::SetGain(double gain) {
  if (volume == nullptr) return false;
  g_object_set(volume, "volume", gain, nullptr);
  return true;
}

bool OutputStream::Gain(double* gain) const {
  if (volume == nullptr) return false;
  g_object_get(volume, "volume", gain, nullptr);
  return true;
}

void OutputStream::KeepFormat() {
  if (formatFixed || sink == nullptr) return;
  // The output keeps the format it first took: a later file in another is converted to it, so
  // that the sound device never starts again between files.
  GstPad* input = gst_element_get_static_pad(format, "src");
  GstCaps* taken = input != nullptr ? gst_pad_get_current_caps(input) : nullptr;
  GstAudioInfo info;
  if (taken != nullptr && gst_audio_info_from_caps(&info, taken)) {
    g_object_set(format, "caps", taken, nullptr);
    formatFixed = true;
  }
  if (taken != nullptr) gst_caps_unref(taken);
  if (input != nullptr) gst_object_unref(input);
}

void OutputStream::ExpectSound() {
  CancelSoundLimit();
  GstState state = GST_STATE_VOID_PENDING;
  GstState pending = GST_STATE_VOID_PENDING;
  // Taken already: nothing to wait for.
  if (gst_element_get_state(pipeline, &state, &pending, 0) == GST_STATE_CHANGE_SUCCESS && state >= GST_STATE_PAUSED)
    return;
  AttachSource(&soundLimit, g_timeout_source_new_seconds(kSoundLimitSeconds), &OutputStream::OnSoundLimit, this);
}

void OutputStream::CancelSoundLimit() {
  DestroySource(&soundLimit);
}

gboolean OutputStream::OnSoundLimit(gpointer self) {
  auto* output = static_cast<OutputStream*>(self);
  ForgetFiredSource(&output->soundLimit);
  output->stalled = true;
  if (output->listener.failed)
    output->listener.failed("no sound came within " + std::to_string(kSoundLimitSeconds) + " s", false);
  return G_SOURCE_REMOVE;
}

void OutputStream::OnNeedData(GstElement*, guint, gpointer self) {
  auto* output = static_cast<OutputStream*>(self);
  if (output->listener.room) output->listener.room();
}

gboolean OutputStream::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  auto* output = static_cast<OutputStream*>(self);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
    output->CancelSoundLimit();
    output->KeepFormat();
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    // The end of a stream since restarted is no end of this one.
    const bool ours = output->endPending && output->takenUpTo.load() >= output->endAt - kEndSlackNanos;
    if (ours) output->endPending = false;
    if (ours && output->listener.drained) output->listener.drained();
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const std::string text = error != nullptr ? error->message : "";
    // A resource of the output failing (its sound server gone) is no fault of the file.
    GstObject* from = GST_MESSAGE_SRC(message);
    const bool fromOutput = error != nullptr && error->domain == GST_RESOURCE_ERROR && output->sink != nullptr &&
                            (from == GST_OBJECT(output->sink) || gst_object_has_as_ancestor(from, GST_OBJECT(output->sink)));
    g_clear_error(&error);
    if (output->listener.failed) output->listener.failed(text, fromOutput);
  }
  return G_SOURCE_CONTINUE;
}
