// Showing one full surface in a desktop window (the palette look-up into the window's
// pixel format, and the upload) on a private Xvfb of each size, beside a floor: the
// same look-up as a plain loop from 8-bit indices into 32-bit XRGB, with no window.
// Beside them, showing only what a key changes: the areas that differ between the first
// and the second demonstration, whose cost should follow those areas, not the screen.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/frames.h"
#include "platform/backends/x11/x11_screen.h"
#include "platform/changes.h"
#include "platform/magnify.h"
#include "platform/palette.h"
#include "platform/pixel_format.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "support/xvfb.h"

namespace {

platform::Surface Pattern(int width, int height) {
  platform::Surface surface(width, height);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = static_cast<std::uint8_t>(i * 7);
  return surface;
}

// One window at a time, of the size asked for, on a private Xvfb of that size named
// by DISPLAY from then on. The servers stay up until the process ends.
platform::Screen* WindowOfSize(int width, int height, std::string& error) {
  static std::vector<std::unique_ptr<wintest::Xvfb>> servers;
  static std::unique_ptr<platform::Screen> screen;
  if (screen && screen->Width() == width && screen->Height() == height) return screen.get();
  screen.reset();
  try {
    servers.push_back(std::make_unique<wintest::Xvfb>(std::to_string(width) + "x" + std::to_string(height) + "x24"));
  } catch (const std::exception& e) {
    error = std::string("no private Xvfb (is it installed?): ") + e.what();
    return nullptr;
  }
  setenv("DISPLAY", servers.back()->Display().c_str(), 1);
  screen = platform::OpenX11Screen("bench", {}, 1);
  if (!screen)
    error = "no window on the private display";
  else if (screen->Width() != width || screen->Height() != height)
    error = "the window is not the display's size";
  if (!error.empty()) screen.reset();
  return screen.get();
}

// Times presenting the `areas` of `surface` in a window of its size.
void TimePresent(benchmark::State& state, const platform::Surface& surface, std::span<const platform::Area> areas) {
  std::string error;
  platform::Screen* screen = WindowOfSize(surface.width, surface.height, error);
  if (screen == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  long long pixels = 0;
  for (const platform::Area& a : areas) pixels += static_cast<long long>(a.width) * a.height;
  for (auto _ : state) screen->Present(surface, areas);
  state.SetItemsProcessed(state.iterations() * pixels);
}

void Present(benchmark::State& state, int width, int height) {
  const platform::Area whole{0, 0, width, height};
  TimePresent(state, Pattern(width, height), std::span(&whole, 1));
}

void PresentChanged(benchmark::State& state, int width, int height) {
  const std::vector<platform::Surface> frames = RenderFrames(width, height);
  const std::vector<platform::Area> changed = platform::ChangedAreas(frames[0], frames[1]);
  TimePresent(state, frames[1], changed);
  long long pixels = 0;
  for (const platform::Area& a : changed) pixels += static_cast<long long>(a.width) * a.height;
  state.counters["areas"] = static_cast<double>(changed.size());
  state.counters["changed%"] = 100.0 * static_cast<double>(pixels) / (static_cast<double>(width) * height);
}

void ConvertFloor(benchmark::State& state, int width, int height) {
  std::array<std::uint32_t, 256> xrgb;
  const platform::Palette& palette = platform::DefaultPalette();
  for (int i = 0; i < 256; ++i)
    xrgb[i] = std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
  const platform::Surface surface = Pattern(width, height);
  std::vector<std::uint32_t> out(surface.pixels.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < surface.pixels.size(); ++i) out[i] = xrgb[surface.pixels[i]];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

// The conversion alone as Present does it on a 32-bit window surface: the palette
// look-up of the whole surface into a buffer of the window's size, with no window and
// no upload.
void Magnify(benchmark::State& state, int width, int height) {
  const platform::Surface surface = Pattern(width, height);
  const platform::PixelTable table = platform::PixelTableFor(platform::kBgrx);
  std::vector<std::uint8_t> out(surface.pixels.size() * 4);
  const platform::PixelBuffer buffer{out.data(), width * 4, width, height, 4};
  const platform::Area whole{0, 0, width, height};
  for (auto _ : state) {
    platform::MagnifyAreas(surface, std::span(&whole, 1), 1, table, buffer);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

const bool kPresent = [] {
  for (auto [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    using Timed = void (*)(benchmark::State&, int, int);
    benchmark::RegisterBenchmark(("PresentChanged/" + size).c_str(), PresentChanged, width, height)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    for (const auto& [kind, timed] : {std::pair<const char*, Timed>{"Present/", Present}, {"Magnify/", Magnify}}) {
      const std::string name = kind + size;
      benchmark::RegisterBenchmark(name.c_str(), timed, width, height)->Unit(benchmark::kMicrosecond)->UseRealTime();
      benchmark::RegisterBenchmark((name + "/floor").c_str(), ConvertFloor, width, height)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
