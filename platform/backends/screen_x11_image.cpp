// One XImage of the window's size in the server's format, filled through a 256-entry
// table from palette index to pixel value and put with XPutImage. On a PseudoColor
// screen the image goes instead to a child window of ours that shows the palette itself.
#include "platform/backends/screen_x11_image.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/magnify.h"
#include "platform/palette.h"

// Last: its macros (None, Status, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/backends/x11_window_manager.h"

namespace platform {
namespace {

bool Refuse(const char* why, int value) {
  SDL_SetError(why, value);
  return false;
}

bool OutOfMemory() {
  SDL_OutOfMemory();
  return false;
}

// A palette component on a channel of `mask`. Narrower than 8 bits it keeps the top
// bits, as SDL_MapRGB does on 15- and 16-bit screens; wider, the nearest value, so that
// scaling back to 8 bits gives the component itself.
std::uint32_t ChannelValue(std::uint8_t component, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t max = static_cast<std::uint32_t>(mask >> shift);
  const std::uint32_t value = bits < 8 ? std::uint32_t{component} >> (8 - bits) : (component * max + 127) / 255;
  return value << shift;
}

// 0..max as 16-bit colormap values that read back to the nearest 8-bit value, so that a
// DirectColor channel shows what a TrueColor one of its width would.
unsigned short RampValue(std::uint32_t value, std::uint32_t max) {
  return static_cast<unsigned short>((value * 255 + max / 2) / max * 257);
}

// A window manager installs a window's colormaps while it has the focus; without one we
// install `colormap`, as nothing else would.
void InstallUnlessManaged(Display* display, Screen* screen, Colormap colormap) {
  if (!WindowManagerRuns(display, XScreenNumberOfScreen(screen))) XInstallColormap(display, colormap);
}

// A DirectColor window shows through its own colormap: SDL gives it a private, writable
// one, which we fill with an even ramp.
void RampColormap(Display* display, const XWindowAttributes& attributes) {
  const Visual* visual = attributes.visual;
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  std::uint32_t maxima[3];
  int shifts[3];
  for (int c = 0; c < 3; ++c) {
    shifts[c] = std::countr_zero(masks[c]);
    maxima[c] = static_cast<std::uint32_t>(masks[c] >> shifts[c]);
  }
  const std::uint32_t entries = std::max({maxima[0], maxima[1], maxima[2]}) + 1;
  std::vector<XColor> colors(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    unsigned short values[3];
    unsigned long pixel = 0;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t index = std::min(i, maxima[c]);
      values[c] = RampValue(index, maxima[c]);
      pixel |= static_cast<unsigned long>(index) << shifts[c];
    }
    colors[i] = {pixel, values[0], values[1], values[2], DoRed | DoGreen | DoBlue, 0};
  }
  XStoreColors(display, attributes.colormap, colors.data(), static_cast<int>(entries));
}

// A screen whose default visual is PseudoColor can show all 256 palette colours exactly,
// through a private colormap; SDL's window there has a 3-3-2 visual that cannot.
Visual* PaletteVisual(Screen* screen) {
  Visual* visual = DefaultVisualOfScreen(screen);
  if (visual->c_class != PseudoColor || DefaultDepthOfScreen(screen) < 8 || visual->map_entries < 256) return nullptr;
  return visual;
}

// Read by the X error handler, which may run on any thread that talks to the server.
std::atomic<unsigned long> childWindow{0};

// A child window at the top-left of SDL's, on the PseudoColor visual, whose colormap
// holds the palette: its pixel values are the palette indices themselves. It takes only
// exposes, so keys pressed over it go on to SDL's window.
class PaletteWindow {
 public:
  PaletteWindow(Display* display, Window parent) : display_(display), parent_(parent) {}
  ~PaletteWindow() {
    if (child_ != 0) {
      XDestroyWindow(display_, child_);
      childWindow = 0;
    }
    if (colormap_ != 0) XFreeColormap(display_, colormap_);
  }
  PaletteWindow(const PaletteWindow&) = delete;
  PaletteWindow& operator=(const PaletteWindow&) = delete;

