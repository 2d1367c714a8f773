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
  // Waits for the reading: one begun meanwhile by the font library's next user would
  // read it all a second time rather than wait for ours.
  void Wait();
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

 private:
  void* library_ = nullptr;  // written by the thread, read after it is joined
  std::thread thread_;
};

}  // namespace platform::wayland
