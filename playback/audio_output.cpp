#include "playback/audio_output.h"

#include <gst/gst.h>

#include <cstdlib>

#include "playback/audio_sink.h"

namespace {

// Often enough that the reading goes on soon after a headset or a sound server returns; each
// look opens a sink, so not much more often.
constexpr guint kPollSeconds = 2;

}  // namespace

bool FellBackToFakeSink(GstElement* sink) {
  if (!GST_IS_BIN(sink)) return false;
  bool fake = false;
  GstIterator* children = gst_bin_iterate_recurse(GST_BIN(sink));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
    auto* child = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory* factory = gst_element_get_factory(child);
    if (factory != nullptr && g_strcmp0(gst_plugin_feature_get_name(factory), "fakesink") == 0) fake = true;
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(children);
  return fake;
}

bool AudioOutputReachable() {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  bool isDesktopDefault = false;
  GstElement* sink = MakeAudioSink(&isDesktopDefault);
  if (sink == nullptr) return false;
  gst_object_ref_sink(sink);
  // Ready is where a sink connects to its server or device.
  bool reachable = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  if (reachable && isDesktopDefault) reachable = !FellBackToFakeSink(sink);
  gst_element_set_state(sink, GST_STATE_NULL);
  gst_object_unref(sink);
  return reachable;
}

std::string AudioOutputName() {
  const char* server = std::getenv("PULSE_SERVER");
  if (server != nullptr && server[0] != '\0') return std::string("PulseAudio ") + server;
  return "PulseAudio / PipeWire";
}

AudioOutputWatch::~AudioOutputWatch() {
  Stop();
}

void AudioOutputWatch::Start(std::function<void()> onBack) {
  Stop();
  back = std::move(onBack);
  source = g_timeout_source_new_seconds(kPollSeconds);
  g_source_set_callback(source, &AudioOutputWatch::OnPoll, this, nullptr);
  g_source_attach(source, nullptr);
}

void AudioOutputWatch::Stop() {
  if (source == nullptr) return;
  g_source_destroy(source);
  g_source_unref(source);
  source = nullptr;
}

int AudioOutputWatch::OnPoll(void* self) {
  auto* watch = static_cast<AudioOutputWatch*>(self);
  if (!AudioOutputReachable()) return G_SOURCE_CONTINUE;
  // The callback may start the watch again, or end this object's owner's wait.
  std::function<void()> onBack = std::move(watch->back);
  watch->Stop();
  if (onBack) onBack();
  return G_SOURCE_REMOVE;
}
