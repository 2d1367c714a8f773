// Magnifying into the picture and putting it: the changed areas one by one, or all of
// it with black around it.
#include "platform/backends/x11/x11_present.h"

#include <algorithm>

#include "platform/pixel_format.h"

namespace platform::x11 {

// Turns a surface of palette indices into server pixels and sends them to a window. Make gathers
// what can fail, the picture, its pixel size and the GC, and gives null before a presenter exists.
// The constructor then derives the pixel table once from the picture's own layout, and each
// Present writes through that table into the same picture before putting it. Partial presents
// leave the rest of the window as earlier ones drew it.
std::unique_ptr<Presenter> Presenter::Make(Display* display, Window toplevel, Window target, const ChosenVisual& chosen,
                                           int width, int height, int scale) {
  auto image = std::make_unique<Image>(display, chosen.visual, chosen.depth, width, height);
  if (!image->Valid()) return nullptr;
  const int bits = image->Described().bits_per_pixel;
  // Pixels are written as whole bytes, one to four: 32 bits pass as 4 bytes, while 4 or 12 bits
  // are turned away.
  if (bits % 8 != 0 || bits < 8 || bits > 32) return nullptr;
  XGCValues values{};
  values.foreground = 0;
  values.graphics_exposures = False;
  // Made on the top-level but also used on the target, which X allows only between drawables of
  // the same root and depth.
  GcResource gc(display, XCreateGC(display, toplevel, GCForeground | GCGraphicsExposures, &values));
  if (!gc) return nullptr;
  return std::make_unique<Presenter>(display, toplevel, target, chosen.showing == Showing::Palette, std::move(gc),
                                     std::move(image), scale);
}

Presenter::Presenter(Display* display, Window toplevel, Window target, bool palette, GcResource gc,
                     std::unique_ptr<Image> image, int scale)
    : display_(display),
      toplevel_(toplevel),
      target_(target),
      gc_(std::move(gc)),
      image_(std::move(image)),
      scale_(scale) {
  // Read through the member, since the parameter was moved from above and is null by now.
  const XImage& described = image_->Described();
  PixelFormat format;
  format.redMask = static_cast<std::uint32_t>(described.red_mask);
  format.greenMask = static_cast<std::uint32_t>(described.green_mask);
  format.blueMask = static_cast<std::uint32_t>(described.blue_mask);
  format.bytesPerPixel = described.bits_per_pixel / 8;
  format.order = described.byte_order == LSBFirst ? ByteOrder::LeastSignificantFirst : ByteOrder::MostSignificantFirst;
  format.indexed = palette;
  table_ = PixelTableFor(format);
}

void Presenter::Present(const Surface& surface, std::span<const Area> changed, int windowWidth, int windowHeight) {
  const PixelBuffer buffer = image_->Buffer();
  if (!IsWhole(surface, changed)) {
    MagnifyAreas(surface, changed, scale_, table_, buffer);
    for (const Area& area : changed) image_->Put(target_, gc_.get(), Magnified(area, scale_, buffer));
    // Xlib buffers requests, so without this the frame could wait until something else flushes.
    XFlush(display_);
    return;
  }
  MagnifyWhole(surface, scale_, table_, buffer);
  image_->Put(target_, gc_.get(), {0, 0, buffer.width, buffer.height});
  // A window grown past the picture since it opened, or the top-level around the palette child.
  if (windowWidth > buffer.width)
    XFillRectangle(display_, toplevel_, gc_.get(), buffer.width, 0, static_cast<unsigned>(windowWidth - buffer.width),
                   static_cast<unsigned>(windowHeight));
  // The right strip took the full height, so this one stops at the picture's edge: a 1003 x 700
  // window over a 1000 x 696 picture gets 3 x 700, then 1000 x 4.
  if (windowHeight > buffer.height)
    XFillRectangle(display_, toplevel_, gc_.get(), 0, buffer.height,
                   static_cast<unsigned>(std::min(windowWidth, buffer.width)),
                   static_cast<unsigned>(windowHeight - buffer.height));
  XFlush(display_);
}

}  // namespace platform::x11
