// Test-only: replaces the desktop's audio output with another sink. Nothing outside
// tests calls these; without them every pipeline plays to the desktop default.
// Call on the UI thread, before opening files; each new pipeline asks again.
#pragma once

#include <functional>
#include <string>

struct _GstElement;

// Returns a new, floating sink element for each pipeline.
using AudioSinkFactory = std::function<_GstElement*()>;

// An empty factory restores the desktop default.
void SetAudioSinkFactoryForTests(AudioSinkFactory factory);

// The sink as a gst-launch description, e.g. "fakesink sync=true"; "" restores the default.
void SetAudioSinkForTests(const std::string& description);
