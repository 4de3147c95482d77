// The engine's timers and bus watches on the UI thread's main context, each kept in a slot that
// is empty when none is attached.
#pragma once

#include <gst/gst.h>

// Attaches source to the default main context, calling back with self, and keeps it in *slot.
inline void AttachSource(GSource** slot, GSource* source, GSourceFunc callback, gpointer self) {
  g_source_set_callback(source, callback, self, nullptr);
  g_source_attach(source, nullptr);
  *slot = source;
}

// A watch of the pipeline's bus, calling back with self.
inline void AttachBusWatch(GSource** slot, GstElement* pipeline, GSourceFunc callback, gpointer self) {
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
  AttachSource(slot, gst_bus_create_watch(bus), callback, self);
  gst_object_unref(bus);
}

inline void DestroySource(GSource** slot) {
  if (*slot == nullptr) return;
  g_source_destroy(*slot);
  g_source_unref(*slot);
  *slot = nullptr;
}

// A one-shot source that has fired: the main context drops it once its callback returns.
inline void ForgetFiredSource(GSource** slot) {
  g_source_unref(*slot);
  *slot = nullptr;
}
