// A screen with no window: presenting records the frame, events come from a script.
// Tests and benchmarks drive the real graphics layer and run through it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace platform {

class HeadlessScreen final : public Screen {
 public:
  HeadlessScreen(int width, int height, std::vector<ScreenEvent> script = {})
      : width_(width), height_(height), script_(std::move(script)) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface, std::span<const Area> changed) override {
    lastChanged.assign(changed.begin(), changed.end());
    if (onPresent) onPresent(surface);
  }

  // Aborts when the script has run out: a driver that waits for more keys than it
  // scripted would hang otherwise.
  ScreenEvent NextEvent() override {
    std::lock_guard lock(mutex_);
    if (pendingWakes_ > 0) {
      --pendingWakes_;
      return Wake{};
    }
    if (next_ == script_.size()) {
      std::fputs("headless screen: the event script has run out\n", stderr);
      std::abort();
    }
    return script_[next_++];
  }

  void PostWake() override {
    std::lock_guard lock(mutex_);
    ++pendingWakes_;
  }

  // Called with every presented frame.
  std::function<void(const Surface&)> onPresent;
  // What the last present said had changed.
  std::vector<Area> lastChanged;

 private:
  int width_;
  int height_;
  std::vector<ScreenEvent> script_;
  std::size_t next_ = 0;
  std::mutex mutex_;
  int pendingWakes_ = 0;
};

}  // namespace platform
