/*
 * Plays a short tone through a GStreamer pipeline that is built on the first beep and kept for
 * later ones. Each beep takes the pipeline back to READY and starts it again, so a beep during
 * another cuts that one off. A probe on the sink's pad counts arriving buffers on a streaming
 * thread, and the count is atomic so that other threads can read it.
 */
#include "playback/beep_player.h"

#include <gst/gst.h>

#include <atomic>

#include "playback/audio_sink.h"

namespace {

constexpr double kToneHz = 880.0;
constexpr double kToneVolume = 0.35;
constexpr int kSampleRate = 44100;
constexpr int kSamplesPerBuffer = 441;  // 10 ms
constexpr int kToneBuffers = 15;        // 150 ms

GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer counter) {
  static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(1, std::memory_order_relaxed);
  return GST_PAD_PROBE_OK;
}

}  // namespace

struct BeepPlayer::Pipeline {
  ~Pipeline() {
    if (element == nullptr) return;
    // NULL stops the streaming threads before the counter they write to is destroyed; GStreamer
    // also requires it before the last unref.
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
  }
  GstElement* element = nullptr;
  std::atomic<std::uint64_t> buffers{0};
};

BeepPlayer::BeepPlayer() = default;

BeepPlayer::~BeepPlayer() = default;

bool BeepPlayer::Beep() {
  if (!pipeline) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    bool desktopDefault = false;
    GstElement* sink = MakeAudioSink(&desktopDefault);
    if (source == nullptr || filter == nullptr || convert == nullptr || resample == nullptr ||
        sink == nullptr) {
      for (GstElement* made : {source, filter, convert, resample, sink}) {
        // A new element's reference is floating, so it is sunk first and then dropped.
        if (made != nullptr) gst_object_unref(gst_object_ref_sink(made));
      }
      return false;
    }
    g_object_set(source, "freq", kToneHz, "volume", kToneVolume, "samplesperbuffer", kSamplesPerBuffer,
                 "num-buffers", kToneBuffers, nullptr);
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, kSampleRate, nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    auto made = std::make_unique<Pipeline>();
    made->element = gst_pipeline_new("beep");
    gst_bin_add_many(GST_BIN(made->element), source, filter, convert, resample, sink, nullptr);
    // On failure the local Pipeline frees the bin with its elements, and the next Beep builds
    // afresh.
    if (!gst_element_link_many(source, filter, convert, resample, sink, nullptr)) return false;
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    // The counter's address stays valid because moving the unique_ptr leaves the Pipeline where it
    // is.
    gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &made->buffers, nullptr);
    gst_object_unref(sinkPad);
    // Nobody reads this pipeline's messages; a flushing bus drops them instead of queueing them.
    GstBus* bus = gst_element_get_bus(made->element);
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    pipeline = std::move(made);
  }
  // The source ends after the tone; going back to READY lets it start over.
  gst_element_set_state(pipeline->element, GST_STATE_READY);
  // The change may finish asynchronously, so true means the start was accepted, not that the tone
  // was heard.
  return gst_element_set_state(pipeline->element, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// The count adds up over beeps, since restarting does not reset it.
std::uint64_t BeepPlayer::BuffersPlayed() const {
  return pipeline ? pipeline->buffers.load(std::memory_order_relaxed) : 0;
}
