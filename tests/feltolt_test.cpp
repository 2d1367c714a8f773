/*
 * Samples functions of x and y into tables and checks sizes, chosen cells and the span of values.
 * Feltolt maps the range given by the last two numbers of a KetValtozosFv onto 0..99 and rounds,
 * with a row for each y and a column for each x. Faults are checked in death tests, by exit code
 * and message.
 */
#include "tables/feltolt.h"

#include <gtest/gtest.h>

#include <set>

#include "death_style.h"

using testing::ExitedWithCode;

namespace {

FuggvenyTabla Sampled(const KetValtozosFv& fv) {
  static FuggvenyTabla table;  // 10 KB; keep it off the stack of every test
  // Feltolt leaves cells outside its rectangle as they were, so the previous call's values must go
  // first.
  table = FuggvenyTabla{};
  Feltolt(fv, 0.1, 0.1, table);
  return table;
}

std::set<int> ValuesOf(const FuggvenyTabla& t) {
  std::set<int> values;
  for (int r = 1; r <= t.N; ++r)
    for (int c = 1; c <= t.M; ++c) values.insert(t.FV[r][c]);
  return values;
}

}  // namespace

TEST(FeltoltTest, ForgEllipszIsA99By99BowlWithItsFloorNearTheCentre) {
  const FuggvenyTabla t = Sampled(ForgEllipszFv);
  EXPECT_EQ(t.N, 99);
  EXPECT_EQ(t.M, 99);
  EXPECT_EQ(t.FV[50][50], 0);  // x = y = -0.02
  // The corners also tell the axes apart: with rows and columns swapped, FV[99][1] would be 79 and
  // FV[1][99] 80.
  EXPECT_EQ(t.FV[1][1], 80);   // x = -4.92
  EXPECT_EQ(t.FV[99][1], 80);
  EXPECT_EQ(t.FV[1][99], 79);  // x = 4.88
  EXPECT_EQ(t.FV[99][99], 79);
  EXPECT_EQ(*ValuesOf(t).begin(), 0);
  EXPECT_EQ(*ValuesOf(t).rbegin(), 80);
}

TEST(FeltoltTest, SinSinSpansTheWholeScale) {
  const FuggvenyTabla t = Sampled(Sin_SinFv);
  EXPECT_EQ(t.N, 99);
  EXPECT_EQ(t.M, 99);
  EXPECT_EQ(t.FV[1][1], 97);
  const std::set<int> values = ValuesOf(t);
  EXPECT_EQ(*values.begin(), 0);
  EXPECT_EQ(*values.rbegin(), 99);
}

TEST(FeltoltTest, XYStaysInTwelveValuesAroundTheMiddle) {
  const FuggvenyTabla t = Sampled(X_YFv);
  EXPECT_EQ(t.FV[1][1], 55);
  EXPECT_EQ(t.FV[50][50], 50);
  const std::set<int> values = ValuesOf(t);
  // Twelve distinct values from 44 to 55 mean that every whole number between them occurs.
  EXPECT_EQ(values.size(), 12u);
  EXPECT_EQ(*values.begin(), 44);
  EXPECT_EQ(*values.rbegin(), 55);
}

namespace {
double JustX(double x, double) { return x; }
double XPlusTenY(double x, double y) { return x + 10 * y; }
}  // namespace

TEST(FeltoltTest, RowsFollowYColumnsFollowXAndTiesGoToEven) {
  // Scale 1: cell = round(x + 10y). Samples x 0.5..3.5, y 0..1: a 2 x 4 table.
  const KetValtozosFv fv{0.5, 3.5, 0, 1, &XPlusTenY, 0, 99};
  FuggvenyTabla t;
  // 7 is none of the expected results, so a cell still holding it was not written.
  for (int r = 1; r <= MaxN; ++r)
    for (int c = 1; c <= MaxN; ++c) t.FV[r][c] = 7;
  Feltolt(fv, 1, 1, t);
  EXPECT_EQ(t.N, 2);
  EXPECT_EQ(t.M, 4);
  // Row 2 rounds 10.5, 11.5, 12.5 and 13.5 the same way; rounding halves up would give 1, 2, 3, 4
  // in row 1.
  const int expected[2][4] = {{0, 2, 2, 4}, {10, 12, 12, 14}};  // 0.5 1.5 2.5 3.5 to even
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(t.FV[r][c], expected[r - 1][c - 1]) << r << "," << c;
  EXPECT_EQ(t.FV[1][5], 7);  // outside the sampled rectangle: untouched
  EXPECT_EQ(t.FV[3][1], 7);
}

TEST(FeltoltDeathTest, AValueBeyondAByteOrMoreThan100SamplesIsRuntimeError201) {
  FuggvenyTabla t;
  const KetValtozosFv tooHigh{0, 0, 0, 0, &JustX, -300, -201};  // 300 at x = 0
  // The range 0..9900 scales x by 0.01, so the cells stay near 0 and 1 and only the column count
  // can fault.
  const KetValtozosFv tooWide{1, 101, 0, 0, &JustX, 0, 9900};   // 101 columns
  EXPECT_EXIT(Feltolt(tooHigh, 1, 1, t), ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(Feltolt(tooWide, 1, 1, t), ExitedWithCode(201), kRuntimeError201);
}
