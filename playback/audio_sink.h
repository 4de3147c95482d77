// Where a pipeline's audio goes: the desktop default, unless a test has named a sink.
#pragma once

#include <gst/gst.h>

// A new floating sink element, or none. *isDesktopDefault tells whether it is the
// desktop's default output (which must then be checked for a silent fallback).
GstElement* MakeAudioSink(bool* isDesktopDefault);
