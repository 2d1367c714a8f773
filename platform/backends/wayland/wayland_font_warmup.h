// The title bar libdecor draws needs the system's font configuration, whose first
// reading is the longest step of a window's start; it is read on a thread of its own
// meanwhile, so that it is ready, or nearly, when the first title is drawn.
#pragma once

#include <thread>

namespace platform::wayland {

class FontWarmup {
 public:
  FontWarmup();
  ~FontWarmup();  // waits for the reading, which cannot be stopped half way
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

 private:
  void* library_ = nullptr;  // written by the thread, read after it is joined
  std::thread thread_;
};

}  // namespace platform::wayland
