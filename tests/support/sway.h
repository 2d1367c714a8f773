// A private tiling Wayland desktop for a test: sway on its headless backend, drawn
// without a GPU, run as an unprivileged user (it refuses root), its output read back
// with grim and keys typed through a virtual keyboard of the test's own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/screen_check.h"
#include "support/virtual_keyboard.h"

namespace wintest {

class Sway {
 public:
  // Whether sway, swaymsg and grim are on the PATH.
  static bool Installed();

  // An output of `width` x `height` pixels at output scale `scale`, with `config` added
  // to the few lines every test needs; ready when constructed: its sockets listen, the
  // keyboard is there and the output is drawn. Throws when it does not come up.
  Sway(int width, int height, int scale = 1, const std::string& config = "");
  ~Sway();
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  // The environment of a client that is to find this desktop and no X server.
  std::vector<std::string> ClientEnv() const;
  // A press and release of each X keysym named, separated by blanks.
  void Press(const std::string& keysyms);
  // One IPC command (as swaymsg's arguments); throws when it fails.
  std::string Message(const std::vector<std::string>& args);
  // The output, in its own pixels.
  Image Screenshot();
  // Reads the output until `check` holds or `timeout` passes; the last picture is saved
  // on a failure.
  ScreenWait AwaitOutput(const ScreenCheck& check, Clock::duration timeout = kPatience);
  std::string Report() { return process_->Report(); }
  Process& Compositor() { return *process_; }

  // The content area of the program's window (found by its app id) and the output's
  // scale now, in the output's pixels; nothing while it has no window.
  struct Content {
    Rect area;
    int scale;
  };
  std::optional<Content> ProgramContent();

 private:
  void Start(int width, int height, int scale, const std::string& config);

  std::filesystem::path runtime_;  // XDG_RUNTIME_DIR, the unprivileged user's, mode 0700
  std::string socket_, ipc_;       // names in it
  std::unique_ptr<Process> process_;
  std::unique_ptr<VirtualKeyboard> keyboard_;
};

// The program's window in sway's output shows frame `index` of the reference, each
// surface pixel as `pixel` x `pixel` output pixels from the content area's top-left
// corner and black beyond, all of it inside the area. The surface is `surfaceWidth` x
// `surfaceHeight`, or with 0 the content area's size in surface pixels.
ScreenCheck ShowsInContent(Sway& sway, int index, int pixel, int surfaceWidth = 0, int surfaceHeight = 0);

}  // namespace wintest
