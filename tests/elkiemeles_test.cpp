/*
 * Draws edge images of hand-made tables and of the program's own, each on a PanelSurface of its
 * own, and reads the surface back. An inner cell shows 128 plus its neighbours in the image's
 * direction, less the cell itself once for each neighbour, so level ground gives 128. Small images
 * are compared pixel by pixel, while EdgeValues reduces those of the large tables to their
 * distinct values.
 */
#include "panels/elkiemeles.h"

#include <gtest/gtest.h>

#include <set>

#include "panel_fixture.h"
#include "platform/random.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

using namespace panel_test;

namespace {

constexpr int kWhite = 15;  // how 256, beyond the palette, shows

// The values an edge image of `t` puts on the surface, over its inner cells.
std::set<int> EdgeValues(const FuggvenyTabla& t, Irany direction) {
  PanelSurface surface;
  Elkiemeles(kWindow, t, direction);
  std::set<int> values;
  // The set is sorted, so callers take the least value from begin and the greatest from rbegin; a
  // table below 3 x 3 would leave it empty.
  for (const auto& row : Drawn(2, 2, t.N - 1, t.M - 1)) values.insert(row.begin(), row.end());
  return values;
}

}  // namespace

TEST(ElkiemelesTest, EachDirectionsKernelPointsItsWay) {
  // One bright cell (50) in the middle of a dark 5 x 5 table; the images of the
  // inner cells 2..4, rows top to bottom.
  Grid bright(5, std::vector<int>(5, 0));
  bright[2][2] = 50;
  struct Case {
    Irany direction;
    Grid image;
  };
  // For Kelet, the cell left of the bright one gives 128 + 50 - 0 = 178 and the bright cell 128 +
  // 0 - 50 = 78. EszakKelet subtracts the cell twice: 128 - 2 x 50 = 28.
  const Case cases[] = {
      {Eszak, {{128, 128, 128}, {128, 78, 128}, {128, 178, 128}}},       // lit from above
      {EszakKelet, {{128, 128, 128}, {128, 28, 128}, {178, 178, 128}}},  // above and above-right
      {Kelet, {{128, 128, 128}, {178, 78, 128}, {128, 128, 128}}},
      {Del, {{128, 178, 128}, {128, 78, 128}, {128, 128, 128}}},
      {Nyugat, {{128, 128, 128}, {128, 78, 178}, {128, 128, 128}}},
  };
  for (const Case& c : cases) {
    PanelSurface surface;
    Elkiemeles(kWindow, TableOf(bright), c.direction);
    EXPECT_EQ(Drawn(2, 2, 4, 4), c.image) << "direction " << c.direction;
  }
}

TEST(ElkiemelesTest, TheBorderStaysUntouchedAndAConstantTableIs128) {
  PanelSurface surface;
  Elkiemeles(kWindow, Filled(99, 57), EszakKelet);
  EXPECT_EQ(DrawnExtent(), (Extent{2, 2, 98, 98}));
  for (const auto& row : Drawn(2, 2, 98, 98))
    for (int v : row) ASSERT_EQ(v, 128);
}

TEST(ElkiemelesTest, TablesBelowThreeDrawNothing) {
  for (auto [n, m] : {std::pair{2, 9}, {9, 2}, {1, 1}, {0, 0}}) {
    PanelSurface surface;
    // All 9 x 9 cells are filled before N and M shrink, so a loop that ignored either size would
    // draw something.
    FuggvenyTabla t = Filled(9, 40);
    t.N = n;
    t.M = m;
    Elkiemeles(kWindow, t, Eszak);
    EXPECT_EQ(DrawnExtent(), Extent{}) << n << " x " << m;
  }
}

TEST(ElkiemelesTest, RiverEdgesAndTheValueBeyondThePalette) {
  // Land 100, river 36.
  const Grid map = {{100, 100, 100, 100}, {100, 36, 36, 100}, {100, 100, 36, 100}, {100, 100, 100, 100}};
  PanelSurface north;
  Elkiemeles(kWindow, TableOf(map), Eszak);
  // (2, 2): river under land, 128 + 100 - 36; (2, 3): land under river, 128 + 36 - 100.
  EXPECT_EQ(Drawn(2, 2, 3, 3), (Grid{{192, 192}, {64, 128}}));

  // In these notes a pair is column, row. (3, 2) also has land above and above-right, hence the
  // second white.
  PanelSurface northEast;
  Elkiemeles(kWindow, TableOf(map), EszakKelet);
  // (2, 2): river with land above and above-right, 256; (2, 3): land with river in both.
  EXPECT_EQ(Drawn(2, 2, 3, 3), (Grid{{kWhite, kWhite}, {0, 128 + 36 + 100 - 72}}));
}

TEST(ElkiemelesTest, TheProgramsTablesStayInTheirRanges) {
  static FuggvenyTabla table;
  platform::RandomSource source;
  FolyoGeneralas(table, source);
  EXPECT_EQ(EdgeValues(table, Eszak), (std::set<int>{64, 128, 192}));
  const std::set<int> riverNorthEast = EdgeValues(table, EszakKelet);
  // Land with 0, 1 or 2 river neighbours gives 128, 64 or 0; river with 0, 1 or 2 land neighbours
  // gives 128, 192 or 256, which shows as white.
  for (int v : riverNorthEast) EXPECT_TRUE(v == 0 || v == 64 || v == 128 || v == 192 || v == kWhite) << v;
  EXPECT_TRUE(riverNorthEast.count(kWhite)) << "a river cell under land somewhere";

  struct Sampled {
    const KetValtozosFv* fv;
    const char* name;
  };
  for (const Sampled& s : {Sampled{&ForgEllipszFv, "ForgEllipsz"}, {&Sin_SinFv, "SinX_SinY"}, {&X_YFv, "X_Y"}}) {
    table = FuggvenyTabla{};
    Feltolt(*s.fv, 0.1, 0.1, table);
    const std::set<int> north = EdgeValues(table, Eszak);
    EXPECT_GE(*north.begin(), 123) << s.name;
    EXPECT_LE(*north.rbegin(), 133) << s.name;
    // Two differences are summed here, so the band is twice as wide as for north: 10 either side
    // of 128, not 5.
    const std::set<int> northEast = EdgeValues(table, EszakKelet);
    EXPECT_GE(*northEast.begin(), 118) << s.name;
    EXPECT_LE(*northEast.rbegin(), 138) << s.name;
  }
}
