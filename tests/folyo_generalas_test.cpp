/*
 * Checks river digging step by step with scripted draws, then whole maps with the real random
 * source. Arkotas moves a position by random steps, digs a 2 x 2 block at each new place until it
 * leaves the zone, then draws how many cells to walk back along the river and leaves the end in I0
 * and J0. RiverCells turns a table into a set of positions, so maps compare whatever the order of
 * digging or the overlap of blocks.
 */
#include "tables/folyo_generalas.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "death_style.h"

using testing::ExitedWithCode;

namespace {

constexpr int kLand = 100;
constexpr int kRiver = 36;

// Hands out chosen draws and records the bounds of the integer ones.
class ScriptedDraws final : public platform::RandomDraws {
 public:
  ScriptedDraws(std::deque<double> reals, std::deque<std::uint32_t> integers)
      : reals_(std::move(reals)), integers_(std::move(integers)) {}

  double Real() override {
    // Running out of script throws, so a draw too many fails the test, and Exhausted shows a draw
    // too few. Reals and integers queue apart, so their order relative to each other is not
    // checked.
    if (reals_.empty()) throw std::runtime_error("more reals drawn than scripted");
    const double r = reals_.front();
    reals_.pop_front();
    return r;
  }
  std::uint32_t Below(std::uint32_t n) override {
    if (integers_.empty()) throw std::runtime_error("more integers drawn than scripted");
    // The bound is only recorded: the scripted number is returned even where it is not below n.
    bounds.push_back(n);
    const std::uint32_t k = integers_.front();
    integers_.pop_front();
    return k;
  }
  bool Exhausted() const { return reals_.empty() && integers_.empty(); }

  std::vector<std::uint32_t> bounds;

 private:
  std::deque<double> reals_;
  std::deque<std::uint32_t> integers_;
};

FuggvenyTabla& Land(int size) {
  // One table serves all callers, so each call wipes what an earlier reference still points to.
  static FuggvenyTabla table;
  table = FuggvenyTabla{};
  table.N = size;
  table.M = size;
  for (int r = 1; r <= size; ++r)
    for (int c = 1; c <= size; ++c) table.FV[r][c] = kLand;
  return table;
}

std::set<std::pair<int, int>> RiverCells(const FuggvenyTabla& t) {
  std::set<std::pair<int, int>> cells;
  for (int r = 1; r <= t.N; ++r)
    for (int c = 1; c <= t.M; ++c)
      if (t.FV[r][c] == kRiver) cells.insert({r, c});
  return cells;
}

}  // namespace

TEST(ArkotasTest, DigsTwoByTwoBlocksUntilTheEdgeZoneThenWalksBack) {
  FuggvenyTabla& t = Land(10);  // digging zone 3..8
  // No block dug below covers the start, so it is in the expected set only because it is set here.
  t.FV[5][5] = kRiver;
  Int16 I0 = 5, J0 = 5;
  // Rows: < 0.3 down, < 0.8 stay, else up. Columns: < 0.3 right, < 0.7 stay, else left.
  ScriptedDraws draws({0.1, 0.6,    // (6, 5)
                       0.95, 0.05,  // (5, 6)
                       0.1, 0.1,    // (6, 7)
                       0.1, 0.1,    // (7, 8)
                       0.1, 0.1},   // (8, 9): column 9 leaves the zone
                      {3});
  // The probabilities are widths laid end to end: 0.3 down and 0.5 stay put the row limits at 0.3
  // and 0.8, and 0.3 right and 0.4 stay put the column limits at 0.3 and 0.7. Each step draws for
  // the row first, then for the column.
  Arkotas(t, I0, J0, 0.3, 0.5, 0.3, 0.4, draws);

  EXPECT_TRUE(draws.Exhausted());
  EXPECT_EQ(draws.bounds, std::vector<std::uint32_t>{5});                           // five steps dug
  const std::set<std::pair<int, int>> expected = {{5, 5},                           // the start
                                                  {6, 5}, {7, 5},  {6, 6}, {7, 6},  // step 1
                                                  {5, 6}, {5, 7},  {6, 7},          // step 2, with (6, 6) again
                                                  {7, 7}, {6, 8},  {7, 8},          // step 3
                                                  {8, 8}, {7, 9},  {8, 9},          // step 4
                                                  {9, 9}, {8, 10}, {9, 10}};        // step 5
  EXPECT_EQ(RiverCells(t), expected);
  // Back three: up to (7, 9); up is land, left to (7, 8); up to (6, 8).
  EXPECT_EQ(I0, 6);
  EXPECT_EQ(J0, 8);
}

