// The program's logging categories, and the hook that sends the warnings of the
// libraries without Qt to them. UI thread only.
#pragma once

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(playbackLog)
Q_DECLARE_LOGGING_CATEGORY(bookLog)
Q_DECLARE_LOGGING_CATEGORY(settingsLog)
// The text view's timings, for the benchmarks: off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(textLog)

// Once, at start-up, before any library runs.
void RouteLibraryLogsToCategories();
