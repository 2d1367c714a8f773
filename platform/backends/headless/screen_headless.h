// A screen with no window: presenting records the frame, events come from a script.
// Tests and benchmarks drive the real graphics layer and run through it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/screen.h"

namespace platform {

class HeadlessScreen final : public Screen {
 public:
  HeadlessScreen(int width, int height, std::vector<ScreenEvent> script = {});

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Present(const Surface& surface, std::span<const Area> changed) override;
  ScreenEvent NextEvent() override;  // aborts when the script has run out
  void PostWake() override;

  // Called with every presented frame.
  std::function<void(const Surface&)> onPresent;
  // What the last present said had changed.
  std::vector<Area> lastChanged;

 private:
  int width_;
  int height_;
  std::deque<ScreenEvent> script_;
  std::mutex mutex_;
  int pendingWakes_ = 0;
};

}  // namespace platform
