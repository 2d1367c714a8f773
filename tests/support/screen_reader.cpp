// A pixel value means a colour only in the visual and colormap of the window that
// owns the pixel, so the window tree is walked bottom to top first to learn which
// window shows where; windows of another depth than the one read are read on their own.
#include "support/screen_reader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <stdexcept>

namespace wintest {
namespace {

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("reading the screen: " + why); }

// Windows may go away while the tree is read; Xlib's own handler would end the process.
int lastError = 0;
int RecordError(Display*, XErrorEvent* event) {
  lastError = event->error_code;
  return 0;
}

class Connection {
 public:
  explicit Connection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    if (display_ == nullptr) Fail("cannot open display " + name);
    lastError = 0;
    previous_ = XSetErrorHandler(RecordError);
  }
  ~Connection() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* Get() const { return display_; }
  // Whether every request since the last call succeeded.
  bool Succeeded() {
    XSync(display_, False);
    const bool ok = lastError == 0;
    lastError = 0;
    return ok;
  }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

struct Box {
  int x1, y1, x2, y2;  // half open, in root coordinates
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  Box Meet(const Box& o) const {
    return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
  }
};

// A window that shows some pixels of the area read.
struct Owner {
  Window window;
  int depth;
  Visual* visual;
  Colormap colormap;
  int originX, originY;   // of its inside, in root coordinates
  Box owned{0, 0, 0, 0};  // the bounds of the pixels it shows, once known
};

// Which window shows each pixel of `area`, as indices into `owners`.
class OwnerMap {
 public:
  OwnerMap(Connection& x, Box area, Owner target)
      : x_(x), area_(area), owners_{target}, map_(static_cast<std::size_t>(Width()) * Height(), 0) {}

  // Paints the viewable descendants of owners_[0], seen through `clip`, bottom to top.
  void Walk(Window parent, int originX, int originY, Box clip) {
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_.Get(), parent, &root, &parentOfParent, &children, &count)) return;  // gone meanwhile
    const std::unique_ptr<Window, int (*)(void*)> freed(children, XFree);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(x_.Get(), children[i], &a) || a.c_class == InputOnly || a.map_state != IsViewable)
        continue;
      const int outerX = originX + a.x, outerY = originY + a.y;
      const int border = a.border_width;
      const Box outer = Box{outerX, outerY, outerX + a.width + 2 * border, outerY + a.height + 2 * border}.Meet(clip);
      if (outer.Empty()) continue;
      owners_.push_back({children[i], a.depth, a.visual, a.colormap, outerX + border, outerY + border});
      Paint(outer, static_cast<int>(owners_.size()) - 1);
      const Box inside{outerX + border, outerY + border, outerX + border + a.width, outerY + border + a.height};
      Walk(children[i], outerX + border, outerY + border, inside.Meet(clip));
    }
    x_.Succeeded();  // errors of windows that went meanwhile: they are skipped
  }

  int Width() const { return area_.x2 - area_.x1; }
  int Height() const { return area_.y2 - area_.y1; }
  int At(int x, int y) const { return map_[static_cast<std::size_t>(y) * Width() + x]; }

  // The owners that show any pixel, with their bounds.
  std::vector<Owner> Shown() const {
    std::vector<Owner> owners = owners_;
    std::vector<bool> seen(owners.size(), false);
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        Owner& o = owners[At(x, y)];
        const int rx = area_.x1 + x, ry = area_.y1 + y;
        if (!seen[At(x, y)]) o.owned = {rx, ry, rx + 1, ry + 1}, seen[At(x, y)] = true;
        o.owned = {std::min(o.owned.x1, rx), std::min(o.owned.y1, ry), std::max(o.owned.x2, rx + 1),
                   std::max(o.owned.y2, ry + 1)};
      }
    for (std::size_t i = 0; i < owners.size(); ++i)
      if (!seen[i]) owners[i].owned = {0, 0, 0, 0};
    return owners;
  }

 private:
  void Paint(Box box, int owner) {
    box = box.Meet(area_);
    for (int y = box.y1; y < box.y2; ++y)
      std::fill_n(map_.begin() + (static_cast<std::ptrdiff_t>(y - area_.y1) * Width() + (box.x1 - area_.x1)),
                  box.x2 - box.x1, owner);
  }

  Connection& x_;
  Box area_;
  std::vector<Owner> owners_;
  std::vector<int> map_;
};

