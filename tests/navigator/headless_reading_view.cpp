/*
 * Stands in for the reading window: what it is told to show is kept as text and numbers, and a
 * GLib timer calls onTick about four times a second while the default main context runs. GLib
 * holds a bare pointer to the view, so the destructor stops the timer.
 */
#include "tests/navigator/headless_reading_view.h"

#include <glib.h>

#include <algorithm>

HeadlessReadingView::~HeadlessReadingView() {
  StopTickTimer();
}

bool HeadlessReadingView::StartTickTimer() {
  StopTickTimer();
  tick = g_timeout_source_new(250);
  g_source_set_callback(tick, &HeadlessReadingView::OnTick, this, nullptr);
  g_source_attach(tick, nullptr);
  return true;
}

void HeadlessReadingView::StopTickTimer() {
  if (tick == nullptr) return;
  // Destroying detaches the source from its context; the unref gives up the view's own reference.
  // Clearing tick makes a second stop harmless.
  g_source_destroy(tick);
  g_source_unref(tick);
  tick = nullptr;
}

int HeadlessReadingView::OnTick(void* self) {
  auto* view = static_cast<HeadlessReadingView*>(self);
  if (view->onTick) view->onTick();
  return G_SOURCE_CONTINUE;
}

void HeadlessReadingView::ShowBookTitle(const std::string& title, const std::string& creator) {
  titleText = title + " (de " + creator + ")";
}

void HeadlessReadingView::ShowClipStatus(std::uint16_t index, std::uint16_t count) {
  clipText = std::to_string(index) + " de " + std::to_string(count);
  if (onClipStatus) onClipStatus();
}

void HeadlessReadingView::ShowBookmarkStatus(std::uint32_t current, std::uint32_t count) {
  bookmarkText = std::to_string(current) + " de " + std::to_string(count);
}

void HeadlessReadingView::MoveVolumeSlider(std::int32_t position) {
  volume = std::clamp(position, -4000, 0);
}

void HeadlessReadingView::MoveSpeedSlider(std::int32_t position) {
  speed = std::clamp(position, 50, 300);
}
