/*
 * Turns one sound file into a stream of decoded samples for a receiver, through a GStreamer
 * pipeline of uridecodebin, audioconvert and appsink. Open builds the pipeline and pauses it to
 * preroll, and DecodeFrom then seeks and sets it running. Samples, end of file and flushes reach
 * the receiver straight from the thread they occur in, while notices and errors go over the bus to
 * the main context. The prerolling flag links the two sides: while it is set, a requested start is
 * only queued and the pipeline must not be stopped on the UI thread.
 */
#include "playback/file_decoder.h"

#include <gst/app/gstappsink.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

#include "book/book_files.h"
#include "logging/log.h"
#include "playback/main_loop_sources.h"

namespace {

// A file that can be read prerolls at once; only a slow or damaged one goes on without the
// UI thread, failing at the limit.
constexpr GstClockTime kQuickStateWait = 40 * GST_MSECOND;
constexpr guint kPrerollLimitMillis = 5000;
// At a thousand million nanoseconds a second this makes 1e16, well inside a signed 64-bit integer,
// so the conversion in DecodeFrom cannot overflow.
constexpr double kLongestSeconds = 1e7;
constexpr const char* kNoticeMessage = "parlavoz-decoder-notice";

// A regular file that can be read. Checked before GStreamer sees the name: opening a FIFO or
// a device would block the UI thread, or read what is not a book's sound.
bool IsReadableRegularFile(const std::string& file, std::string* reason) {
  const int descriptor = OpenRegularFile(file);
  if (descriptor < 0) {
    *reason = errno == EINVAL ? std::string("is not a regular file")
                              : std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  // The descriptor served only for the check; GStreamer opens the file again by its name.
  close(descriptor);
  return true;
}

}  // namespace

FileDecoder::FileDecoder(DecodedAudioReceiver* audioReceiver) : receiver(audioReceiver) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
}

FileDecoder::~FileDecoder() {
  // Both sources call back with this object, so they go before anything else is taken down.
  DestroySource(&prerollLimit);
  DestroySource(&busWatch);
  if (pipeline == nullptr) return;
  // Stopping waits for the streaming threads, which a preroll that has not finished may have
  // stuck in a stalled device or medium.
  if (prerolling) {
    Abandon();
  } else {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
}

void FileDecoder::Abandon() {
  // Nothing of the pipeline may reach the receiver again.
  if (decoder != nullptr) g_signal_handlers_disconnect_by_data(decoder, this);
  if (sink != nullptr) {
    g_signal_handlers_disconnect_by_data(sink, this);
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    gst_pad_remove_probe(input, flushProbe);
    gst_object_unref(input);
  }
  // The thread takes over the pipeline's only owned reference and captures no part of this object,
  // which may be gone long before the state change returns.
  std::thread([stuck = pipeline] {
    gst_element_set_state(stuck, GST_STATE_NULL);
    gst_object_unref(stuck);
  }).detach();
  // With the slot empty, the destructor, DecodeFrom, Duration and Notify all leave the handed-over
  // pipeline alone.
  pipeline = nullptr;
}

bool FileDecoder::Build(const std::string& uri) {
  pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
  decoder = gst_element_factory_make("uridecodebin", nullptr);
  convert = gst_element_factory_make("audioconvert", nullptr);
  sink = gst_element_factory_make("appsink", nullptr);
  // Elements that were made join the bin even when another is missing, so that releasing the
  // pipeline frees them too.
  for (GstElement* element : {decoder, convert, sink}) {
    if (element != nullptr) gst_bin_add(GST_BIN(pipeline), element);
  }
  // Only the fixed half is linked here; uridecodebin has no pads until it has looked into the
  // file, and OnPadAdded joins them then.
  if (decoder == nullptr || convert == nullptr || sink == nullptr || !gst_element_link(convert, sink)) return false;
  // Only the layout is fixed: planar audio is interleaved by audioconvert, while rate, channels
  // and sample format stay open.
  GstCaps* interleaved = gst_caps_from_string("audio/x-raw,layout=interleaved");
  // Not synchronised: the file is read ahead of what is heard, as fast as the receiver takes it.
  g_object_set(sink, "sync", FALSE, "emit-signals", TRUE, "caps", interleaved, nullptr);
  gst_caps_unref(interleaved);
  g_object_set(decoder, "uri", uri.c_str(), nullptr);
  g_signal_connect(decoder, "pad-added", G_CALLBACK(&FileDecoder::OnPadAdded), this);
  g_signal_connect(decoder, "no-more-pads", G_CALLBACK(&FileDecoder::OnNoMorePads), this);
  g_signal_connect(sink, "new-sample", G_CALLBACK(&FileDecoder::OnNewSample), this);
  g_signal_connect(sink, "eos", G_CALLBACK(&FileDecoder::OnEos), this);
  GstPad* input = gst_element_get_static_pad(sink, "sink");
  flushProbe = gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_FLUSH, &FileDecoder::OnFlushStop, this, nullptr);
  gst_object_unref(input);
  AttachBusWatch(&busWatch, pipeline, G_SOURCE_FUNC(&FileDecoder::OnBusMessage), this);
  return true;
}

