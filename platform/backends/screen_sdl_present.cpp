// The surface reaches the window as one 8-bit blit into SDL's window surface, with
// framebuffer acceleration off so that no GPU stack is brought up for it. Visuals that
// have no window surface get our own conversion under X11, or a renderer elsewhere.
#include "platform/backends/screen_sdl_present.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/magnify.h"
#include "platform/backends/screen_x11_image.h"
#include "platform/palette.h"

namespace platform {
namespace {

class WindowSurfacePresenter final : public SdlPresenter {
 public:
  explicit WindowSurfacePresenter(SDL_Window* window) : window_(window) {}

  bool Present(const Surface& surface, std::span<const Area> changed) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (target == nullptr || !TableFor(target->format)) return false;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    const PixelBuffer buffer{static_cast<std::uint8_t*>(target->pixels), target->pitch, target->w, target->h,
                             target->format->BytesPerPixel};
    const bool whole = IsWhole(surface, changed);
    if (whole) FillBeyond(surface, scale, table_[0], buffer);
    MagnifyAreas(surface, changed, scale, table_, buffer);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    rects_.clear();
    for (const Area& area : changed) {
      const Area out = Magnified(area, scale, buffer);
      rects_.push_back({out.x, out.y, out.width, out.height});
    }
    return SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) == 0;
  }

 private:
  // Each palette index's pixel in the window surface's format, as SDL's own 8-bit
  // blit writes it (this also gets 24-bit byte orders right).
  bool TableFor(const SDL_PixelFormat* format) {
    if (format->format == tableFormat_) return true;
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* mapped = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, format->BitsPerPixel, format->format);
    bool made = indexed != nullptr && mapped != nullptr;
    if (made) {
      SDL_Color colors[256];
      const Palette& palette = DefaultPalette();
      for (int i = 0; i < 256; ++i) colors[i] = {palette[i].r, palette[i].g, palette[i].b, 255};
      SDL_SetPaletteColors(indexed->format->palette, colors, 0, 256);
      auto* indices = static_cast<std::uint8_t*>(indexed->pixels);
      for (int i = 0; i < 256; ++i) indices[i] = static_cast<std::uint8_t>(i);
      made = SDL_BlitSurface(indexed, nullptr, mapped, nullptr) == 0;
    }
    if (made) {
      const int bytes = mapped->format->BytesPerPixel;
      for (int i = 0; i < 256; ++i)
        std::memcpy(table_[i].data(), static_cast<std::uint8_t*>(mapped->pixels) + i * bytes, bytes);
      tableFormat_ = format->format;
    }
    SDL_FreeSurface(indexed);
    SDL_FreeSurface(mapped);
    return made;
  }

  SDL_Window* window_;
  Uint32 tableFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  PixelTable table_{};
  std::vector<SDL_Rect> rects_;
};

// A renderer of SDL's choice and a streaming XRGB texture of the surface's size, for
// drivers that have no window surface with acceleration off (Wayland among them). The
// renderer magnifies it, nearest neighbour.
class TexturePresenter final : public SdlPresenter {
 public:
  explicit TexturePresenter(SDL_Window* window) : window_(window) {
    const Palette& palette = DefaultPalette();
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t xrgb =
          0xFF000000u | std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
      std::memcpy(table_[i].data(), &xrgb, 4);
    }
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
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return MakeTexture(width, height);
  }

  bool Present(const Surface& surface, std::span<const Area> changed) override {
    if ((surface.width != width_ || surface.height != height_) && !MakeTexture(surface.width, surface.height))
      return false;
    for (const Area& area : changed) {
      const SDL_Rect rect{area.x, area.y, area.width, area.height};
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) return false;
      // The locked rectangle's top-left is the buffer's first pixel.
      const PixelBuffer buffer{static_cast<std::uint8_t*>(pixels) - area.y * pitch - area.x * 4, pitch,
                               area.x + area.width, area.y + area.height, 4};
      MagnifyAreas(surface, std::span(&area, 1), 1, table_, buffer);
      SDL_UnlockTexture(texture_);
    }
    const SDL_Rect from{0, 0, width_, height_};
    const SDL_Rect to{0, 0, width_ * scale, height_ * scale};
    if (SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0 ||
        SDL_RenderCopy(renderer_, texture_, &from, &to) != 0)
      return false;
    SDL_RenderPresent(renderer_);
    return true;
  }

 private:
  bool MakeTexture(int width, int height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 std::max(width, 1), std::max(height, 1));
    if (texture_ != nullptr) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = texture_ != nullptr ? width : 0;
    height_ = texture_ != nullptr ? height : 0;
    return texture_ != nullptr;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  PixelTable table_{};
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
