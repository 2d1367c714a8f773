// The layout on the real screen, from its description alone: the white frame, the
// title and the seven windows' frames and labels, where and in the colour they belong.
#include <gtest/gtest.h>

#include <string>

#include "platform/font8x8.h"
#include "platform/palette.h"
#include "program.h"
#include "support/expected_layout.h"

namespace wintest {
namespace {

constexpr int kWhite = 15;
constexpr int kBlack = 0;

Rgb Colour(int index) { return platform::DefaultPalette()[index]; }

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Every pixel of the rectangle's outline has `colour`.
std::string Outline(const Image& image, Rect r, int colour, const std::string& what) {
  for (int x = r.x1; x <= r.x2; ++x)
    for (int y : {r.y1, r.y2})
      if (image.At(x, y) != Colour(colour)) return what + ": not colour " + std::to_string(colour) + " at " + At(x, y);
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x : {r.x1, r.x2})
      if (image.At(x, y) != Colour(colour)) return what + ": not colour " + std::to_string(colour) + " at " + At(x, y);
  return "";
}

// `text` centred on `centreX` with its top row at `top`: each glyph's set pixels in
// `colour`, its clear ones black, and no `colour` in the 8 columns beyond either end
// that lie between `leftLimit` and `rightLimit`.
std::string Text(const Image& image, const std::string& text, int centreX, int top, int colour, int leftLimit,
                 int rightLimit, const std::string& what) {
  const int width = 8 * static_cast<int>(text.size());
  const int left = centreX - width / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const platform::Glyph& glyph = platform::kFont8x8[static_cast<unsigned char>(text[i])];
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        const int x = left + 8 * static_cast<int>(i) + column;
        const int y = top + row;
        const bool set = (glyph[row] & (0x80 >> column)) != 0;
        if (image.At(x, y) != Colour(set ? colour : kBlack))
          return what + ": glyph " + std::to_string(i + 1) + " wrong at " + At(x, y) + ", expected text in x " +
                 std::to_string(left) + ".." + std::to_string(left + width - 1) + ", y " + std::to_string(top) + ".." +
                 std::to_string(top + 7);
      }
  }
  for (int y = top; y < top + 8; ++y)
    for (int x = std::max(leftLimit, left - 8); x <= std::min(rightLimit, left + width + 7); ++x)
      if ((x < left || x >= left + width) && image.At(x, y) == Colour(colour))
        return what + ": its colour beyond its ends, at " + At(x, y);
  return "";
}

std::string Layout(const Image& image) {
  if (image.width != 640 || image.height != 480) return "the screen is not 640x480";
  std::string failures;
  auto add = [&](const std::string& failure) {
    if (!failure.empty()) failures += failure + "\n";
  };
  add(Outline(image, {0, 0, 639, 479}, kWhite, "the white frame"));
  add(Text(image, layout::kTitle, layout::kTitleCentreX, layout::kTitleTop, kWhite, 1, 638, "the title"));
  for (const layout::Window& w : layout::kWindows) {
    const Rect a{w.x1, w.y1, w.x2, w.y2};
    const std::string name = std::string("window \"") + w.shown + "\"";
    add(Outline(image, {a.x1, a.y1, a.x2 - 4, a.y2 - 4}, w.colour, name + "'s frame"));
    // Drawn 4 pixels short of the corner: the next pixel out is the black gap.
    for (auto [x, y] : {std::pair{a.x2 - 3, a.y1}, {a.x1, a.y2 - 3}, {a.x2 - 3, a.y2 - 3}})
      if (image.At(x, y) != Colour(kBlack)) add(name + "'s frame: goes on to " + At(x, y));
    add(Text(image, w.label, (a.x1 + a.x2) / 2, a.y1 + 1, w.colour, a.x1 + 1, a.x2 - 5, name + "'s label"));
  }
  return failures;
}

class ProgramLayout : public ProgramTest {};

TEST_F(ProgramLayout, StandsInEveryDemonstration) {
  // Which demonstration is up is told by the screen changing, not by the reference.
  Image previous;
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    const ScreenWait wait = AwaitScreen(x_->Display(), [&previous](const Image& image) {
      if (!previous.pixels.empty() && image.pixels == previous.pixels)
        return std::string("still the last demonstration");
      return Layout(image);
    });
    ASSERT_TRUE(wait.ok) << "demonstration " << demonstration + 1 << ":\n" << wait.why << "\n" << program_->Report();
    previous = wait.last;
    program_->Press("x");
  }
  ExpectExitZero();
}

}  // namespace
}  // namespace wintest
