// A private X server for one test or benchmark: Xvfb on a display number it picks
// itself, so that they can run side by side; it is stopped when the object goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace wintest {

class Xvfb {
 public:
  // Blocks until the server accepts connections; throws when it does not start.
  explicit Xvfb(const std::string& screen = "640x480x24", const std::vector<std::string>& extraArgs = {});

  const std::string& Display() const { return display_; }  // ":N"
  std::string EnvDisplay() const { return "DISPLAY=" + display_; }
  Process& Server() { return *server_; }

 private:
  std::unique_ptr<Process> server_;
  std::string display_;
};

}  // namespace wintest
