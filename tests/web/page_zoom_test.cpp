// The page at the pixel ratios a display or a zoom gives it: every device pixel of the
// window exact, each surface pixel n x n device pixels from the top-left and black
// beyond, also when the CSS sizes that take do not come out whole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/magnified.h"
#include "support/reference.h"
#include "web_program.h"

namespace wintest {
namespace {

struct ZoomCase {
  const char* name;
  Viewport opened;
  const char* query;
  int scale;        // device pixels a surface pixel, as the page opened
  double zoom = 1;  // the browser's zoom afterwards: 1 for none
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

// The window's whole device pixels along a side. Where the CSS size times the ratio is
// not whole (1023 x 1.25 = 1278.75), the screenshot has one more, partial pixel, and
// the capture fills it with the frame's first row or column, whatever the page shows
// there: so only the whole ones are compared.
int WholeDevicePixels(int css, double ratio) { return static_cast<int>(std::floor(css * ratio + 1e-9)); }

class WebZoom : public WebProgram, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(WebZoom, EveryDevicePixelIsExact) {
  const ZoomCase& c = GetParam();
  const Viewport v = c.opened;
  ASSERT_NO_FATAL_FAILURE(Open(v, WholeDevicePixels(v.width, v.pixelRatio) / c.scale,
                               WholeDevicePixels(v.height, v.pixelRatio) / c.scale, c.query));
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  Viewport shown = v;
  if (c.zoom != 1) {
    shown = Zoomed(v, c.zoom);
    page_->Resize(shown);
    const Json seen = page_->Evaluate("[devicePixelRatio, innerWidth, innerHeight]");
    EXPECT_FLOAT_EQ(static_cast<float>(seen[0].Number()), static_cast<float>(shown.pixelRatio))
        << "the page's devicePixelRatio after the zoom";
    EXPECT_EQ(seen[1].Int(), shown.width);
    EXPECT_EQ(seen[2].Int(), shown.height);
  }
  const int width = WholeDevicePixels(shown.width, shown.pixelRatio);
  const int height = WholeDevicePixels(shown.height, shown.pixelRatio);
  // The whole device pixels from the top-left; the partial ones beyond are left out.
  const ScreenCheck exact = ShowsSurface(Magnified(ReferenceFrames(width_, height_)[0], c.scale, width, height));
  const ScreenWait wait = AwaitScreenshot(*page_, [&](const Image& shot) -> std::string {
    if (shot.width < width || shot.width > width + 1 || shot.height < height || shot.height > height + 1)
      return "the screenshot is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    return exact(shot);
  });
  EXPECT_TRUE(wait.ok) << "the screenshot: " << wait.why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Web, WebZoom, ::testing::Values(
    ZoomCase{"Ratio1", {640, 480, 1}, "", 1},
    ZoomCase{"Ratio1_25", {640, 480, 1.25}, "", 1},
    ZoomCase{"Ratio1_5", {640, 480, 1.5}, "", 1},
    ZoomCase{"Ratio1_75", {640, 480, 1.75}, "", 1},
    ZoomCase{"Ratio2", {640, 480, 2}, "", 2},
    ZoomCase{"Ratio3", {640, 480, 3}, "", 3},
    ZoomCase{"Ratio1_25At1023x767", {1023, 767, 1.25}, "", 1},
    ZoomCase{"Ratio1_5At1023x767", {1023, 767, 1.5}, "", 1},
    ZoomCase{"Ratio1_25At333x222", {333, 222, 1.25}, "", 1},
    ZoomCase{"Ratio1_5At333x222", {333, 222, 1.5}, "", 1},
    ZoomCase{"Ratio1_75At333x222", {333, 222, 1.75}, "", 1},
    ZoomCase{"Ratio1_5Scale2At1023x767", {1023, 767, 1.5}, "?scale=2", 2},
    ZoomCase{"Ratio3Scale2At333x222", {333, 222, 3}, "?scale=2", 2},
    ZoomCase{"Ratio1Zoomed300", {640, 480, 1}, "", 1, 3},
    ZoomCase{"Ratio1Zoomed125", {640, 480, 1}, "", 1, 1.25},
    ZoomCase{"Ratio2Zoomed110", {640, 480, 2}, "", 2, 1.1},
    ZoomCase{"Ratio2Zoomed150", {640, 480, 2}, "", 2, 1.5},
    ZoomCase{"Ratio2Zoomed175", {640, 480, 2}, "", 2, 1.75},
    ZoomCase{"Ratio2Zoomed300", {640, 480, 2}, "", 2, 3},
    ZoomCase{"Ratio2Zoomed67", {640, 480, 2}, "", 2, 0.67}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace wintest
