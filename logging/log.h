// Warnings from the libraries that know nothing of Qt: the program sends them to its
// logging categories, tests may catch them. Without a handler they go to stderr.
// Any thread; the handler is set once at start-up, before any library runs.
#pragma once

#include <functional>
#include <string_view>

enum class LogArea {
  Playback,
  Book,
  Settings,
};

using LogHandler = std::function<void(LogArea, std::string_view)>;

// An empty handler restores stderr.
void SetLogHandler(LogHandler handler);
void LogWarning(LogArea area, std::string_view message);