  // The server answers a failure here with an error, not a null id.
  void Open(Screen* screen, Visual* visual, int width, int height) {
    colormap_ = XCreateColormap(display_, parent_, visual, AllocAll);
    std::array<XColor, 256> colors;
    for (int i = 0; i < 256; ++i) {
      const Rgb c = DefaultPalette()[i];
      colors[i] = {static_cast<unsigned long>(i), static_cast<unsigned short>(c.r * 257),
                   static_cast<unsigned short>(c.g * 257), static_cast<unsigned short>(c.b * 257),
                   DoRed | DoGreen | DoBlue, 0};
    }
    XStoreColors(display_, colormap_, colors.data(), static_cast<int>(colors.size()));
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;  // palette black
    attributes.event_mask = ExposureMask;
    child_ = XCreateWindow(display_, parent_, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                           static_cast<unsigned>(std::max(height, 1)), 0, DefaultDepthOfScreen(screen), InputOutput,
                           visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
    childWindow = child_;
    width_ = width;
    height_ = height;
    // Ours first, then the toplevel's: a screen may hold only one colormap at a time.
    Window listed[2] = {child_, parent_};
    XSetWMColormapWindows(display_, parent_, listed, 2);
    XMapWindow(display_, child_);
    // Told when a window manager installs the toplevel's colormap: see Install.
    XWindowAttributes parent{};
    if (XGetWindowAttributes(display_, parent_, &parent) != 0)
      XSelectInput(display_, parent_, parent.your_event_mask | ColormapChangeMask);
    InstallUnlessManaged(display_, screen, colormap_);
  }

  // Some window managers (openbox among them) ignore WM_COLORMAP_WINDOWS and install the
  // toplevel's own colormap when it gets the focus; ours then follows at once.
  void Install() { XInstallColormap(display_, colormap_); }

  Window Id() const { return child_; }

  void Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    XResizeWindow(display_, child_, static_cast<unsigned>(std::max(width, 1)),
                  static_cast<unsigned>(std::max(height, 1)));
    width_ = width;
    height_ = height;
  }

 private:
  Display* display_;
  Window parent_;
  Colormap colormap_ = 0;
  Window child_ = 0;
  int width_ = 0;
  int height_ = 0;
};

class X11ImagePresenter final : public SdlPresenter {
 public:
  X11ImagePresenter(SDL_Window* sdlWindow, Display* display, Window window)
      : sdlWindow_(sdlWindow), display_(display), window_(window) {}
  ~X11ImagePresenter() override {
    DropImage();
    if (childGc_ != nullptr) XFreeGC(display_, childGc_);
    palette_.reset();
    if (gc_ != nullptr) XFreeGC(display_, gc_);
  }
  X11ImagePresenter(const X11ImagePresenter&) = delete;
  X11ImagePresenter& operator=(const X11ImagePresenter&) = delete;

