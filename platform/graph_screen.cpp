// The screen is opened once and kept; a present hands it only what differs from what
// it last showed.
#include "platform/graph_screen.h"

#include <algorithm>
#include <mutex>

#include "platform/changes.h"
#include "platform/drawing_state.h"
#include "platform/halt.h"

namespace platform {

namespace {

using detail::surface;
using detail::tiles;

ScreenOpener opener;
std::unique_ptr<Screen> screen;
std::mutex screenMutex;  // guards `screen` against WakeGraphScreen from other threads

Surface shown;  // what the screen last showed, once shownValid
bool shownValid = false;

}  // namespace

bool detail::OpenScreen() {
  if (screen) return true;
  std::unique_ptr<Screen> opened = opener ? opener() : nullptr;
  if (!opened) return false;
  surface = Surface(opened->Width(), opened->Height());
  tiles.Reset(surface.width, surface.height, 0);
  shown = Surface(surface.width, surface.height);  // now, not at the first present
  shownValid = false;
  {
    std::lock_guard lock(screenMutex);
    screen = std::move(opened);
  }
  // A range error or a closed window must still close it.
  AddRelease(&CloseGraph, Needs::Display);
  return true;
}

void detail::CloseScreen() {
  std::unique_ptr<Screen> closing;
  {
    std::lock_guard lock(screenMutex);
    closing = std::move(screen);
  }
  closing.reset();
  RemoveRelease(&CloseGraph);
  surface = Surface();
  tiles.Reset(0, 0, -1);
  shown = Surface();
  shownValid = false;
}

void SetScreenOpener(ScreenOpener newOpener) { opener = std::move(newOpener); }

const Surface& GraphSurface() {
  tiles.Flush(surface);
  return surface;
}

Screen* GraphScreen() { return screen.get(); }

void PresentSurface(bool force) {
  if (!screen || !(detail::surfaceChanged || force)) return;
  // Between two demonstrations only their images differ, though the layout is drawn
  // again: comparing with what was shown finds that at no cost to drawing.
  const bool whole = force || !shownValid;
  std::vector<Area> changed;
  if (whole) {
    tiles.Flush(surface);
    changed.push_back({0, 0, surface.width, surface.height});
  } else {
    const TileMask look = tiles.Differences(surface);
    changed = ChangedAreas(shown, surface, &look);
  }
  if (!changed.empty()) screen->Present(surface, changed);
  if (whole)
    std::copy(surface.pixels.begin(), surface.pixels.end(), shown.pixels.begin());
  else
    CopyAreas(surface, changed, shown);
  shownValid = true;
  tiles.Shown(whole);
  detail::surfaceChanged = false;
  detail::UpdatePixelPath();
}

void DescribeSurface(std::string_view text) {
  if (screen) screen->Describe(text);
}

void WakeGraphScreen() {
  std::lock_guard lock(screenMutex);
  if (screen) screen->PostWake();
}

void ObserveStores(StoreObserver newObserver) {
  tiles.Flush(surface);  // an observer hears of every store from now on
  detail::observer = std::move(newObserver);
  detail::UpdatePixelPath();
}

}  // namespace platform
