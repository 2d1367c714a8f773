// The panels store a whole image straight into the surface when every pixel of it
// lands there and every index is in range; otherwise, and while stores are observed,
// they draw pixel by pixel with checked PutPixel calls. Both ways must leave the same
// picture and stop on the same faults.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "death_style.h"
#include "headless_graph.h"
#include "panels/elkiemeles.h"
#include "panels/kepterulet.h"
#include "panels/kicsinyites.h"
#include "panels/kirajzol.h"
#include "panels/nagyitas.h"
#include "platform/random.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

namespace {

using Panel = std::function<void(const Ablak&, const FuggvenyTabla&)>;

struct NamedPanel {
  const char* name;
  Panel draw;
  int maxCell;  // larger cells would take an edge sum out of the colour's range
};

Panel Edges(Irany direction) {
  return [direction](const Ablak& a, const FuggvenyTabla& t) { Elkiemeles(a, t, direction); };
}

const NamedPanel kPanels[] = {
    {"Kirajzol", [](const Ablak& a, const FuggvenyTabla& t) { Kirajzol(a, t); }, 255},
    {"NagyitDuplazva", [](const Ablak& a, const FuggvenyTabla& t) { NagyitDuplazva(a, t); }, 255},
    {"NagyitAtlagolva", [](const Ablak& a, const FuggvenyTabla& t) { NagyitAtlagolva(a, t); }, 255},
    {"KicsinyitElhagyva", [](const Ablak& a, const FuggvenyTabla& t) { KicsinyitElhagyva(a, t); }, 255},
    {"KicsinyitAtlagolva", [](const Ablak& a, const FuggvenyTabla& t) { KicsinyitAtlagolva(a, t); }, 255},
    {"Elkiemeles/Eszak", Edges(Eszak), 63},
    {"Elkiemeles/EszakKelet", Edges(EszakKelet), 63},
    {"Elkiemeles/Kelet", Edges(Kelet), 63},
    {"Elkiemeles/Del", Edges(Del), 63},
    {"Elkiemeles/Nyugat", Edges(Nyugat), 63},
};

constexpr int kSide = 420;
// Its image area starts at (12, 29): every panel's largest image, 200 x 200, lands.
const Ablak kInside{{10, 20}, {240, 250}, "in", 4};
// Its image area starts at (352, 359): most images fall partly off the surface.
const Ablak kAtTheEdge{{350, 350}, {409, 409}, "edge", 4};

FuggvenyTabla RandomTable(int n, int m, int maxCell, std::mt19937& gen) {
  FuggvenyTabla t;
  t.N = n;
  t.M = m;
  std::uniform_int_distribution<int> cell(0, maxCell);
  for (int r = 1; r <= MaxN; ++r)
    for (int c = 1; c <= MaxN; ++c) t.FV[r][c] = cell(gen);
  return t;
}

struct Drawing {
  std::vector<std::uint8_t> pixels;
  bool directWayOpen;  // whether the image area took a block as large as the largest image
};

Drawing Draw(const NamedPanel& panel, const Ablak& window, const FuggvenyTabla& table, bool pixelByPixel) {
  HeadlessGraph graph(kSide, kSide);
  HeadlessGraph::Init();
  platform::SetBkColor(222);
  platform::ClearDevice();
  if (pixelByPixel) platform::ObserveStores([](std::size_t, std::size_t, std::size_t, std::uint8_t) {});
  KepTerulet(window);
  const bool open = platform::DirectPixels(1, 1, 2 * MaxN, 2 * MaxN).has_value();
  panel.draw(window, table);
  platform::ObserveStores(nullptr);
  return {platform::GraphSurface().pixels, open};
}

}  // namespace

