// The page's canvas as the screen. The program's one thread waits for keys without
// blocking the page: NextEvent suspends it (Asyncify) until a keydown, a resize or a
// wake resolves the promise it awaits.
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/backends/desktop_screen.h"
#include "platform/backends/web/web_keys.h"
#include "platform/cp437.h"
#include "platform/magnify.h"
#include "platform/pixel_format.h"
#include "platform/scale.h"

// The page's side, in JavaScript: laid out by hand, not by clang-format.
// clang-format off

// The page's address's scale (?scale=...) as UTF-8 into `text`, cut to `capacity`;
// 0 when it asks for none.
EM_JS(int, WebAskedScale, (char* text, int capacity), {
  var asked = new URLSearchParams(location.search).get("scale");
  if (asked === null) return 0;
  stringToUTF8(asked, text, capacity);
  return 1;
});

// A line of the page's own beside the status line, for a few seconds: the run goes on
// under it.
EM_JS(void, WebNote, (const char* text), {
  var note = document.getElementById("note");
  if (!note) return;
  note.textContent = UTF8ToString(text);
  setTimeout(function() { note.textContent = ""; }, 4000);
});

// Sizes the canvas for the surface: the window's device pixels over the scale (0: the
// display's whole device pixels per CSS pixel). 0 when the page has no canvas to draw on.
EM_JS(int, WebOpenCanvas, (int scale, int* size, const char* title, char16_t* key, int capacity), {
  var canvas = document.getElementById("screen");
  var context = canvas && canvas.getContext && canvas.getContext("2d", {alpha: false});
  if (!context) return 0;
  var ratio = window.devicePixelRatio || 1;
  var n = scale > 0 ? scale : Math.max(1, Math.floor(ratio));
  var w = Math.max(1, Math.floor(innerWidth * ratio / n));
  var h = Math.max(1, Math.floor(innerHeight * ratio / n));
  canvas.width = w;
  canvas.height = h;
  var page = Module.nagyitoPage = {canvas: canvas, context: context, wake: null};
  // Whole CSS pixels, n a surface pixel: the page scales them down to device pixels.
  canvas.style.width = w * n + "px";
  canvas.style.height = h * n + "px";
  page.resolve = function() {
    var wake = page.wake;
    page.wake = null;
    if (wake) wake();
  };
  document.title = UTF8ToString(title);
  HEAP32[size >> 2] = w;
  HEAP32[(size >> 2) + 1] = h;
  page.onKey = function(e) {
    // The key's name, then its place.
    var name = e.key || "";
    var place = e.code || "";
    if (ABORT || name.length + place.length > capacity) return;
    for (var i = 0; i < name.length; ++i) HEAPU16[(key >> 1) + i] = name.charCodeAt(i);
    for (var j = 0; j < place.length; ++j) HEAPU16[(key >> 1) + name.length + j] = place.charCodeAt(j);
    var altGraph = e.getModifierState && e.getModifierState("AltGraph");
    var flags = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (altGraph ? 4 : 0) |
                (e.shiftKey ? 8 : 0) | (e.metaKey ? 16 : 0);
    if (!_nagyito_web_key(name.length, place.length, flags)) return;
    e.preventDefault();
    page.resolve();
  };
  page.onResize = function() {
    if (ABORT) return;
    _nagyito_web_repaint();
    page.resolve();
  };
  // main returning after it has waited returns to no one: end the runtime with its
  // status then, as a return before any wait does.
  if (!Module.nagyitoEnds) {
    Module.nagyitoEnds = true;
    Asyncify.whenDone().then(function(status) { exit(status); },
                             function(e) { if (!(e instanceof ExitStatus)) throw e; });
  }
  return 1;
});

// Keys and resizes reach the screen from now on: the keydown listener asks the program
// whether it takes the key, and leaves the browser those it does not. The keys typed
// while the program loaded, which the page's script kept, come first.
// The page calls unlisten too when a run ends without the screen's destructor.
EM_JS(void, WebListen, (), {
  var page = Module.nagyitoPage;
  addEventListener("keydown", page.onKey);
  addEventListener("resize", page.onResize);
  page.unlisten = function() {
    removeEventListener("keydown", page.onKey);
    removeEventListener("resize", page.onResize);
  };
  if (Module.takeTypedAhead) Module.takeTypedAhead().forEach(function(e) { page.onKey(e); });
});

EM_JS(void, WebUnlisten, (), { Module.nagyitoPage.unlisten(); });

