// What drawing costs in the in-memory surface, without any window, each beside a
// floor: the same bytes stored at the same places by plain loops.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frames.h"
#include "app/futtatas.h"
#include "app/globalisok.h"
#include "app/inic.h"
#include "bench/store_trace.h"
#include "panels/elkiemeles.h"
#include "panels/kicsinyites.h"
#include "panels/kirajzol.h"
#include "panels/nagyitas.h"
#include "platform/graph.h"
#include "platform/graph_screen.h"
#include "platform/random.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

namespace {

struct Size {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
constexpr Size kSizes[] = {{640, 480}, {1920, 1080}};

// The river map as the program's first run digs it (a fresh random source), and
// Sin_SinFv sampled as the program samples it.
FuggvenyTabla RiverMap() {
  FuggvenyTabla table;
  platform::RandomSource fresh;
  FolyoGeneralas(table, fresh);
  return table;
}
FuggvenyTabla SampledTable() {
  FuggvenyTabla table;
  Feltolt(Sin_SinFv, 0.1, 0.1, table);
  return table;
}

struct Table {
  const char* name;
  FuggvenyTabla (*make)();
};
const Table kTables[] = {{"river", &RiverMap}, {"sine", &SampledTable}};

// Times `draw` after `setUp`, once it has been seen to leave the same picture as the
// pixel-by-pixel drawing that observing stores forces.
void Draw(benchmark::State& state, Size size, const std::function<void()>& setUp, const std::function<void()>& draw) {
  OpenHeadless(size.width, size.height);
  setUp();
  platform::ObserveStores([](std::size_t, std::size_t, std::size_t, std::uint8_t) {});
  draw();
  platform::ObserveStores(nullptr);
  const std::vector<std::uint8_t> pixelByPixel = platform::GraphSurface().pixels;
  draw();
  if (platform::GraphSurface().pixels != pixelByPixel) {
    state.SkipWithError("the drawing leaves another picture than pixel by pixel");
    platform::CloseGraph();
    return;
  }
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(platform::GraphSurface().pixels.data());
    benchmark::ClobberMemory();
  }
  platform::CloseGraph();
}

// Records what `draw` stores after `setUp`, checks that the replay leaves the same
// picture, and then times the replay alone.
void Floor(benchmark::State& state, Size size, const std::function<void()>& setUp, const std::function<void()>& draw) {
  OpenHeadless(size.width, size.height);
  setUp();
  std::vector<std::uint8_t> replayed = platform::GraphSurface().pixels;  // empty before InitGraph
  const bench::StoreTrace trace = bench::StoreTrace::Record(draw);
  std::vector<std::uint8_t> pixels = platform::GraphSurface().pixels;
  platform::CloseGraph();
  replayed.resize(pixels.size());
  trace.Replay(replayed.data());
  if (replayed != pixels) {
    state.SkipWithError("the replay leaves another picture than the drawing");
    return;
  }
  for (auto _ : state) {
    trace.Replay(pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(trace.Stores()) + " stores, " + std::to_string(trace.SinglePixels()) +
                 " of them single pixels");
}

// Both of them, under `name` and `name/floor`.
void WithFloor(const std::string& name, Size size, std::function<void()> setUp, std::function<void()> draw,
               benchmark::TimeUnit unit) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { Draw(s, size, setUp, draw); })->Unit(unit);
  benchmark::RegisterBenchmark((name + "/floor").c_str(), [=](benchmark::State& s) {
    Floor(s, size, setUp, draw);
  })->Unit(unit);
}

// The whole demonstration of each table at each size: Inic's layout and the seven
// panels. The tables are made once, outside the timing.
const bool kDemonstrations = [] {
  for (const Table& table : kTables)
    for (const Size& size : kSizes) {
      auto made = std::make_shared<FuggvenyTabla>();
      WithFloor(
          "Demonstration/" + std::string(table.name) + "/" + size.Name(), size,
          [made, make = table.make] { *made = make(); }, [made] { Bemutatas(*made); }, benchmark::kMicrosecond);
    }
  return true;
}();

// Each step of the sampled table's demonstration at 640x480 alone, to tell where the
// time goes; the layout is drawn beforehand, outside the timing.
const bool kSteps = [] {
  auto table = std::make_shared<FuggvenyTabla>();
  auto layout = [table] {
    *table = SampledTable();
    Inic();
  };
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"Inic", [] { Inic(); }},
      {"Kirajzol", [table] { Kirajzol(A[1], *table); }},
      {"NagyitDuplazva", [table] { NagyitDuplazva(A[2], *table); }},
      {"NagyitAtlagolva", [table] { NagyitAtlagolva(A[3], *table); }},
      {"KicsinyitElhagyva", [table] { KicsinyitElhagyva(A[4], *table); }},
      {"KicsinyitAtlagolva", [table] { KicsinyitAtlagolva(A[5], *table); }},
      {"Elkiemeles/Eszak", [table] { Elkiemeles(A[6], *table, Eszak); }},
      {"Elkiemeles/EszakKelet", [table] { Elkiemeles(A[7], *table, EszakKelet); }},
  };
  for (const auto& [name, step] : steps)
    WithFloor(std::string("Step/") + name, {640, 480}, layout, step, benchmark::kMicrosecond);
  return true;
}();

// One PutPixel at a time in a viewport without clipping, beside plain stores.
void PutPixels() {
  for (int x = 1; x <= 100; ++x)
    for (int y = 1; y <= 100; ++y) platform::PutPixel(x, y, (x + y) & 0xFF);
}
const bool kPutPixel = [] {
  WithFloor(
      "PutPixel", {640, 480},
      [] {
        std::int16_t driver = platform::Detect, mode = 0;
        platform::InitGraph(driver, mode, "");
        platform::SetViewPort(2, 19, 311, 237, platform::ClipOff);
      },
      PutPixels, benchmark::kMicrosecond);
  return true;
}();

void BM_Feltolt(benchmark::State& state) {
  static FuggvenyTabla table;
  for (auto _ : state) {
    Feltolt(Sin_SinFv, 0.1, 0.1, table);
    benchmark::DoNotOptimize(&table);
  }
}
BENCHMARK(BM_Feltolt)->Unit(benchmark::kMicrosecond);

}  // namespace
