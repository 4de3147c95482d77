// The window that the player tells when it has queued an event (WM_GRAPH_NOTIFY).
#pragma once

#include <cstdint>

constexpr std::uint32_t kGraphNotifyMessage = 0x8064;  // WM_GRAPH_NOTIFY

class NotifyWindow {
 public:
  virtual ~NotifyWindow() = default;
  // Called on the UI thread (the thread that runs the default GLib main context). The
  // window must handle it later, from its own queue: it then calls HandleGraphEvents.
  virtual void PostGraphNotify() = 0;
};
