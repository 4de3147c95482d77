/*
 * Defines the logging categories, turns library messages into warnings of the category for their
 * area, and writes start-up timings only while debug output is on for theirs.
 */
#include "app/log_categories.h"

#include <chrono>

#include <QtCore/QString>

#include "logging/log.h"

Q_LOGGING_CATEGORY(playbackLog, "parlavoz.playback")
Q_LOGGING_CATEGORY(bookLog, "parlavoz.book")
Q_LOGGING_CATEGORY(settingsLog, "parlavoz.settings")
Q_LOGGING_CATEGORY(textLog, "parlavoz.text", QtWarningMsg)
Q_LOGGING_CATEGORY(startLog, "parlavoz.start", QtWarningMsg)

namespace {

const QLoggingCategory& CategoryOf(LogArea area) {
  switch (area) {
    case LogArea::Playback:
      return playbackLog();
    case LogArea::Book:
      return bookLog();
    case LogArea::Settings:
      return settingsLog();
  }
  // An area without a case above logs as playback.
  return playbackLog();
}

}  // namespace

void RouteLibraryLogsToCategories() {
  SetLogHandler([](LogArea area, std::string_view message) {
    // A string_view need not end in a null byte, so the length is passed along.
    qCWarning(CategoryOf(area)).noquote()
        << QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  });
}

void StampStartPhase(const char* phase) {
  if (!startLog().isDebugEnabled()) return;
  const std::chrono::duration<double> now = std::chrono::steady_clock::now().time_since_epoch();
  // Fixed notation with six decimals: 12.5 seconds is written as 12.500000.
  qCDebug(startLog).noquote() << phase << "at" << QString::number(now.count(), 'f', 6);
}