// Pixel values of one visual as colours, through one colormap.
class Colours {
 public:
  Colours(Connection& x, Visual* visual, Colormap colormap) : class_(visual->c_class) {
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    if (class_ == TrueColor || class_ == DirectColor) {
      for (int i = 0; i < 3; ++i) {
        if (masks[i] == 0) Fail("a colour mask is empty");
        channels_[i] = {masks[i], std::countr_zero(masks[i]), std::popcount(masks[i])};
      }
      if (class_ == TrueColor) return;
    }
    // The colormap's entries: whole pixels, or for DirectColor one entry of each
    // channel's own table at each index.
    std::vector<XColor> entries(static_cast<std::size_t>(visual->map_entries));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      entries[i].pixel = i;
      if (class_ == DirectColor) {
        entries[i].pixel = 0;
        for (const Channel& c : channels_) entries[i].pixel |= (i << c.shift) & c.mask;
      }
    }
    XQueryColors(x.Get(), colormap, entries.data(), static_cast<int>(entries.size()));
    if (!x.Succeeded()) Fail("cannot read a colormap");
    for (const XColor& e : entries)
      table_.push_back({static_cast<std::uint8_t>(e.red >> 8), static_cast<std::uint8_t>(e.green >> 8),
                        static_cast<std::uint8_t>(e.blue >> 8)});
  }

  Rgb Of(unsigned long pixel) const {
    if (class_ == TrueColor)
      return {ScaleChannel(channels_[0].Value(pixel), channels_[0].bits),
              ScaleChannel(channels_[1].Value(pixel), channels_[1].bits),
              ScaleChannel(channels_[2].Value(pixel), channels_[2].bits)};
    if (class_ == DirectColor) {
      const unsigned long r = channels_[0].Value(pixel), g = channels_[1].Value(pixel), b = channels_[2].Value(pixel);
      if (std::max({r, g, b}) >= table_.size()) Fail("a pixel's colour is not in the colormap");
      return {table_[r].r, table_[g].g, table_[b].b};
    }
    if (pixel >= table_.size()) Fail("a pixel's colour is not in the colormap");
    return table_[pixel];
  }

  bool Masked() const { return class_ == TrueColor || class_ == DirectColor; }
  int Bits(int channel) const { return channels_[channel].bits; }

 private:
  struct Channel {
    unsigned long mask = 0;
    int shift = 0, bits = 8;
    unsigned long Value(unsigned long pixel) const { return (pixel & mask) >> shift; }
  };
  int class_;
  Channel channels_[3];
  std::vector<Rgb> table_;
};

enum class Through { kOwnColormap, kInstalledColormap };

