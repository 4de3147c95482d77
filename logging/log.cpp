/*
 * Passes each library warning to the one handler the process holds or, while none is set, prints
 * it to stderr behind its area's name.
 */
#include "logging/log.h"

#include <cstdio>

namespace {

// Built on first use, so a handler can be set even during static initialisation.
LogHandler& Handler() {
  static LogHandler handler;
  return handler;
}

const char* AreaName(LogArea area) {
  switch (area) {
    case LogArea::Playback:
      return "parlavoz.playback";
    case LogArea::Book:
      return "parlavoz.book";
    case LogArea::Settings:
      return "parlavoz.settings";
  }
  return "parlavoz";
}

}  // namespace

void SetLogHandler(LogHandler handler) {
  Handler() = std::move(handler);
}

void LogWarning(LogArea area, std::string_view message) {
  if (Handler()) {
    Handler()(area, message);
    return;
  }
  std::fprintf(stderr, "%s: %.*s\n", AreaName(area), static_cast<int>(message.size()), message.data());
}
