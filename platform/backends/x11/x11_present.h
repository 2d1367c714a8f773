// The presenter: the surface magnified into the window's picture through a table
// from palette index to pixel bytes, and only the changed areas sent to the server.
#pragma once

#include <memory>
#include <span>

#include "platform/backends/x11/x11_image.h"
#include "platform/backends/x11/x11_visual.h"

namespace platform::x11 {

class Presenter {
 public:
  // The picture is `width` x `height` and goes to `target`: the top-level, or on a
  // PseudoColor screen the palette child inside it. Null when its memory cannot be
  // had or the server's pixel format is not one we can write.
  static std::unique_ptr<Presenter> Make(Display* display, Window toplevel, Window target, const ChosenVisual& chosen,
                                         int width, int height, int scale);
  // Through Make.
  Presenter(Display* display, Window toplevel, Window target, bool palette, GcResource gc, std::unique_ptr<Image> image,
            int scale);

  // A present of the whole surface also paints black what lies beyond it in a window
  // of `windowWidth` x `windowHeight`.
  void Present(const Surface& surface, std::span<const Area> changed, int windowWidth, int windowHeight);

 private:
  Display* display_;
  Window toplevel_;
  Window target_;
  GcResource gc_;  // foreground 0: black on every visual we show on
  std::unique_ptr<Image> image_;
  int scale_;
  PixelTable table_{};
};

}  // namespace platform::x11
