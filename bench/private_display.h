// A private Xvfb of a chosen size for as long as the object lives, named by DISPLAY
// from then on, so that a window benchmark knows the size of the window it gets.
#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

class PrivateDisplay {
 public:
  PrivateDisplay(int width, int height);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Empty when the server is up; else why not.
  const std::string& Error() const { return error_; }

 private:
  pid_t server_ = -1;
  std::string error_;
};

}  // namespace bench
