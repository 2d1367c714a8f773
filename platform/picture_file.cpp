#include "platform/picture_file.h"

#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/magnify.h"
#include "platform/pixel_format.h"

namespace platform {
namespace {

// Where libpng's output goes, and why it stopped: an errno, or libpng's own message.
struct Sink {
  std::FILE* file = nullptr;
  int error = 0;
  std::array<char, 160> message{};  // no allocation where libpng calls back
};

void WriteData(png_structp png, png_bytep data, std::size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, sink->file) == size) return;
  sink->error = errno != 0 ? errno : EIO;
  png_error(png, "write failed");
}

void FlushData(png_structp) {}  // flushed once, at the end

// libpng's failures come back to Encode; it prints nothing itself.
[[noreturn]] void Failed(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  if (sink->message[0] == '\0') std::snprintf(sink->message.data(), sink->message.size(), "%s", message);
  png_longjmp(png, 1);
}
void Warned(png_structp, png_const_charp) {}

// True when the whole picture went to sink.file. Row by row, not through libpng's
// simplified writer, which takes the whole picture at once: a 16384 x 16384 surface
// magnified 8 times is 16 GB of it, where one row is 128 KB. `magnified` holds that
// row when scale > 1.
// No object with a destructor may be made between setjmp and the last libpng call: a
// failure jumps over it.
bool Encode(Sink& sink, const Surface& surface, const Palette& palette, int scale, std::vector<png_byte>& magnified) {
  const PixelTable rgb = PixelTableFor(kRgb, palette);
  std::array<png_color, 256> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
  static const PixelTable kIndices = PixelTableFor(kIndex);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Failed, Warned);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    sink.error = ENOMEM;
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const int width = surface.width * scale;
  png_set_write_fn(png, &sink, WriteData, FlushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(surface.height) * scale, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    const std::uint8_t* row = &surface.pixels[static_cast<std::size_t>(y) * surface.width];
    if (scale == 1) {
      png_write_row(png, row);
      continue;
    }
    MagnifyRow<1>(row, width, scale, kIndices, magnified.data());
    for (int copy = 0; copy < scale; ++copy) png_write_row(png, magnified.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string Reason(const Sink& sink) {
  if (sink.error != 0) return std::strerror(sink.error);
  return sink.message[0] == '\0' ? "unknown failure" : sink.message.data();
}

}  // namespace

std::optional<std::string> WritePicture(int fd, const Surface& surface, const Palette& palette, int scale) {
  std::vector<png_byte> magnified(scale > 1 ? static_cast<std::size_t>(surface.width) * scale : 0);
  Sink sink;
  sink.file = fdopen(fd, "wb");
  if (sink.file == nullptr) {
    const int error = errno;
    close(fd);
    return std::strerror(error);
  }
  static constexpr std::size_t kBuffer = 1 << 16;
  std::setvbuf(sink.file, nullptr, _IOFBF, kBuffer);
  const bool complete = Encode(sink, surface, palette, scale, magnified);
  if (complete && (std::fflush(sink.file) != 0 || fsync(fd) != 0)) sink.error = errno;
  const bool closed = std::fclose(sink.file) == 0;
  if (complete && sink.error == 0 && !closed) sink.error = errno;
  if (complete && sink.error == 0) return std::nullopt;
  return Reason(sink);
}

}  // namespace platform
