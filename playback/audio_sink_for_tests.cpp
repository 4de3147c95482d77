/*
 * Keeps one replaceable sink factory for the whole process, which MakeAudioSink asks on every
 * call, falling back to autoaudiosink while it is empty.
 */
#include "playback/audio_sink_for_tests.h"

#include <gst/gst.h>

#include "playback/audio_sink.h"

namespace {

AudioSinkFactory& TestSinkFactory() {
  static AudioSinkFactory factory;
  return factory;
}

}  // namespace

void SetAudioSinkFactoryForTests(AudioSinkFactory factory) {
  TestSinkFactory() = std::move(factory);
}

void SetAudioSinkForTests(const std::string& description) {
  if (description.empty()) {
    TestSinkFactory() = nullptr;
    return;
  }
  // The string is captured by value because the factory outlives this call. TRUE ghosts unlinked
  // pads, so the bin links like a single element.
  TestSinkFactory() = [description]() -> GstElement* {
    return gst_parse_bin_from_description(description.c_str(), TRUE, nullptr);
  };
}

GstElement* MakeAudioSink(bool* isDesktopDefault) {
  if (TestSinkFactory()) {
    *isDesktopDefault = false;
    return TestSinkFactory()();
  }
  *isDesktopDefault = true;
  return gst_element_factory_make("autoaudiosink", nullptr);
}
