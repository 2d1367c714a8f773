// Opens the graphics layer on a headless screen of a chosen size for one test, and
// closes it again, so each test starts from a fresh surface and drawing state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/screen_headless.h"
#include "platform/graph.h"
#include "platform/graph_screen.h"

class HeadlessGraph {
 public:
  HeadlessGraph(int width, int height, std::vector<platform::ScreenEvent> script = {}) {
    platform::SetScreenOpener([this, width, height, script] {
      ++opened;
      auto screen = std::make_unique<platform::HeadlessScreen>(width, height, script);
      screen->onPresent = [this](const platform::Surface& s) { frames.push_back(s); };
      return screen;
    });
  }
  ~HeadlessGraph() {
    platform::CloseGraph();
    platform::SetScreenOpener(nullptr);
  }
  HeadlessGraph(const HeadlessGraph&) = delete;
  HeadlessGraph& operator=(const HeadlessGraph&) = delete;

  static void Init() {
    std::int16_t driver = platform::Detect;
    std::int16_t mode = 0;
    platform::InitGraph(driver, mode, "");
  }

  // The surface as rows of characters: '.' for `background`, else a letter per colour
  // from `legend` (index i draws legend[i]), '?' for colours the legend lacks.
  static std::vector<std::string> Picture(int x1, int y1, int x2, int y2, const std::string& legend) {
    std::vector<std::string> rows;
    const platform::Surface& s = platform::GraphSurface();
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) {
        const int c = s.At(x, y);
        row += c < static_cast<int>(legend.size()) ? legend[c] : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  int opened = 0;
  std::vector<platform::Surface> frames;
};
