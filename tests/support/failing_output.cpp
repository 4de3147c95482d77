/*
 * Installs a sink factory that keeps a reference to the identity element of the newest sink,
 * through which FailAfter makes the stream fail.
 */
#include "failing_output.h"

#include "playback/audio_sink_for_tests.h"

FailingOutput::FailingOutput() {
  SetAudioSinkFactoryForTests([this] {
    GstElement* sink =
        gst_parse_bin_from_description("identity name=failing ! fakesink sync=true", TRUE, nullptr);
    if (failing != nullptr) gst_object_unref(failing);
    failing = gst_bin_get_by_name(GST_BIN(sink), "failing");
    return sink;
  });
}

FailingOutput::~FailingOutput() {
  // The factory captures this, so it is replaced before the object goes.
  SetAudioSinkForTests("fakesink sync=true");
  if (failing != nullptr) gst_object_unref(failing);
}

void FailingOutput::FailAfter(int buffers) {
  if (failing != nullptr) g_object_set(failing, "error-after", buffers, nullptr);
}