Image Read(Connection& x, Window target, Through through) {
  Display* d = x.Get();
  XWindowAttributes a, rootAttributes;
  if (!XGetWindowAttributes(d, target, &a) || !XGetWindowAttributes(d, a.root, &rootAttributes)) Fail("no such window");
  if (a.map_state != IsViewable) Fail("the window is not viewable");
  int originX = 0, originY = 0;
  Window child = 0;
  XTranslateCoordinates(d, target, a.root, 0, 0, &originX, &originY, &child);
  const Box screen{0, 0, rootAttributes.width, rootAttributes.height};
  const Box area = Box{originX, originY, originX + a.width, originY + a.height}.Meet(screen);
  if (area.Empty()) Fail("the window is off the screen");

  OwnerMap map(x, area, {target, a.depth, a.visual, a.colormap, originX, originY});
  map.Walk(target, originX, originY, area);
  const std::vector<Owner> owners = map.Shown();

  // Where one visual shows, the pixels are read in the target's visual through one
  // colormap, as the screen shows them were that colormap installed.
  std::vector<VisualID> shown;
  for (const Owner& o : owners)
    if (!o.owned.Empty()) shown.push_back(XVisualIDFromVisual(o.visual));
  const bool severalVisuals = std::any_of(shown.begin(), shown.end(), [&](VisualID v) { return v != shown.front(); });
  Colormap shared = a.colormap;
  if (through == Through::kInstalledColormap && !severalVisuals) {
    int count = 0;
    Colormap* installed = XListInstalledColormaps(d, a.root, &count);
    if (installed != nullptr && count > 0) shared = installed[0];
    XFree(installed);
  }

  // The pixel values: those of the target's depth in one read, the others per window.
  const auto get = [&](Window window, int x1, int y1, int width, int height) {
    ImagePtr image(
        XGetImage(d, window, x1, y1, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap));
    if (!x.Succeeded() || image == nullptr) Fail("XGetImage failed: the window changed while read");
    return image;
  };
  const ImagePtr whole = get(target, area.x1 - originX, area.y1 - originY, map.Width(), map.Height());
  std::vector<ImagePtr> own(owners.size());
  std::map<std::pair<VisualID, Colormap>, Colours> colours;
  std::vector<const Colours*> colourOf(owners.size(), nullptr);
  Image image{map.Width(), map.Height(), {}};
  for (std::size_t i = 0; i < owners.size(); ++i) {
    const Owner& o = owners[i];
    if (o.owned.Empty()) continue;
    if (o.depth != a.depth)
      own[i] = get(o.window, o.owned.x1 - o.originX, o.owned.y1 - o.originY, o.owned.x2 - o.owned.x1,
                   o.owned.y2 - o.owned.y1);
    const bool itsOwn = severalVisuals || o.depth != a.depth;
    Visual* visual = itsOwn ? o.visual : a.visual;
    const Colormap colormap = itsOwn ? o.colormap : shared;
    const auto key = std::pair{XVisualIDFromVisual(visual), colormap};
    auto found = colours.find(key);
    if (found == colours.end()) found = colours.emplace(key, Colours(x, visual, colormap)).first;
    colourOf[i] = &found->second;
  }
  bool anyMasked = false;
  for (const auto& [key, c] : colours) {
    if (!c.Masked()) continue;
    for (int channel = 0; channel < 3; ++channel)
      image.channelBits[channel] = anyMasked ? std::min(image.channelBits[channel], c.Bits(channel)) : c.Bits(channel);
    anyMasked = true;
  }

  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int column = 0; column < image.width; ++column) {
      const int i = map.At(column, y);
      const Owner& o = owners[i];
      const unsigned long value = own[i]
                                      ? XGetPixel(own[i].get(), area.x1 + column - o.owned.x1, area.y1 + y - o.owned.y1)
                                      : XGetPixel(whole.get(), column, y);
      image.pixels.push_back(colourOf[i]->Of(value));
    }
  return image;
}

}  // namespace

std::uint8_t ScaleChannel(std::uint32_t value, int bits) {
  const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
  return static_cast<std::uint8_t>((value * std::uint64_t{255} + max / 2) / max);
}

Image Screenshot(const std::string& display) {
  Connection x(display);
  return Read(x, DefaultRootWindow(x.Get()), Through::kOwnColormap);
}

Image Screenshot(const std::string& display, const std::string& window) {
  Connection x(display);
  return Read(x, static_cast<Window>(std::stoul(window, nullptr, 0)), Through::kOwnColormap);
}

Image ScreenshotAsSeen(const std::string& display) {
  Connection x(display);
  return Read(x, DefaultRootWindow(x.Get()), Through::kInstalledColormap);
}

}  // namespace wintest
