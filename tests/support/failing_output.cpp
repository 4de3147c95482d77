/*
 * Installs a sink factory that remembers an element in front of each sink it makes, so that
 * FailAfter() can later put a counting probe there, which posts an error message once enough
 * buffers have come.
 */
#include "failing_output.h"

#include "playback/audio_sink_for_tests.h"

FailingOutput::FailingOutput() {
  SetAudioSinkFactoryForTests([this] {
    GstElement* sink =
        gst_parse_bin_from_description("identity name=failing ! fakesink sync=true", TRUE, nullptr);
    // gst_bin_get_by_name() returns a reference of its own, so the element stays valid after its
    // pipeline is gone, until the destructor drops it.
    failing.push_back(gst_bin_get_by_name(GST_BIN(sink), "failing"));
    return sink;
  });
}

FailingOutput::~FailingOutput() {
  SetAudioSinkForTests("fakesink sync=true");
  for (GstElement* element : failing) gst_object_unref(element);
}

namespace {

// Counts from the moment asked, not from the sink's start: the player keeps its output from
// file to file.
GstPadProbeReturn FailWhenCounted(GstPad* pad, GstPadProbeInfo*, gpointer left) {
  int* count = static_cast<int*>(left);
  // With FailAfter(3) the count goes 2, 1, 0: two buffers pass quietly and the third brings the
  // error.
  if (--*count > 0) return GST_PAD_PROBE_OK;
  GstElement* element = GST_ELEMENT(GST_OBJECT_PARENT(pad));
  GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "failed as asked");
  gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
  g_error_free(error);
  return GST_PAD_PROBE_REMOVE;
}

}  // namespace

void FailingOutput::FailAfter(int buffers) {
  for (GstElement* element : failing) {
    GstPad* pad = gst_element_get_static_pad(element, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &FailWhenCounted, new int(buffers),
                      [](gpointer left) { delete static_cast<int*>(left); });
    gst_object_unref(pad);
  }
}