TEST(DirectDrawingTest, EveryPanelDrawsTheSamePictureEitherWay) {
  std::mt19937 gen(7);
  const std::pair<int, int> sizes[] = {{1, 1},   {1, 7},   {7, 1},     {2, 2}, {3, 3},  {4, 5},   {5, 4},  {37, 64},
                                       {64, 37}, {99, 99}, {100, 100}, {0, 0}, {-3, 5}, {101, 0}, {0, 120}};
  for (const NamedPanel& panel : kPanels)
    for (const auto& [n, m] : sizes) {
      const FuggvenyTabla table = RandomTable(n, m, panel.maxCell, gen);
      const Drawing direct = Draw(panel, kInside, table, false);
      ASSERT_TRUE(direct.directWayOpen);
      const Drawing checked = Draw(panel, kInside, table, true);
      ASSERT_FALSE(checked.directWayOpen);
      EXPECT_EQ(direct.pixels, checked.pixels) << panel.name << ", " << n << " x " << m;
      EXPECT_EQ(Draw(panel, kAtTheEdge, table, false).pixels, Draw(panel, kAtTheEdge, table, true).pixels)
          << panel.name << " at the surface's edge, " << n << " x " << m;
    }
}

TEST(DirectDrawingTest, TheProgramsTablesDrawTheSamePictureEitherWay) {
  std::vector<std::pair<std::string, FuggvenyTabla>> tables(4);
  platform::RandomSource seed0;
  tables[0].first = "river";
  FolyoGeneralas(tables[0].second, seed0);  // its north-east edges reach 256, beyond the palette
  tables[1].first = "ellipse";
  Feltolt(ForgEllipszFv, 0.1, 0.1, tables[1].second);
  tables[2].first = "sine";
  Feltolt(Sin_SinFv, 0.1, 0.1, tables[2].second);
  tables[3].first = "x y";
  Feltolt(X_YFv, 0.1, 0.1, tables[3].second);
  for (const NamedPanel& panel : kPanels)
    for (const auto& [name, table] : tables)
      EXPECT_EQ(Draw(panel, kInside, table, false).pixels, Draw(panel, kInside, table, true).pixels)
          << panel.name << ", " << name;
}

TEST(DirectDrawingDeathTest, ARangeFaultStopsTheProgramWhereTheDirectWayIsOpen) {
  std::mt19937 gen(11);
  struct Case {
    int panel;  // in kPanels
    int n, m;
    int maxCell;
    const char* fault;
  };
  const Case cases[] = {
      {0, 101, 5, 9, "a column index of 101"},
      {1, 5, 101, 9, "a row index of 101"},
      {2, 101, 5, 9, "the right neighbour of column 100"},
      {3, 102, 5, 9, "column 2 x 51"},
      {4, 5, 102, 9, "row 2 x 51"},
      {6, 101, 5, 9, "the right neighbour of column 100"},
      {5, 9, 9, 255, "a sum below 0"},
      {6, 9, 9, 255, "a sum below 0"},
  };
  for (const Case& c : cases) {
    FuggvenyTabla table = RandomTable(c.n, c.m, c.maxCell, gen);
    if (c.maxCell == 255) {
      table.FV[3][3] = 255;  // under a dark cell, and left of one
      table.FV[2][3] = 0;
      table.FV[2][4] = 0;
    }
    const NamedPanel& panel = kPanels[c.panel];
    EXPECT_EXIT(Draw(panel, kInside, table, false), testing::ExitedWithCode(201), kRuntimeError201)
        << panel.name << ", " << c.fault;
  }
}

TEST(DirectDrawingDeathTest, ADirectionBeyondTheFiveStopsTheProgramOnlyWhereThereIsAPixel) {
  std::mt19937 gen(13);
  const NamedPanel beyond{"Elkiemeles/5", Edges(static_cast<Irany>(5)), 63};
  const FuggvenyTabla one = RandomTable(3, 3, 63, gen), none = RandomTable(2, 9, 63, gen);
  for (const bool pixelByPixel : {false, true}) {
    EXPECT_EXIT(Draw(beyond, kInside, one, pixelByPixel), testing::ExitedWithCode(201), kRuntimeError201)
        << (pixelByPixel ? "pixel by pixel" : "direct");
    EXPECT_EQ(Draw(beyond, kInside, none, pixelByPixel).pixels, Draw(kPanels[5], kInside, none, pixelByPixel).pixels)
        << (pixelByPixel ? "pixel by pixel" : "direct");
  }
}
