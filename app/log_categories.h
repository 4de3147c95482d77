// The program's logging categories, and the hook that sends the warnings of the
// libraries without Qt to them. UI thread only.
#pragma once

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(playbackLog)
Q_DECLARE_LOGGING_CATEGORY(bookLog)
Q_DECLARE_LOGGING_CATEGORY(settingsLog)
// The text view's timings, for the benchmarks: off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(textLog)
// The moments the start-up reaches on its way to the first sound, for the benchmarks: off
// unless asked for.
Q_DECLARE_LOGGING_CATEGORY(startLog)

// Once, at start-up, before any library runs.
void RouteLibraryLogsToCategories();

// Logs "<phase> at <seconds>" on the monotonic clock, which a benchmark's own clock shares.
void StampStartPhase(const char* phase);
