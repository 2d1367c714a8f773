// A wake another thread posts to the thread that waits for the window's events: an
// eventfd that the wait polls beside the X connection, so that the poster never
// touches the connection (no Xlib locking, and a lost display is found by one thread).
#pragma once

namespace platform::x11 {

class WakeFd {
 public:
  WakeFd();  // Valid() says whether it could be made
  ~WakeFd();
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  void Post();  // thread-safe and async-signal-safe
  // Takes the posted wakes; whether there were any.
  bool Take();

 private:
  int fd_;
};

}  // namespace platform::x11
