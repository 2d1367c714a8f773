// Failure texts name the first differing pixels and how many differ, which is
// usually enough to tell a shifted picture from a wrong colour or something missing.
#include "support/screen_check.h"

#ifndef NAGYITO_SHOTS_DIR
#error "NAGYITO_SHOTS_DIR must name where failing screenshots go"
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/palette.h"
#include "support/pattern.h"

namespace wintest {
namespace {

std::string Text(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Compares `area` of the screenshot with `expected(x, y)`.
template <typename Expected>
std::string CompareArea(const Image& image, Rect area, Expected expected) {
  // The corners are inclusive, so on a screen 640 wide x2 may be 639 at most.
  if (area.x2 >= image.width || area.y2 >= image.height)
    return "the screen is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
           ", too small for the area checked";
  std::ostringstream out;
  long differing = 0;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x) {
      const Rgb want = expected(x, y);
      if (image.At(x, y) == want) continue;
      // Every difference is counted, but only the first five are spelled out, to keep the message
      // readable.
      if (++differing <= 5)
        out << " (" << x << "," << y << "): " << Text(image.At(x, y)) << " instead of " << Text(want) << ";";
    }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ in (" + std::to_string(area.x1) + "," + std::to_string(area.y1) +
         ")-(" + std::to_string(area.x2) + "," + std::to_string(area.y2) + ")," + out.str();
}

// Named after the running test, or "screen" outside one. Parameterised tests have '/' in their
// names, which would point into a directory that may not exist. The counter keeps several failures
// within one process apart.
std::string FailureFileName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "screen";
  for (char& c : name)
    if (c == '/') c = '_';
  static int counter = 0;
  return std::string(NAGYITO_SHOTS_DIR) + "/" + name + "." + std::to_string(++counter) + ".ppm";
}

}  // namespace

Rgb AsShown(Rgb colour, const std::array<int, 3>& channelBits) {
  auto channel = [](std::uint8_t component, int bits) {
    // With 5 bits, 200 becomes 200 >> 3 = 25, which reads back as (25 * 255 + 15) / 31 = 206.
    // Using the reader's own ScaleChannel keeps the rounding the same on both sides.
    return bits >= 8 ? component : ScaleChannel(component >> (8 - bits), bits);
  };
  return {channel(colour.r, channelBits[0]), channel(colour.g, channelBits[1]), channel(colour.b, channelBits[2])};
}

ScreenCheck ShowsSurface(const platform::Surface& surface, Rect area) {
  // Captured by value, so the check may outlive the caller's surface.
  return [surface, area](const Image& image) {
    if (area.x2 >= surface.width || area.y2 >= surface.height) return std::string("the area is off the surface");
    std::array<Rgb, 256> shown;
    const platform::Palette& palette = platform::DefaultPalette();
    // Built anew for each screenshot, because the channel widths come with the image. Surface
    // pixels are indices into this table.
    for (int i = 0; i < 256; ++i) shown[i] = AsShown(palette[i], image.channelBits);
    return CompareArea(image, area, [&](int x, int y) { return shown[surface.At(x, y)]; });
  };
}

ScreenCheck ShowsSurface(const platform::Surface& surface) {
  return ShowsSurface(surface, {0, 0, surface.width - 1, surface.height - 1});
}

ScreenCheck ShowsPattern(const std::string& pattern, Rect area) {
  return [pattern, area](const Image& image) {
    // The coordinates are the screenshot's own, not relative to `area`. The colours do not go
    // through AsShown, so a screen with narrower channels calls for "primaries".
    return CompareArea(image, area, [&](int x, int y) {
      const PatternRgb c = PatternAt(pattern, x, y);
      return Rgb{c.r, c.g, c.b};
    });
  };
}

// Later checks run even after one has failed, and each failure gets a line of its own. An empty
// list passes.
ScreenCheck AllOf(std::vector<ScreenCheck> checks) {
  return [checks = std::move(checks)](const Image& image) {
    std::string failures;
    for (const ScreenCheck& check : checks) {
      const std::string failure = check(image);
      if (!failure.empty()) failures += failure + "\n";
    }
    return failures;
  };
}

namespace {

// Takes at least one screenshot, even with a zero timeout, and looks at the clock only after a
// failed check, so a picture that is right but late still passes. An exception from `shoot` ends
// the waiting at once.
ScreenWait Await(const std::function<Image()>& shoot, const ScreenCheck& check, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  ScreenWait wait;
  for (;;) {
    wait.last = shoot();
    wait.why = check(wait.last);
    if (wait.why.empty()) {
      wait.ok = true;
      return wait;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string file = FailureFileName();
  // The saved picture is the very one that `why` describes, not a newer one.
  WritePpm(file, wait.last);
  wait.why += " (last screenshot saved as " + file + ")";
  return wait;
}

}  // namespace

ScreenWait AwaitScreen(const std::string& display, const ScreenCheck& check, Clock::duration timeout) {
  return Await([&] { return Screenshot(display); }, check, timeout);
}

// `window` is the window's number as text, decimal or with 0x in front, as Screenshot parses it.
ScreenWait AwaitWindow(const std::string& display, const std::string& window, const ScreenCheck& check,
                       Clock::duration timeout) {
  return Await([&] { return Screenshot(display, window); }, check, timeout);
}

ScreenWait AwaitSeen(const std::string& display, const ScreenCheck& check, Clock::duration timeout) {
  return Await([&] { return ScreenshotAsSeen(display); }, check, timeout);
}

void WritePpm(const std::string& path, const Image& image) {
  std::ofstream out(path, std::ios::binary);
  // A text header with the size and the highest channel value, then three raw bytes for each
  // pixel; binary mode keeps those bytes unchanged.
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (const Rgb& c : image.pixels)
    out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
}

}  // namespace wintest
