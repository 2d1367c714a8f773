// What drawing one demonstration (Bemutatas: the layout and the seven panels) costs
// in the in-memory surface. The same source is built natively and for the page's
// engine (run under Node), so the two figures compare.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "app/futtatas.h"
#include "app/globalisok.h"
#include "platform/backends/headless/screen_headless.h"
#include "platform/graph.h"
#include "platform/graph_screen.h"
#include "platform/random.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

namespace {

constexpr int kRuns = 30;

// The page's engine first runs quickly made code and replaces it, in the background
// and only for later calls, with optimised code; until then a demonstration takes
// about twice as long. The figures are of the optimised code, as the native ones are.
void WarmUp(const FuggvenyTabla& table) {
  platform::SetScreenOpener([] { return std::make_unique<platform::HeadlessScreen>(640, 480); });
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) Bemutatas(table);
  platform::CloseGraph();
}

// The median time of one Bemutatas of `table` on a `width` x `height` surface.
double MedianMilliseconds(const FuggvenyTabla& table, int width, int height) {
  platform::SetScreenOpener([=] { return std::make_unique<platform::HeadlessScreen>(width, height); });
  Bemutatas(table);  // opens the screen, outside the timing
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Bemutatas(table);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
  }
  platform::CloseGraph();
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  static FuggvenyTabla river, sine;  // too large for the page's stack
  platform::RandomSource fresh;
  FolyoGeneralas(river, fresh);
  Feltolt(Sin_SinFv, 0.1, 0.1, sine);
  WarmUp(river);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{640, 480}, Size{1920, 1080}})
    for (const auto& [name, table] : {std::pair{"river", &river}, std::pair{"sine", &sine}})
      std::printf("Bemutatas %s %dx%d: %.3f ms (median of %d)\n", name, size.width, size.height,
                  MedianMilliseconds(*table, size.width, size.height), kRuns);
  return 0;
}
