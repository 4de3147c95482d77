/*
 * Polls a condition between non-blocking turns of the main context, sleeping briefly when nothing
 * was pending.
 */
#include "main_context.h"

#include <glib.h>

bool RunMainContextUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeoutSeconds * G_USEC_PER_SEC);
  while (!done()) {
    // The condition gets a last look at the deadline.
    if (g_get_monotonic_time() >= deadline) return done();
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  }
  return true;
}

void RunMainContextFor(double seconds) {
  RunMainContextUntil([] { return false; }, seconds);
}
