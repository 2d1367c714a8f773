/*
 * Checks the two enlargers: one repeats each cell as a two-by-two block, the other fills the new
 * pixels with averages of neighbouring cells. As the drawing goes to a shared surface, each case
 * opens a new PanelSurface before it draws and reads the result back through Drawn or DrawnExtent.
 */
#include "panels/nagyitas.h"

#include <gtest/gtest.h>

#include "panel_fixture.h"

using namespace panel_test;

TEST(NagyitDuplazvaTest, EveryCellBecomesATwoByTwoBlock) {
  PanelSurface surface;
  NagyitDuplazva(kWindow, TableOf({{1, 2}, {4, 5}}));
  constexpr int u = kUntouched;
  EXPECT_EQ(Drawn(0, 0, 5, 5), (Grid{{u, u, u, u, u, u},
                                     {u, 1, 1, 2, 2, u},
                                     {u, 1, 1, 2, 2, u},
                                     {u, 4, 4, 5, 5, u},
                                     {u, 4, 4, 5, 5, u},
                                     {u, u, u, u, u, u}}));
}

TEST(NagyitDuplazvaTest, ATableOf99GivesAnImageOf198AndTheRiverMap200) {
  for (int size : {99, 100}) {
    PanelSurface surface;
    NagyitDuplazva(kWindow, Filled(size, 7));
    EXPECT_EQ(DrawnExtent(), (Extent{1, 1, 2 * size, 2 * size})) << size;
  }
}

TEST(NagyitAtlagolvaTest, NewPixelsAverageTheCellWithOneNeighbourRoundingDown) {
  PanelSurface surface;
  NagyitAtlagolva(kWindow, TableOf({{10, 20, 31}, {40, 91, 60}, {71, 80, 99}}));
  // The diagonal pixel of the first block is (10 + 91) div 2 = 50, not the four-cell 40;
  // the last row and column are only read.
  constexpr int u = kUntouched;
  // A cell gives four pixels: itself, then its means with the cells to the right, below and
  // diagonally below. For 91 these are 91, (91 + 60) div 2 = 75, (91 + 80) div 2 = 85 and (91 +
  // 99) div 2 = 95.
  EXPECT_EQ(Drawn(0, 0, 5, 5), (Grid{{u, u, u, u, u, u},
                                     {u, 10, 15, 20, 25, u},
                                     {u, 25, 50, 55, 40, u},
                                     {u, 40, 65, 91, 75, u},
                                     {u, 55, 60, 85, 95, u},
                                     {u, u, u, u, u, u}}));
}

TEST(NagyitAtlagolvaTest, RiverNextToLandGivesTheInBetweenValue) {
  PanelSurface surface;
  NagyitAtlagolva(kWindow, TableOf({{36, 100}, {100, 100}}));
  // All three new pixels are (36 + 100) div 2 = 68. A mean of four cells would make the diagonal
  // one 84.
  EXPECT_EQ(Drawn(1, 1, 2, 2), (Grid{{36, 68}, {68, 68}}));
}

TEST(NagyitAtlagolvaTest, ItsImageIsTwiceTheTableLessOneAndTooSmallTablesDrawNothing) {
  struct Case {
    int n, m;
    Extent extent;
  };
  // The last row and column start no block, so a side of n gives 2 * (n - 1) pixels: 196 for 99, 2
  // for 2 and none for 1.
  for (const Case& c : {Case{99, 99, {1, 1, 196, 196}},
                        {100, 100, {1, 1, 198, 198}},
                        {2, 2, {1, 1, 2, 2}},
                        {1, 5, {}},
                        {5, 1, {}},
                        {0, 0, {}}}) {
    PanelSurface surface;
    // Filled to the longer side before N and M are lowered, so the cells outside the stated size
    // hold 9 too and would show if they were drawn.
    FuggvenyTabla t = Filled(std::max(c.n, c.m), 9);
    t.N = c.n;
    t.M = c.m;
    NagyitAtlagolva(kWindow, t);
    EXPECT_EQ(DrawnExtent(), c.extent) << c.n << " x " << c.m;
  }
}
