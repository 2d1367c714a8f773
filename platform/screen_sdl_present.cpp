// The surface reaches the window as one 8-bit blit into SDL's window surface, with
// framebuffer acceleration off so that no GPU stack is brought up for it.
#include "platform/screen_sdl_present.h"

#include "platform/palette.h"

namespace platform {
namespace {

class WindowSurfacePresenter final : public SdlPresenter {
 public:
  explicit WindowSurfacePresenter(SDL_Window* window) : window_(window) {}
  ~WindowSurfacePresenter() override {
    if (indexed_ != nullptr) SDL_FreeSurface(indexed_);
  }
  WindowSurfacePresenter(const WindowSurfacePresenter&) = delete;
  WindowSurfacePresenter& operator=(const WindowSurfacePresenter&) = delete;

  bool Present(const Surface& surface) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (target == nullptr || !WrapIndexed(surface)) return false;
    if (target->w != surface.width || target->h != surface.height)
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_Rect area{0, 0, surface.width, surface.height};
    SDL_BlitSurface(indexed_, &area, target, &area);
    return SDL_UpdateWindowSurface(window_) == 0;
  }

 private:
  // An 8-bit SDL surface over the surface's own pixels, with the palette set once.
  bool WrapIndexed(const Surface& surface) {
    auto* pixels = const_cast<std::uint8_t*>(surface.pixels.data());  // SDL only reads it
    if (indexed_ != nullptr && indexed_->pixels == pixels) return true;
    if (indexed_ != nullptr) SDL_FreeSurface(indexed_);
    indexed_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, surface.width, surface.height, 8,
                                                  surface.width, SDL_PIXELFORMAT_INDEX8);
    if (indexed_ == nullptr) return false;
    SDL_Color colors[256];
    const Palette& palette = DefaultPalette();
    for (int i = 0; i < 256; ++i) colors[i] = {palette[i].r, palette[i].g, palette[i].b, 255};
    SDL_SetPaletteColors(indexed_->format->palette, colors, 0, 256);
    return true;
  }

  SDL_Window* window_;
  SDL_Surface* indexed_ = nullptr;
};

}  // namespace

std::unique_ptr<SdlPresenter> MakeSdlPresenter(SDL_Window* window) {
  // A visual SDL has no window surface for (8 and 30 bits) gives none here.
  if (SDL_GetWindowSurface(window) != nullptr) return std::make_unique<WindowSurfacePresenter>(window);
  return nullptr;
}

}  // namespace platform