  // False when the visual cannot be served or the picture cannot be made.
  bool Open() {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) == 0)
      return Refuse("no attributes for window %d", static_cast<int>(window_));
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    std::array<unsigned long, 256> pixels{};
    // SDL has no palettized displays (it skips a PseudoColor default visual): on an
    // 8-bit screen it takes a 3-3-2 one, which holds the palette's top bits only, so the
    // picture goes to a child of ours on the PseudoColor visual there.
    if (visual_->c_class != TrueColor && visual_->c_class != DirectColor)
      return Refuse("visual class %d", visual_->c_class);
    if (visual_->c_class == DirectColor) RampColormap(display_, attributes);
    // Its foreground stays 0: black on these visuals, and in the palette.
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (gc_ == nullptr) return OutOfMemory();
    if (Visual* indexed = PaletteVisual(attributes.screen)) {
      palette_ = std::make_unique<PaletteWindow>(display_, window_);
      palette_->Open(attributes.screen, indexed, attributes.width, attributes.height);
      childGc_ = XCreateGC(display_, palette_->Id(), 0, nullptr);
      if (childGc_ == nullptr) return OutOfMemory();
      visual_ = indexed;
      depth_ = DefaultDepthOfScreen(attributes.screen);
      for (int i = 0; i < 256; ++i) pixels[i] = static_cast<unsigned long>(i);
    } else {
      for (int i = 0; i < 256; ++i) {
        const Rgb c = DefaultPalette()[i];
        pixels[i] = ChannelValue(c.r, visual_->red_mask) | ChannelValue(c.g, visual_->green_mask) |
                    ChannelValue(c.b, visual_->blue_mask);
      }
      if (visual_->c_class == DirectColor) InstallUnlessManaged(display_, attributes.screen, attributes.colormap);
    }
    if (!MakeImage(attributes.width, attributes.height)) return false;
    bytesPerPixel_ = image_->bits_per_pixel / 8;
    if (image_->bits_per_pixel % 8 != 0 || bytesPerPixel_ < 1 || bytesPerPixel_ > 4)
      return Refuse("%d bits per pixel", image_->bits_per_pixel);
    for (int i = 0; i < 256; ++i) Encode(pixels[i], table_[i].data());
    Encode(0, blackBytes_.data());
    return true;
  }

  void ToplevelColormapInstalled() override {
    if (palette_) {
      palette_->Install();
      XFlush(display_);
    }
  }

  bool Present(const Surface& surface, std::span<const Area> changed) override {
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow_, &width, &height);
    const bool whole = IsWhole(surface, changed);
    // On a PseudoColor screen the child holds the whole magnified surface and SDL's
    // window clips it; the rest of SDL's window is painted black around it.
    const int imageWidth = palette_ ? surface.width * scale : width;
    const int imageHeight = palette_ ? surface.height * scale : height;
    if (imageWidth != image_->width || imageHeight != image_->height) {
      if (!MakeImage(imageWidth, imageHeight)) return false;
      if (palette_) palette_->Resize(imageWidth, imageHeight);
    }
    const PixelBuffer buffer{reinterpret_cast<std::uint8_t*>(image_->data), image_->bytes_per_line, image_->width,
                             image_->height, bytesPerPixel_};
    if (whole && !palette_) FillBeyond(surface, scale, blackBytes_, buffer);
    MagnifyAreas(surface, changed, scale, table_, buffer);
    const Window target = palette_ ? palette_->Id() : window_;
    GC gc = palette_ ? childGc_ : gc_;
    if (whole) {
      XPutImage(display_, target, gc, image_, 0, 0, 0, 0, static_cast<unsigned>(image_->width),
                static_cast<unsigned>(image_->height));
    } else {
      for (const Area& area : changed) {
        const Area out = Magnified(area, scale, buffer);
        XPutImage(display_, target, gc, image_, out.x, out.y, out.x, out.y, static_cast<unsigned>(out.width),
                  static_cast<unsigned>(out.height));
      }
    }
    if (whole && palette_) {
      if (width > imageWidth)
        XFillRectangle(display_, window_, gc_, imageWidth, 0, static_cast<unsigned>(width - imageWidth),
                       static_cast<unsigned>(height));
      if (height > imageHeight)
        XFillRectangle(display_, window_, gc_, 0, imageHeight, static_cast<unsigned>(std::min(width, imageWidth)),
                       static_cast<unsigned>(height - imageHeight));
    }
    XFlush(display_);
    return true;
  }

 private:
  // The pixel value's bytes in the image's byte order, as they are to be stored.
  void Encode(unsigned long pixel, std::uint8_t* out) const {
    for (int i = 0; i < bytesPerPixel_; ++i) {
      const int shift = 8 * (image_->byte_order == LSBFirst ? i : bytesPerPixel_ - 1 - i);
      out[i] = static_cast<std::uint8_t>(pixel >> shift);
    }
  }

  bool MakeImage(int width, int height) {
    DropImage();
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(std::max(width, 1)), static_cast<unsigned>(std::max(height, 1)),
                          BitmapPad(display_), 0);
    if (image_ == nullptr) return OutOfMemory();
    try {
      pixelData_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(image_->bytes_per_line) *
                                                          static_cast<std::size_t>(image_->height));
    } catch (const std::bad_alloc&) {
      DropImage();
      return OutOfMemory();
    }
    image_->data = pixelData_.get();
    return true;
  }

  void DropImage() {
    if (image_ == nullptr) return;
    image_->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image_);
    image_ = nullptr;
    pixelData_.reset();
  }

  SDL_Window* sdlWindow_;
  Display* display_;
  Window window_;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  std::unique_ptr<PaletteWindow> palette_;  // on a PseudoColor screen only
  GC childGc_ = nullptr;
  XImage* image_ = nullptr;
  std::unique_ptr<char[]> pixelData_;
  int bytesPerPixel_ = 4;
  PixelTable table_{};
  std::array<std::uint8_t, 4> blackBytes_{};
};

}  // namespace

std::unique_ptr<SdlPresenter> MakeX11ImagePresenter(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  try {
    auto presenter = std::make_unique<X11ImagePresenter>(window, info.info.x11.display, info.info.x11.window);
    if (!presenter->Open()) return nullptr;
    return presenter;
  } catch (const std::bad_alloc&) {
    SDL_OutOfMemory();
    return nullptr;
  }
}

bool IsX11PresenterWindow(unsigned long id) { return id != 0 && childWindow.load() == id; }

}  // namespace platform
