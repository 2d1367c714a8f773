/*
 * Presenting records the changed areas and calls a hook, while events come from posted wakes first
 * and then the script, both under one mutex so that PostWake may run on another thread.
 */
#include "platform/backends/headless/screen_headless.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

HeadlessScreen::HeadlessScreen(int width, int height, std::vector<ScreenEvent> script)
    : width_(width), height_(height), script_(script.begin(), script.end()) {}

void HeadlessScreen::Present(const Surface& surface, std::span<const Area> changed) {
  // Set before the hook runs, so it can read this frame's areas.
  lastChanged.assign(changed.begin(), changed.end());
  if (onPresent) onPresent(surface);
}

ScreenEvent HeadlessScreen::NextEvent() {
  std::lock_guard lock(mutex_);
  // Counted, not merged: two posts give two Wakes, even once the script is empty.
  if (pendingWakes_ > 0) {
    --pendingWakes_;
    return Wake{};
  }
  if (script_.empty()) {
    // A driver that waits for more keys than it scripted would hang here otherwise.
    std::fputs("headless screen: the event script has run out\n", stderr);
    std::abort();
  }
  ScreenEvent next = script_.front();
  script_.pop_front();
  return next;
}

void HeadlessScreen::PostWake() {
  std::lock_guard lock(mutex_);
  ++pendingWakes_;
}

}  // namespace platform
