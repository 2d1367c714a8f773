/*
 * Checks that Kirajzol draws a table at one pixel a cell, with the cell's value as the colour.
 * Each test creates a HeadlessGraph and calls Init before drawing, then compares the in-memory
 * surface with a small text picture or pixel by pixel. TableFrom builds the tables from text rows,
 * '#' becoming 4 and any other character 1.
 */
#include "panels/kirajzol.h"

#include <gtest/gtest.h>

#include "headless_graph.h"

using Rows = std::vector<std::string>;

namespace {

// Image area of this window: origin (12, 29), row 0 and column 0 never drawn.
const Ablak kWindow{{10, 20}, {60, 70}, "x", 4};
constexpr int kOriginX = 12;
constexpr int kOriginY = 29;

// The one static table is refilled by each call, so a reference kept from an earlier call shows
// the newer contents. There must be at least one row, because the width is taken from rows[0].
FuggvenyTabla& TableFrom(const Rows& rows) {
  static FuggvenyTabla table;
  // Clears the cells of an earlier, larger table, which would otherwise stay behind the new N and
  // M.
  table = FuggvenyTabla{};
  table.N = static_cast<std::int16_t>(rows.size());
  table.M = static_cast<std::int16_t>(rows[0].size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      table.FV[static_cast<int>(r + 1)][static_cast<int>(c + 1)] = rows[r][c] == '#' ? 4 : 1;
  return table;
}

}  // namespace

TEST(KirajzolTest, RowsBecomeLinesAndColumnsBecomePixelsFromOneOne) {
  HeadlessGraph graph(80, 80);
  HeadlessGraph::Init();
  // An 'F': no symmetry, so a transposed or mirrored image cannot pass.
  Kirajzol(kWindow, TableFrom({
                        "####",
                        "#...",
                        "###.",
                        "#...",
                    }));
  // A colour's position in the string picks its letter: 0 is '.', 1 is 'a' and 4 is 'd'. The area
  // is one pixel wider than the image on each side, so a shift or an extra row shows.
  EXPECT_EQ(HeadlessGraph::Picture(kOriginX, kOriginY, kOriginX + 5, kOriginY + 5, ".a..d"), (Rows{
                                                                                                 "......",
                                                                                                 ".dddd.",
                                                                                                 ".daaa.",
                                                                                                 ".ddda.",
                                                                                                 ".daaa.",
                                                                                                 "......",
                                                                                             }));
}

TEST(KirajzolTest, AFullTableFillsItsSquareAndAnEmptyOneDrawsNothing) {
  HeadlessGraph graph(200, 200);
  HeadlessGraph::Init();
  Kirajzol(kWindow, TableFrom(Rows(99, std::string(99, '#'))));
  // A copy, not a reference, because the second drawing below goes to the same surface.
  const platform::Surface after99 = platform::GraphSurface();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // Cell 1 lands one pixel past the origin, so 99 columns cover x = 13 to 111 and 99 rows
      // cover y = 30 to 128.
      const bool inside = x >= kOriginX + 1 && x <= kOriginX + 99 && y >= kOriginY + 1 && y <= kOriginY + 99;
      ASSERT_EQ(after99.At(x, y), inside ? 4 : 0) << x << "," << y;
    }
  FuggvenyTabla empty{};
  Kirajzol(kWindow, empty);
  // Comparing with the filled picture rather than a blank one shows that an empty table neither
  // adds pixels nor erases them.
  EXPECT_EQ(platform::GraphSurface().pixels, after99.pixels);
}
