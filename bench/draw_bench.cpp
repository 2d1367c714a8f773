// What one demonstration costs to draw into the surface, without any window.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/globalisok.h"
#include "app/inic.h"
#include "panels/kirajzol.h"
#include "platform/graph.h"
#include "platform/screen_headless.h"
#include "tables/feltolt.h"

namespace {

void OpenHeadless(int width, int height) {
  platform::SetScreenOpener(
      [width, height] { return std::make_unique<platform::HeadlessScreen>(width, height); });
}

void BM_Layout(benchmark::State& state) {
  OpenHeadless(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    Inic();
    benchmark::DoNotOptimize(platform::GraphSurface().pixels.data());
  }
  platform::CloseGraph();
}
BENCHMARK(BM_Layout)->Args({640, 480})->Args({1920, 1080});

void BM_Demonstration(benchmark::State& state) {
  OpenHeadless(640, 480);
  Feltolt(Sin_SinFv, 0.1, 0.1, FT[2]);
  for (auto _ : state) {
    Inic();
    Kirajzol(A[1], FT[2]);
    benchmark::DoNotOptimize(platform::GraphSurface().pixels.data());
  }
  platform::CloseGraph();
}
BENCHMARK(BM_Demonstration);

void BM_Feltolt(benchmark::State& state) {
  static FuggvenyTabla table;
  for (auto _ : state) {
    Feltolt(Sin_SinFv, 0.1, 0.1, table);
    benchmark::DoNotOptimize(&table);
  }
}
BENCHMARK(BM_Feltolt);

void BM_PutPixel(benchmark::State& state) {
  OpenHeadless(640, 480);
  std::int16_t driver = platform::Detect, mode = 0;
  platform::InitGraph(driver, mode, "");
  platform::SetViewPort(2, 19, 311, 237, platform::ClipOff);
  for (auto _ : state) {
    for (int x = 1; x <= 100; ++x)
      for (int y = 1; y <= 100; ++y) platform::PutPixel(x, y, (x + y) & 0xFF);
    benchmark::DoNotOptimize(platform::GraphSurface().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 100 * 100);
  platform::CloseGraph();
}
BENCHMARK(BM_PutPixel);

}  // namespace

namespace {

// Showing one full surface in the desktop window: needs a display, skipped without.
void BM_PresentToWindow(benchmark::State& state) {
  std::unique_ptr<platform::Screen> screen = platform::OpenDesktopScreen("bench");
  if (!screen) {
    state.SkipWithError("no display");
    return;
  }
  platform::Surface surface(screen->Width(), screen->Height());
  for (std::size_t i = 0; i < surface.pixels.size(); ++i)
    surface.pixels[i] = static_cast<std::uint8_t>(i * 7);
  for (auto _ : state) screen->Present(surface);
  state.counters["pixels"] = static_cast<double>(surface.pixels.size());
}
BENCHMARK(BM_PresentToWindow)->Unit(benchmark::kMillisecond);

}  // namespace