TEST(ArkotasTest, AStartOutsideTheZoneDigsNothingButStillDrawsOnce) {
  // Rows and columns 2 and 9 lie just outside the zone 3..8, and one coordinate outside is enough.
  // No reals are scripted, so even a single step would throw.
  for (auto [row, column] : {std::pair{2, 5}, {5, 9}, {1, 1}, {9, 9}}) {
    FuggvenyTabla& t = Land(10);
    t.FV[row][column] = kRiver;
    Int16 I0 = row, J0 = column;
    ScriptedDraws draws({}, {0});
    Arkotas(t, I0, J0, 0.3, 0.5, 0.3, 0.4, draws);
    EXPECT_EQ(draws.bounds, std::vector<std::uint32_t>{0}) << row << "," << column;
    EXPECT_EQ(RiverCells(t).size(), 1u);
    EXPECT_EQ(I0, row);
    EXPECT_EQ(J0, column);
  }
}

TEST(ArkotasTest, WalkingBackTakesTheFirstRiverNeighbourInItsOrder) {
  // From (2, 5), outside the zone, one step back along whatever is river around it.
  struct Case {
    std::vector<std::pair<int, int>> river;  // offsets from the position
    int row, column;                         // where the step ends
  };
  // Offsets are row, column. Each case after the first lacks the neighbour that won before it, so
  // the next in order must win. Up-left is the one diagonal that counts: the last case has the
  // other three and stays.
  const Case cases[] = {
      {{{-1, 0}, {0, -1}, {-1, -1}, {1, 0}, {0, 1}}, 1, 5},  // up first
      {{{0, -1}, {-1, -1}, {1, 0}, {0, 1}}, 2, 4},           // then left
      {{{-1, -1}, {1, 0}, {0, 1}}, 1, 4},                    // then up-left
      {{{1, 0}, {0, 1}}, 3, 5},                              // then down
      {{{0, 1}, {1, 1}, {-1, 1}}, 2, 6},                     // then right; diagonals do not count
      {{{1, 1}, {-1, 1}, {1, -1}}, 2, 5},                    // none: stays
  };
  for (const Case& c : cases) {
    FuggvenyTabla& t = Land(10);
    t.FV[2][5] = kRiver;
    for (auto [dr, dc] : c.river) t.FV[2 + dr][5 + dc] = kRiver;
    Int16 I0 = 2, J0 = 5;
    // Nothing is dug from here, so the bound is 0, yet the script answers 1: that forces one step
    // back and tests the walk without any digging.
    ScriptedDraws draws({}, {1});
    Arkotas(t, I0, J0, 0.3, 0.5, 0.3, 0.4, draws);
    EXPECT_EQ(I0, c.row) << "case ending at " << c.row << "," << c.column;
    EXPECT_EQ(J0, c.column) << "case ending at " << c.row << "," << c.column;
  }
}

TEST(FolyoGeneralasTest, TheMapIsLandAndRiverWithRiversOffTheFirstRowAndColumn) {
  static FuggvenyTabla t;
  platform::RandomSource source;
  FolyoGeneralas(t, source);
  EXPECT_EQ(t.N, 100);
  EXPECT_EQ(t.M, 100);
  std::set<int> values;
  for (int r = 1; r <= 100; ++r)
    for (int c = 1; c <= 100; ++c) values.insert(t.FV[r][c]);
  EXPECT_EQ(values, (std::set<int>{kRiver, kLand}));
  // A step starts at index 3 or more and moves by at most one, so a block's upper left corner is
  // at 2 or beyond, and blocks grow only down and right. The last row and column have no such
  // protection and may hold river.
  for (int i = 1; i <= 100; ++i) {
    EXPECT_EQ(t.FV[1][i], kLand) << "row 1, column " << i;
    EXPECT_EQ(t.FV[i][1], kLand) << "row " << i << ", column 1";
  }
  for (auto [r, c] : {std::pair{15, 15}, {45, 15}, {30, 30}, {65, 90}})
    EXPECT_EQ(t.FV[r][c], kRiver) << "start " << r << "," << c;
}

TEST(FolyoGeneralasTest, EveryBuildFromAFreshSeedGivesTheSameMap) {
  static FuggvenyTabla first, second;
  // Each map needs its own source: a second map drawn from the first one's source would continue
  // its sequence instead of starting again.
  platform::RandomSource a, b;
  FolyoGeneralas(first, a);
  FolyoGeneralas(second, b);
  EXPECT_EQ(RiverCells(first), RiverCells(second));
  EXPECT_GT(RiverCells(first).size(), 100u);  // rivers, not just their starting cells
}

TEST(FolyoGeneralasDeathTest, TheProgramsBuildUsesTheRunsSourceSeededWithZero) {
  auto check = [] {
    static FuggvenyTabla viaRun, viaFresh;
    FolyoGeneralas(viaRun);
    platform::RandomSource fresh;
    FolyoGeneralas(viaFresh, fresh);
    // The comparison is made in the child process and comes back as the exit code. The lambda has
    // to exit by itself, since EXPECT_EXIT fails when its statement merely returns.
    std::exit(RiverCells(viaRun) == RiverCells(viaFresh) ? 0 : 1);
  };
  EXPECT_EXIT(check(), ExitedWithCode(0), "");
}
