/*
 * Checks the two reducers, which draw a table at half size: one keeps a single cell of each
 * two-by-two block, the other draws the block's mean. A test opens a PanelSurface first, calls the
 * reducer, then reads the pixels back from the shared graphics surface with Drawn or DrawnExtent.
 * The kUntouched border in the expected grids shows that row 0 and column 0 of the image area, and
 * whatever lies past the last full block, stay undrawn.
 */
#include "panels/kicsinyites.h"

#include <gtest/gtest.h>

#include "panel_fixture.h"

using namespace panel_test;

namespace {
// 5 x 5, every cell different; row 5 and column 5 make the size odd.
const Grid kOdd = {{0, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20}, {21, 22, 23, 24, 25}};
}  // namespace

TEST(KicsinyitElhagyvaTest, KeepsTheBottomRightCellOfEachBlockAndDropsAnOddEdge) {
  PanelSurface surface;
  KicsinyitElhagyva(kWindow, TableOf(kOdd));
  constexpr int u = kUntouched;
  // Pixel (x, y) holds the cell in row 2y, column 2x: (2, 1) gets row 2, column 4, which is 9. The
  // outer index of a Grid is y.
  EXPECT_EQ(Drawn(0, 0, 3, 3), (Grid{{u, u, u, u}, {u, 7, 9, u}, {u, 17, 19, u}, {u, u, u, u}}));
}

TEST(KicsinyitAtlagolvaTest, AveragesEachBlockRoundingDownAndDropsAnOddEdge) {
  PanelSurface surface;
  KicsinyitAtlagolva(kWindow, TableOf(kOdd));
  constexpr int u = kUntouched;
  // (0 + 2 + 6 + 7) div 4 = 3, (3 + 4 + 8 + 9) div 4 = 6, (11 + 12 + 16 + 17) div 4 = 14 ...
  EXPECT_EQ(Drawn(0, 0, 3, 3), (Grid{{u, u, u, u}, {u, 3, 6, u}, {u, 14, 16, u}, {u, u, u, u}}));
}

TEST(KicsinyitAtlagolvaTest, LandAndRiverBlocksGiveTheirAverages) {
  PanelSurface surface;
  // Blocks of three, two and one land cells (100) among river (36).
  KicsinyitAtlagolva(kWindow, TableOf({{100, 100, 100, 36, 36, 36},
                                       {100, 36, 36, 100, 36, 100},
                                       {100, 100, 100, 100, 100, 100},
                                       {100, 100, 100, 100, 100, 100},
                                       {100, 100, 100, 100, 100, 100},
                                       {100, 100, 100, 100, 100, 100}}));
  // Three land cells give (3 * 100 + 36) div 4 = 84, two give 68 and one gives 52.
  EXPECT_EQ(Drawn(1, 1, 3, 1), (Grid{{84, 68, 52}}));
}

TEST(KicsinyitTest, HalfSizeImagesAndTablesTooSmallToReduce) {
  struct Case {
    int n, m;
    Extent extent;
  };
  for (auto reduce : {&KicsinyitElhagyva, &KicsinyitAtlagolva})
    for (const Case& c : {Case{99, 99, {1, 1, 49, 49}},
                          {100, 100, {1, 1, 50, 50}},
                          {2, 2, {1, 1, 1, 1}},
                          {1, 8, {}},
                          {8, 1, {}},
                          {0, 0, {}}}) {
      PanelSurface surface;
      // The table is filled as a square of the longer side before N and M are lowered, so a 1 x 8
      // table still has 9s below its one row. A reducer that read past N or M would draw them and
      // change the extent.
      FuggvenyTabla t = Filled(std::max(c.n, c.m), 9);
      t.N = c.n;
      t.M = c.m;
      reduce(kWindow, t);
      // 99 div 2 = 49, so the odd last row and column add no pixel. A side of 1 has no full block,
      // and the empty Extent stands for an undrawn surface.
      EXPECT_EQ(DrawnExtent(), c.extent) << c.n << " x " << c.m;
    }
}
