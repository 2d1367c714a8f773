// What differs between two pictures, and what the graphics layer hands its screen:
// only the areas a drawing changed since the last present.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "headless_graph.h"
#include "platform/changes.h"
#include "platform/keyboard.h"

namespace {

using platform::Area;
using platform::Surface;

struct ChangesCase {
  const char* name;
  std::vector<std::pair<int, int>> pixels;  // changed in the second picture of 8 x 6
  std::vector<Area> areas;
};

void PrintTo(const ChangesCase& c, std::ostream* os) { *os << c.name; }

class Changes : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(Changes, FindsTheBandsOfRowsThatDifferAndCopyingThemMakesThePicturesEqual) {
  Surface before(8, 6);
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) before.At(x, y) = static_cast<std::uint8_t>(x + 8 * y);
  Surface now = before;
  for (const auto& [x, y] : GetParam().pixels) now.At(x, y) ^= 0x80;
  const std::vector<Area> areas = platform::ChangedAreas(before, now);
  EXPECT_EQ(areas, GetParam().areas);
  platform::CopyAreas(now, areas, before);
  EXPECT_EQ(before.pixels, now.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Unit, Changes,
    ::testing::Values(ChangesCase{"SamePicturesNone", {}, {}}, ChangesCase{"OnePixel", {{3, 2}}, {{3, 2, 1, 1}}},
                      ChangesCase{"TheLastPixel", {{7, 5}}, {{7, 5, 1, 1}}},
                      ChangesCase{"ARowEndToEnd", {{0, 0}, {7, 0}}, {{0, 0, 8, 1}}},
                      ChangesCase{
                          "TwoSeparateBands", {{2, 1}, {4, 1}, {3, 2}, {0, 4}, {1, 5}}, {{2, 1, 3, 2}, {0, 4, 2, 2}}},
                      // Each row differs elsewhere: the band is as wide as all of them reach.
                      ChangesCase{"ABandIsTheUnionOfItsRows", {{1, 1}, {6, 2}, {3, 3}, {4, 3}}, {{1, 1, 6, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Changes, ChangesFarApartInOneRowStayApartAndNearOnesJoin) {
  Surface before(300, 20);
  Surface now = before;
  for (int y = 2; y <= 5; ++y) {
    now.At(10, y) = 1;  // and 19 unchanged pixels on
    now.At(30, y) = 1;  // then a gap wider than a rectangle is worth
    now.At(200, y) = 1;
  }
  now.At(205, 6) = 1;  // continues the right-hand area one row down
  const std::vector<Area> areas = platform::ChangedAreas(before, now);
  EXPECT_EQ(areas, (std::vector<Area>{{10, 2, 21, 4}, {200, 2, 6, 5}}));
  platform::CopyAreas(now, areas, before);
  EXPECT_EQ(before.pixels, now.pixels);
}

using platform::PresentSurface;
using platform::PutPixel;

// A second fill of the colour the surface already holds is skipped, but only while
// nothing was drawn since: through PutPixel's inline path, a run or a direct image.
TEST(ChangedPresent, ClearingAgainClearsWhateverWasDrawnSinceTheLastClear) {
  HeadlessGraph graph(8, 6);
  HeadlessGraph::Init();
  platform::ClearDevice();
  PutPixel(5, 3, 7);
  platform::ClearDevice();
  EXPECT_EQ(platform::GraphSurface().At(5, 3), 0);
  PutPixel(1, 1, 7);
  PresentSurface();
  platform::ClearDevice();
  PresentSurface();
  EXPECT_EQ(platform::GraphSurface().At(1, 1), 0);
  EXPECT_EQ(graph.frames.back().At(1, 1), 0);
  platform::Rectangle(0, 0, 2, 2);
  platform::ClearDevice();
  EXPECT_EQ(platform::GraphSurface().At(2, 2), 0);
  platform::SetBkColor(4);
  platform::ClearDevice();
  EXPECT_EQ(platform::GraphSurface().At(0, 0), 4);
}

const std::vector<Area>& LastChanged() {
  return static_cast<platform::HeadlessScreen*>(platform::GraphScreen())->lastChanged;
}

TEST(ChangedPresent, AfterTheFirstWholePresentOnlyWhatADrawingChangedIsPresented) {
  HeadlessGraph graph(8, 6);
  HeadlessGraph::Init();
  PresentSurface();
  ASSERT_EQ(graph.frames.size(), 1u);
  EXPECT_EQ(LastChanged(), (std::vector<Area>{{0, 0, 8, 6}}));

  PutPixel(5, 3, 7);
  PresentSurface();
  ASSERT_EQ(graph.frames.size(), 2u);
  EXPECT_EQ(LastChanged(), (std::vector<Area>{{5, 3, 1, 1}}));
  EXPECT_EQ(graph.frames[1].At(5, 3), 7);

  PutPixel(1, 0, 2);
  PutPixel(6, 1, 2);
  PresentSurface();
  EXPECT_EQ(LastChanged(), (std::vector<Area>{{1, 0, 6, 2}}));

  PresentSurface(true);
  ASSERT_EQ(graph.frames.size(), 4u);
  EXPECT_EQ(LastChanged(), (std::vector<Area>{{0, 0, 8, 6}}));

  // Drawn again as it is: nothing to present.
  PutPixel(5, 3, 7);
  PresentSurface();
  EXPECT_EQ(graph.frames.size(), 4u);

  // Not even when the pixel changed and changed back before the present.
  PutPixel(5, 3, 9);
  PutPixel(5, 3, 7);
  PresentSurface();
  EXPECT_EQ(graph.frames.size(), 4u);

  // What was presented is remembered, not only the last frame's areas.
  PutPixel(0, 5, 1);
  PresentSurface();
  ASSERT_EQ(graph.frames.size(), 5u);
  EXPECT_EQ(LastChanged(), (std::vector<Area>{{0, 5, 1, 1}}));
}

TEST(ChangedPresent, ARepaintPresentsTheWholeSurface) {
  HeadlessGraph graph(8, 6, {platform::Repaint{}, platform::TextInput{U'a'}});
  HeadlessGraph::Init();
  PresentSurface();
  PutPixel(2, 2, 5);
  PresentSurface();
  ASSERT_EQ(LastChanged(), (std::vector<Area>{{2, 2, 1, 1}}));
  platform::ReadKey();
  ASSERT_EQ(graph.frames.size(), 3u);
  EXPECT_EQ(LastChanged(), (std::vector<Area>{{0, 0, 8, 6}}));
}

}  // namespace