bool FileDecoder::Open(const std::string& file) {
  path = file;
  failure = PlayFailure::None;
  std::string reason;
  if (!IsReadableRegularFile(file, &reason)) {
    LogWarning(LogArea::Playback, "cannot play " + file + ": it " + reason);
    failure = PlayFailure::File;
    return false;
  }
  // A name from a book is a local file, never a URI.
  gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
  bool ok = uri != nullptr && Build(uri);
  g_free(uri);
  ok = ok && gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  // Three outcomes: ready within 40 ms, failed, or still working (ASYNC), which counts as opened
  // and is settled later by FinishPreroll or OnPrerollLimit.
  const GstStateChangeReturn result =
      ok ? gst_element_get_state(pipeline, nullptr, nullptr, kQuickStateWait) : GST_STATE_CHANGE_FAILURE;
  if (result == GST_STATE_CHANGE_FAILURE) {
    LogWarning(LogArea::Playback, "cannot play " + file + ": it cannot be decoded");
    failure = PlayFailure::Stream;
    return false;
  }
  prerolling = result == GST_STATE_CHANGE_ASYNC;
  if (prerolling) {
    AttachSource(&prerollLimit, g_timeout_source_new(kPrerollLimitMillis), &FileDecoder::OnPrerollLimit, this);
  }
  return true;
}

bool FileDecoder::DecodeFrom(double start) {
  if (pipeline == nullptr) return false;
  if (prerolling) {
    // A later request replaces an earlier one. True means only that the start was noted; if the
    // seek fails afterwards, the receiver learns it through OnDecoderFailed.
    queuedStart = start;
    return true;
  }
  // For example, 1.5 s becomes 1500000000 ns, and -2 s becomes 0.
  const gint64 at = static_cast<gint64>(std::llround(std::clamp(start, 0.0, kLongestSeconds) * GST_SECOND));
  // The flush drops what was decoded for the old position and leads to OnDecoderRestarted;
  // ACCURATE asks for the exact time rather than a nearby point that is quicker to reach.
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (!gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_NONE, -1))
    return false;
  // appsink emits new-sample only when playing, so a file that is merely open delivers nothing.
  return gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool FileDecoder::Duration(double* seconds) {
  // A negative duration means not known yet, so the query is repeated at each call until it
  // succeeds; from then on the stored value answers, even after the pipeline is gone.
  if (duration < 0.0 && pipeline != nullptr && !prerolling) {
    gint64 length = 0;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &length) && length >= 0)
      duration = static_cast<double>(length) / GST_SECOND;
  }
  if (duration < 0.0) return false;
  *seconds = duration;
  return true;
}

void FileDecoder::FinishPreroll() {
  GstState current = GST_STATE_VOID_PENDING;
  // A zero timeout looks at the state without waiting. If the preroll is not complete, the flag
  // and the time limit both stay in force.
  if (gst_element_get_state(pipeline, &current, nullptr, 0) != GST_STATE_CHANGE_SUCCESS ||
      current < GST_STATE_PAUSED) {
    return;
  }
  // Cleared before DecodeFrom, which would otherwise queue the start again instead of seeking.
  prerolling = false;
  DestroySource(&prerollLimit);
  const double start = queuedStart;
  queuedStart = -1.0;
  if (start >= 0.0 && !DecodeFrom(start)) {
    Fail("cannot move to " + std::to_string(start) + " s");
  }
}