// `areas` holds `count` x, y, width, height; `rgba` the whole surface.
EM_JS(void, WebPut, (const std::uint8_t* rgba, int w, int h, const int* areas, int count), {
  if (Module.nagyitoDrawn) Module.nagyitoDrawn();
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
  for (var i = 0; i < count; ++i) {
    var a = (areas >> 2) + 4 * i;
    Module.nagyitoPage.context.putImageData(image, 0, 0, HEAP32[a], HEAP32[a + 1], HEAP32[a + 2], HEAP32[a + 3]);
  }
});

EM_JS(void, WebDescribe, (const char* text), {
  Module.nagyitoPage.canvas.setAttribute("aria-label", UTF8ToString(text));
});

EM_ASYNC_JS(void, WebWait, (), {
  await new Promise(function(resolve) { Module.nagyitoPage.wake = resolve; });
});
// clang-format on

namespace platform {
namespace {

// A key's name and place together; the longest the program takes are shorter by far,
// and one longer is no key of ours.
constexpr int kKeyCapacity = 64;
char16_t keyBuffer[kKeyCapacity];

class WebScreen;
WebScreen* openScreen = nullptr;  // the one the page's listeners feed

class WebScreen final : public Screen {
 public:
  WebScreen(int width, int height)
      : width_(width), height_(height), rgba_(static_cast<std::size_t>(width) * height * 4) {
    openScreen = this;
    WebListen();
  }
  ~WebScreen() override {
    WebUnlisten();
    openScreen = nullptr;
  }
  WebScreen(const WebScreen&) = delete;
  WebScreen& operator=(const WebScreen&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface, std::span<const Area> changed) override {
    if (changed.empty()) return;
    // The canvas is the surface's size: the page magnifies it, each pixel left whole.
    MagnifyAreas(surface, changed, 1, table_, {rgba_.data(), width_ * 4, width_, height_, 4});
    static_assert(sizeof(Area) == 4 * sizeof(int));
    WebPut(rgba_.data(), width_, height_, &changed.data()->x, static_cast<int>(changed.size()));
  }

  ScreenEvent NextEvent() override {
    while (events_.empty()) {
      if (std::exchange(woken_, false)) return Wake{};
      WebWait();
    }
    const ScreenEvent event = events_.front();
    events_.pop_front();
    return event;
  }

  void Describe(std::string_view text) override { WebDescribe(std::string(text).c_str()); }

  void PostWake() override {
    woken_ = true;
    EM_ASM(Module.nagyitoPage.resolve());
  }

  // False when the event is dropped, as one the program never saw.
  bool Queue(const ScreenEvent& event) {
    // Dragging the window's edge resizes it many times; one repaint is enough.
    if (std::holds_alternative<Repaint>(event) && !events_.empty() && std::holds_alternative<Repaint>(events_.back()))
      return true;
    try {
      events_.push_back(event);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  PixelTable table_ = PixelTableFor(kRgba);
  std::deque<ScreenEvent> events_;
  bool woken_ = false;
};

}  // namespace

std::unique_ptr<Screen> OpenDesktopScreen(std::string_view title, int scale) {
  char asked[32] = {};
  if (scale == 0 && WebAskedScale(asked, sizeof asked) != 0) {  // as the command line's would be
    scale = ParseScale(asked).value_or(0);
    if (scale == 0)
      WebNote(("scale '" + std::string(asked) + "' is ignored; a scale is a whole number from 1 to " +
               std::to_string(kMaxScale))
                  .c_str());
  }
  int size[2] = {};
  if (WebOpenCanvas(scale, size, Cp437ToUtf8(title).c_str(), keyBuffer, kKeyCapacity) == 0) return nullptr;
  return std::make_unique<WebScreen>(size[0], size[1]);
}

}  // namespace platform

// Called by the keydown listener with the key's name and place in keyBuffer, `length`
// and `placeLength` units, and its WebModifier bits: 1 when the program takes the key
// (queued for NextEvent), 0 when it is left to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int nagyito_web_key(int length, int placeLength, int modifiers) {
  const auto nameLength = static_cast<std::size_t>(length);
  const std::u16string_view both(platform::keyBuffer, nameLength + static_cast<std::size_t>(placeLength));
  const std::optional<platform::ScreenEvent> event =
      platform::EventForPage(both.substr(0, nameLength), both.substr(nameLength), modifiers);
  return platform::openScreen != nullptr && event && platform::openScreen->Queue(*event) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void nagyito_web_repaint() {
  if (platform::openScreen != nullptr) platform::openScreen->Queue(platform::Repaint{});
}
