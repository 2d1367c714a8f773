// What the panel tests share: a window whose image area starts at (12, 29), tables
// written as rows of numbers, and the drawn image read back as rows of numbers.
#pragma once

#include <vector>

#include "headless_graph.h"
#include "panels/ablak.h"
#include "tables/fuggveny_tabla.h"

namespace panel_test {

using Grid = std::vector<std::vector<int>>;

const Ablak kWindow{{10, 20}, {250, 250}, "x", 4};
constexpr int kOriginX = 12;
constexpr int kOriginY = 29;
// The surface's background: a colour no panel draws here, so that a pixel drawn
// with 0 is told apart from one left alone.
constexpr int kUntouched = 222;

// Opens a surface cleared to kUntouched.
class PanelSurface {
 public:
  PanelSurface() : graph_(400, 400) {
    HeadlessGraph::Init();
    platform::SetBkColor(kUntouched);
    platform::ClearDevice();
  }

 private:
  HeadlessGraph graph_;
};

// Rows of the table, row 1 first. A table of its own each time: two in one test
// must not share their cells.
inline FuggvenyTabla TableOf(const Grid& rows) {
  FuggvenyTabla table{};
  table.N = static_cast<std::int16_t>(rows.size());
  table.M = static_cast<std::int16_t>(rows.empty() ? 0 : rows[0].size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      table.FV[static_cast<int>(r + 1)][static_cast<int>(c + 1)] = rows[r][c];
  return table;
}

inline FuggvenyTabla Filled(int size, int value) {
  return TableOf(Grid(static_cast<std::size_t>(size), std::vector<int>(static_cast<std::size_t>(size), value)));
}

// The image area's pixels (x1..x2, y1..y2), relative to its origin, row by row.
inline Grid Drawn(int x1, int y1, int x2, int y2) {
  Grid rows;
  const platform::Surface& s = platform::GraphSurface();
  for (int y = y1; y <= y2; ++y) {
    std::vector<int> row;
    for (int x = x1; x <= x2; ++x) row.push_back(s.At(kOriginX + x, kOriginY + y));
    rows.push_back(row);
  }
  return rows;
}

// The smallest rectangle, relative to the image area's origin, holding every pixel
// that is not kUntouched; {0, 0, -1, -1} when nothing was drawn.
struct Extent {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  friend bool operator==(const Extent&, const Extent&) = default;
};
inline Extent DrawnExtent() {
  const platform::Surface& s = platform::GraphSurface();
  Extent e{s.width, s.height, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      if (s.At(x, y) == kUntouched) continue;
      e = {std::min(e.x1, x - kOriginX), std::min(e.y1, y - kOriginY), std::max(e.x2, x - kOriginX),
           std::max(e.y2, y - kOriginY)};
    }
  return e.x2 < 0 ? Extent{} : e;
}

inline std::ostream& operator<<(std::ostream& os, const Extent& e) {
  return os << "(" << e.x1 << "," << e.y1 << ")-(" << e.x2 << "," << e.y2 << ")";
}

}  // namespace panel_test