void FileDecoder::Fail(const std::string& reason) {
  LogWarning(LogArea::Playback, "cannot play " + path + ": " + reason);
  failure = PlayFailure::Stream;
  DestroySource(&prerollLimit);
  // A pipeline stuck in preroll could hold the UI thread while stopping, so it is handed to
  // Abandon; any other is stopped here and released by the destructor.
  if (prerolling) {
    Abandon();
    prerolling = false;
  } else if (pipeline != nullptr) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
  }
  // Last: the receiver may destroy this decoder.
  receiver->OnDecoderFailed(this, reason);
}

void FileDecoder::OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
  auto* file = static_cast<FileDecoder*>(self);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  // A pad that has not negotiated has no current caps, so what it could carry is asked instead.
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  const bool audio = !gst_caps_is_empty(caps) &&
                     g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
  gst_caps_unref(caps);
  GstPad* input = gst_element_get_static_pad(file->convert, "sink");
  // The first audio pad wins; further audio streams, and pictures or video, stay unlinked.
  if (audio && !gst_pad_is_linked(input)) gst_pad_link(pad, input);
  gst_object_unref(input);
}

// A file without an audio stream would otherwise wait for a preroll that never comes.
void FileDecoder::OnNoMorePads(GstElement* decodebin, gpointer self) {
  auto* file = static_cast<FileDecoder*>(self);
  GstPad* input = gst_element_get_static_pad(file->convert, "sink");
  if (!gst_pad_is_linked(input)) {
    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "no audio stream");
    // This runs on a streaming thread, so the error travels over the bus and reaches Fail on the
    // UI thread.
    gst_element_post_message(decodebin, gst_message_new_error(GST_OBJECT(decodebin), error, nullptr));
    g_error_free(error);
  }
  gst_object_unref(input);
}

GstFlowReturn FileDecoder::OnNewSample(GstElement* appsink, gpointer self) {
  auto* file = static_cast<FileDecoder*>(self);
  GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(appsink));
  if (sample == nullptr) return GST_FLOW_FLUSHING;
  // The receiver may block here, which holds back the decoding. The sample is released right
  // after, so keeping it needs a reference of its own.
  file->receiver->OnDecoded(file, sample);
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

// A flush ends in the thread that seeks, before anything of the new position flows.
GstPadProbeReturn FileDecoder::OnFlushStop(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (event != nullptr && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
    auto* file = static_cast<FileDecoder*>(self);
    file->receiver->OnDecoderRestarted(file);
  }
  return GST_PAD_PROBE_OK;
}

void FileDecoder::Notify() {
  if (pipeline == nullptr) return;
  gst_element_post_message(pipeline, gst_message_new_application(GST_OBJECT(pipeline),
                                                                 gst_structure_new_empty(kNoticeMessage)));
}

void FileDecoder::OnEos(GstElement*, gpointer self) {
  auto* file = static_cast<FileDecoder*>(self);
  // OnNewSample pulls each sample in this same streaming thread, so the receiver has had the last
  // one before it hears of the end.
  file->receiver->OnDecodedEnd(file);
}

gboolean FileDecoder::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  auto* file = static_cast<FileDecoder*>(self);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION &&
      gst_structure_has_name(gst_message_get_structure(message), kNoticeMessage)) {
    file->receiver->OnDecoderNotice(file);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const std::string text = error != nullptr ? error->message : "";
    g_clear_error(&error);
    // Fail may end with this object destroyed, so the text is copied out first and the object is
    // not touched afterwards.
    file->Fail(text);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE && file->prerolling &&
             GST_MESSAGE_SRC(message) == GST_OBJECT(file->pipeline)) {
    file->FinishPreroll();
  }
  return G_SOURCE_CONTINUE;
}

gboolean FileDecoder::OnPrerollLimit(gpointer self) {
  auto* file = static_cast<FileDecoder*>(self);
  // Empties the slot first, so that Fail finds no timer to destroy; returning G_SOURCE_REMOVE lets
  // the main context drop it.
  ForgetFiredSource(&file->prerollLimit);
  file->Fail("no sound came within " + std::to_string(kPrerollLimitMillis / 1000) + " s");
  return G_SOURCE_REMOVE;
}
