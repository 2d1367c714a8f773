// Comparing what the X server shows with what it should show, and waiting for the
// screen to get there: the program repaints asynchronously, so every check polls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "support/process.h"
#include "support/screen_reader.h"

namespace wintest {

struct Rect {
  int x1, y1, x2, y2;  // inclusive corners
};

// A check of one screenshot: empty when it holds, else what is wrong.
using ScreenCheck = std::function<std::string(const Image&)>;

// What "exactly" means for a palette colour on a screen with `channelBits` bits a
// channel: a channel narrower than 8 bits holds the component's top bits (the program
// truncates), read back as the reader scales it (ScaleChannel); a channel of 8 bits or
// more reads back as the component itself.
Rgb AsShown(Rgb colour, const std::array<int, 3>& channelBits);

// The surface (copied) shown one to one from the top-left corner, through the palette
// as AsShown says: all of it, or only `area`.
ScreenCheck ShowsSurface(const platform::Surface& surface);
ScreenCheck ShowsSurface(const platform::Surface& surface, Rect area);
// The helper's test pattern (see pattern.h) inside `area`.
ScreenCheck ShowsPattern(const std::string& pattern, Rect area);
// Passes when every check does; reports all that fail.
ScreenCheck AllOf(std::vector<ScreenCheck> checks);

struct ScreenWait {
  bool ok = false;
  std::string why;  // the last failure, and where the last screenshot was saved
  Image last;
};
// Screenshots `display` until `check` holds or `timeout` passes.
ScreenWait AwaitScreen(const std::string& display, const ScreenCheck& check, Clock::duration timeout = kPatience);
// The same for one window's own picture (see Screenshot).
ScreenWait AwaitWindow(const std::string& display, const std::string& window, const ScreenCheck& check,
                       Clock::duration timeout = kPatience);

// The same for the root as ScreenshotAsSeen reads it.
ScreenWait AwaitSeen(const std::string& display, const ScreenCheck& check, Clock::duration timeout = kPatience);

// Binary PPM, for looking at a failure afterwards.
void WritePpm(const std::string& path, const Image& image);

}  // namespace wintest
