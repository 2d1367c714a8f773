// Drawing a frame again after a clear: the tiles remember their lines, so what comes
// back unchanged costs nothing, but whatever differs must land on the surface and be
// presented, whichever way the second frame differs from the first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless_graph.h"
#include "platform/changes.h"

namespace {

using platform::Surface;
using Drawing = std::function<void()>;

void Box(int x1, int y1, int x2, int y2, int color) {
  platform::SetColor(color);
  platform::Rectangle(x1, y1, x2, y2);
}

struct RedrawCase {
  const char* name;
  Drawing first, second;
  bool presentsNothing = false;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class Redraw : public ::testing::TestWithParam<RedrawCase> {};

// The surface after `second` drawn on a fresh screen, as the one truth.
Surface DrawnAlone(const Drawing& second) {
  HeadlessGraph graph(40, 30);
  HeadlessGraph::Init();
  second();
  return platform::GraphSurface();
}

TEST_P(Redraw, TheSurfaceIsAsIfDrawnAloneAndWhatWasPresentedShowsIt) {
  const RedrawCase& c = GetParam();
  const Surface alone = DrawnAlone(c.second);
  HeadlessGraph graph(40, 30);
  HeadlessGraph::Init();
  c.first();
  platform::PresentSurface();
  Surface window = graph.frames.back();  // what the window shows, kept up by areas
  platform::ClearDevice();
  c.second();
  platform::PresentSurface();
  if (graph.frames.size() == 2) {
    const auto* screen = static_cast<platform::HeadlessScreen*>(platform::GraphScreen());
    platform::CopyAreas(graph.frames.back(), screen->lastChanged, window);
  }
  EXPECT_EQ(graph.frames.size() == 1, c.presentsNothing);
  EXPECT_EQ(platform::GraphSurface().pixels, alone.pixels);
  EXPECT_EQ(window.pixels, alone.pixels);
}

const Drawing kLayout = [] {
  Box(0, 0, 39, 29, 14);
  Box(3, 3, 20, 12, 4);
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Unit, Redraw,
    ::testing::Values(
        RedrawCase{"TheSameLinesAgain", kLayout, kLayout, true},
        RedrawCase{"NothingAgain", kLayout, [] {}},
        RedrawCase{"OnlySomeOfTheLines", kLayout, [] { Box(0, 0, 39, 29, 14); }},
        RedrawCase{"TheLaterLinesOnly", kLayout, [] { Box(3, 3, 20, 12, 4); }},
        RedrawCase{"InAnotherColour", kLayout, [] { Box(0, 0, 39, 29, 14); Box(3, 3, 20, 12, 5); }},
        // Where two lines cross, the later one shows.
        RedrawCase{"InAnotherOrder", [] { Box(0, 0, 39, 29, 14); Box(0, 3, 20, 12, 4); },
                   [] { Box(0, 3, 20, 12, 4); Box(0, 0, 39, 29, 14); }},
        RedrawCase{"ShorterLines", kLayout, [] { Box(0, 0, 39, 29, 14); Box(3, 3, 17, 12, 4); }},
        RedrawCase{"MoreLinesThanATileRemembers", kLayout,
                   [] {
                     kLayout();
                     Box(5, 5, 9, 9, 2);
                   }},
        RedrawCase{"APixelOnALine", kLayout,
                   [] {
                     kLayout();
                     platform::PutPixel(3, 5, 9);
                   }},
        RedrawCase{"TextOverALine", kLayout,
                   [] {
                     kLayout();
                     platform::SetColor(15);
                     platform::OutTextXY(1, 1, "ab");
                   }},
        RedrawCase{"LinesInTheClearingColour", kLayout, [] { Box(0, 0, 39, 29, 0); }},
        RedrawCase{"AnotherBackground", kLayout,
                   [] {
                     platform::SetBkColor(1);
                     platform::ClearDevice();
                     kLayout();
                   }},
        RedrawCase{"ClearedTwice", kLayout,
                   [] {
                     Box(0, 0, 39, 29, 14);
                     platform::ClearDevice();
                     Box(3, 3, 20, 12, 4);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
