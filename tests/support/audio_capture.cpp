/*
 * Replaces the player's audio output with a GStreamer appsink and stores the samples it receives,
 * together with when they were due and when they arrived. The constructor registers a factory,
 * which builds a sink on request, optionally behind an element that delays or queues buffers. From
 * then on OnNewSample runs on a streaming thread and passes copies to Add, while the test reads
 * them through locked accessors. The AudioCapture must outlive the pipelines built this way,
 * because their callbacks hold a plain pointer to it.
 */
#include "audio_capture.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>

#include "playback/audio_sink_for_tests.h"
#include "tone_files.h"

namespace {

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  // No sample is returned once the sink is at end of stream or stopped, so the flow ends here.
  if (sample == nullptr) return GST_FLOW_EOS;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  const GstSegment* segment = gst_sample_get_segment(sample);
  // Running time counts from the start of playback. Adding the element's base time below turns it
  // into an absolute time on the pipeline clock, so chunks of different pipelines sharing a clock
  // can be compared.
  const GstClockTime running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    CapturedChunk chunk{gst_element_get_base_time(GST_ELEMENT(sink)) + running,
                        {},
                        static_cast<std::uint64_t>(g_get_monotonic_time())};
    const auto* first = reinterpret_cast<const std::int16_t*>(map.data);
    // The caps demand 16-bit mono, so two bytes make one sample: 882 bytes give 441 samples, or 10
    // ms at 44.1 kHz. The copy is needed because the mapped memory is invalid after the unmap.
    chunk.samples.assign(first, first + map.size / sizeof(std::int16_t));
    gst_buffer_unmap(buffer, &map);
    static_cast<AudioCapture*>(self)->Add(std::move(chunk));
  }
  // The buffer and segment are borrowed from the sample, so it is released only after both have
  // been used.
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

// The sink behind one element that holds the buffers back.
GstElement* Behind(GstElement* front, GstElement* sink) {
  GstElement* bin = gst_bin_new(nullptr);
  gst_bin_add_many(GST_BIN(bin), front, sink, nullptr);
  gst_element_link(front, sink);
  GstPad* input = gst_element_get_static_pad(front, "sink");
  // The ghost pad exposes the front element's input as the bin's own, so the player can link the
  // bin like a single sink. It does not take over the reference from gst_element_get_static_pad,
  // which is dropped next.
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  return bin;
}

GstElement* Delay(int delayMicros) {
  GstElement* delay = gst_element_factory_make("identity", nullptr);
  // identity sleeps this many microseconds for each buffer, so the total delay grows with the
  // number of buffers.
  g_object_set(delay, "sleep-time", static_cast<guint>(delayMicros), nullptr);
  return delay;
}

GstElement* Lead(int leadMicros) {
  GstElement* queue = gst_element_factory_make("queue", nullptr);
  // Zero switches off the buffer and byte limits, leaving time as the only bound. The property is
  // in nanoseconds: a lead of 200000 microseconds becomes 200000000.
  g_object_set(queue, "max-size-time", static_cast<guint64>(leadMicros) * GST_USECOND, "max-size-buffers", 0u,
               "max-size-bytes", 0u, nullptr);
  return queue;
}

}  // namespace

AudioCapture::AudioCapture(bool sync, int delayMicrosPerBuffer, int leadMicros) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  SetAudioSinkFactoryForTests([this, sync, delayMicrosPerBuffer, leadMicros]() -> GstElement* {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                        G_TYPE_STRING, "interleaved", "channels", G_TYPE_INT, 1, "rate",
                                        G_TYPE_INT, kToneSampleRate, nullptr);
    // Setting the property takes its own reference to the caps, so the local one is released
    // afterwards.
    g_object_set(sink, "caps", caps, "sync", sync ? TRUE : FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    // A positive delay takes precedence: when both are given, the lead is ignored.
    if (delayMicrosPerBuffer > 0) return Behind(Delay(delayMicrosPerBuffer), sink);
    return leadMicros > 0 ? Behind(Lead(leadMicros), sink) : sink;
  });
}

AudioCapture::~AudioCapture() {
  SetAudioSinkFactoryForTests(nullptr);
}

// The count and the list change under one lock, so SampleCount agrees with the chunks at any
// moment.
void AudioCapture::Add(CapturedChunk chunk) {
  std::lock_guard lock(mutex);
  sampleCount += chunk.samples.size();
  chunks.push_back(std::move(chunk));
}

std::vector<CapturedChunk> AudioCapture::Chunks() const {
  std::lock_guard lock(mutex);
  // Returns a copy made under the lock, so the caller can go through it while new chunks arrive.
  return chunks;
}

std::vector<std::int16_t> AudioCapture::Samples() const {
  std::lock_guard lock(mutex);
  std::vector<std::int16_t> all;
  all.reserve(sampleCount);
  for (const CapturedChunk& chunk : chunks) all.insert(all.end(), chunk.samples.begin(), chunk.samples.end());
  return all;
}

std::size_t AudioCapture::SampleCount() const {
  std::lock_guard lock(mutex);
  return sampleCount;
}

void AudioCapture::Clear() {
  std::lock_guard lock(mutex);
  chunks.clear();
  sampleCount = 0;
}

// A chunk due at 1.00 s with 441 samples ends at 1.01 s; if the next is due at 1.05 s, the gap is
// 0.04 s. Overlaps come out negative and lose to the initial 0, which is also the result for fewer
// than two chunks.
double LongestGap(const std::vector<CapturedChunk>& chunks) {
  double longest = 0.0;
  for (std::size_t i = 1; i < chunks.size(); ++i) {
    // Converted to double before subtracting, since an overlap would wrap around in unsigned
    // arithmetic.
    const double previousEnd = static_cast<double>(chunks[i - 1].clockTime) / GST_SECOND +
                               static_cast<double>(chunks[i - 1].samples.size()) / kToneSampleRate;
    longest = std::max(longest, static_cast<double>(chunks[i].clockTime) / GST_SECOND - previousEnd);
  }
  return longest;
}
