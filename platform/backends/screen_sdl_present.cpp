// The surface reaches the window as one 8-bit blit into SDL's window surface, with
// framebuffer acceleration off so that no GPU stack is brought up for it. Visuals that
// have no window surface get our own conversion under X11, or a renderer elsewhere.
#include "platform/backends/screen_sdl_present.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/palette.h"
#include "platform/backends/screen_x11_image.h"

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

// A renderer of SDL's choice and a streaming XRGB texture of the surface's size, for
// drivers that have no window surface with acceleration off (Wayland among them).
class TexturePresenter final : public SdlPresenter {
 public:
  explicit TexturePresenter(SDL_Window* window) : window_(window) {
    const Palette& palette = DefaultPalette();
    for (int i = 0; i < 256; ++i)
      xrgb_[i] = 0xFF000000u | std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
  }
  ~TexturePresenter() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  }
  TexturePresenter(const TexturePresenter&) = delete;
  TexturePresenter& operator=(const TexturePresenter&) = delete;

  // The texture is made now, for the window's size, so that a picture that cannot be
  // made means no screen rather than a failure at the first present.
  bool Open() {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return MakeTexture(width, height);
  }

  bool Present(const Surface& surface) override {
    if ((surface.width != width_ || surface.height != height_) && !MakeTexture(surface.width, surface.height))
      return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* from = surface.pixels.data() + static_cast<std::size_t>(y) * surface.width;
      auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * pitch);
      for (int x = 0; x < width_; ++x) to[x] = xrgb_[from[x]];
    }
    SDL_UnlockTexture(texture_);
    const SDL_Rect area{0, 0, width_, height_};
    if (SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0 ||
        SDL_RenderCopy(renderer_, texture_, &area, &area) != 0)
      return false;
    SDL_RenderPresent(renderer_);
    return true;
  }

 private:
  bool MakeTexture(int width, int height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 std::max(width, 1), std::max(height, 1));
    width_ = texture_ != nullptr ? width : 0;
    height_ = texture_ != nullptr ? height : 0;
    return texture_ != nullptr;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::array<std::uint32_t, 256> xrgb_{};
};

}  // namespace

std::unique_ptr<SdlPresenter> MakeSdlPresenter(SDL_Window* window) {
  // 8- and 30-bit X visuals, and Wayland with acceleration off, have no window surface.
  if (SDL_GetWindowSurface(window) != nullptr) return std::make_unique<WindowSurfacePresenter>(window);
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") return MakeX11ImagePresenter(window);
  auto presenter = std::make_unique<TexturePresenter>(window);
  if (!presenter->Open()) return nullptr;
  return presenter;
}

}  // namespace platform
