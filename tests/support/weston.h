// A private Wayland desktop for a test: weston's X11 backend in its own Xvfb, so that
// its output can be read back and keys typed into it like any X window.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/screen_check.h"
#include "support/xvfb.h"

namespace wintest {

class Weston {
 public:
  // Whether a weston can be started at all (it is on the PATH).
  static bool Installed();

  // An output of `width` x `height` at output scale `scale`, so of `scale` times as many
  // pixels each way; ready when constructed: its socket listens, its window is mapped
  // and has the keyboard, and its panel is drawn. `ini` is added to its weston.ini.
  // Throws when it does not come up.
  Weston(int width, int height, int scale = 1, const std::string& ini = "");
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // The environment of a client that is to find this desktop and no X server.
  std::vector<std::string> ClientEnv() const;
  int Scale() const { return scale_; }
  // A press and release of each X keysym named, separated by blanks; they reach the
  // Wayland client with the keyboard focus.
  void Press(const std::string& keysyms);
  // One X keysym held down, and let go, as a hand on the key would.
  void Hold(const std::string& keysym);
  void Release(const std::string& keysym);
  // Moves the pointer to (x, y) of the output; clicks the first button where it is,
  // `times` times in quick succession (2: a double click).
  void Point(int x, int y);
  void Click(int times = 1);
  // Reads weston's output until `check` holds or `timeout` passes; the last picture is
  // saved on a failure.
  ScreenWait AwaitOutput(const ScreenCheck& check, Clock::duration timeout = kPatience);
  std::string Report() { return process_->Report(); }
  // The X server weston shows its output in.
  const Xvfb& X() const { return *x_; }
  // weston itself, to end it as a crash would.
  Process& Compositor() { return *process_; }

 private:
  void Start(int width, int height, const std::string& ini);

  int scale_;
  std::filesystem::path runtime_;  // XDG_RUNTIME_DIR, mode 0700 as Wayland requires
  std::string socket_ = "nagyito-wayland";
  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<Process> process_;
  std::string window_;  // weston's X window
};

// A maximized window's surface in weston's output, each surface pixel as scale x scale:
// frame `index` of the reference, at the size the client area gives. The window's
// decorations and weston's panel are above it; the surface ends at the output's bottom
// and fills its width. Its height is read off the picture: the layout's outer frame
// runs down the surface's left edge, so the frame's column climbed from the output's
// bottom-left corner ends in the surface's top row.
ScreenCheck ShowsMaximized(int index, int scale);

}  // namespace wintest
