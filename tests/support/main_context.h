// Turns the default GLib main context on the test thread (the UI thread of the
// player), as the application's event loop would.
#pragma once

#include <functional>

// Until done() holds or the timeout passes; returns done().
bool RunMainContextUntil(const std::function<bool()>& done, double timeoutSeconds);
void RunMainContextFor(double seconds);
