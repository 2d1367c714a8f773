// The header is 25 big-endian 32-bit fields; the window name and the colormap (12
// bytes an entry) follow before the pixels, whose layout the header describes.
#include "xwd.h"

#include <bit>
#include <optional>
#include <stdexcept>

#include "process.h"

namespace wintest {
namespace {

// Each enumerator is the index of a 32-bit header word, so the order is the file layout:
// kBitsPerPixel is 11 and is read from byte 44. Words 20 to 24 have no name here but still count
// towards the 100-byte minimum.
enum Field {
  kHeaderSize, kFileVersion, kPixmapFormat, kPixmapDepth, kPixmapWidth, kPixmapHeight, kXOffset,
  kByteOrder, kBitmapUnit, kBitmapBitOrder, kBitmapPad, kBitsPerPixel, kBytesPerLine, kVisualClass,
  kRedMask, kGreenMask, kBlueMask, kBitsPerRgb, kColormapEntries, kNColors, kFieldCount = 25
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kPseudoColor = 3;  // 0..2: StaticGray, GrayScale, StaticColor, all read alike
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::uint32_t kMsbFirst = 1;
constexpr std::size_t kColorSize = 12;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("xwd file: " + why); }

// Has no bounds check, so the caller must know that at + size lies within bytes. The cast to
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the bytes already
// gathered.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

struct ColormapEntry {
  std::uint32_t pixel;
  std::uint16_t rgb[3];
};

// One channel of a pixel value as 8 bits: TrueColor scales the masked bits, DirectColor
// looks them up in the colormap (xwd writes that when windows of several visuals show).
class Channel {
 public:
  // The zero test has to come first, since shifting by the 32 trailing zeros of an empty mask
  // would be undefined. A contiguous mask shifted down is all ones, so adding one shares no bit
  // with it: 0xF800 gives 0x1F, and 0x1F & 0x20 is 0.
  Channel(std::uint32_t mask, const std::vector<ColormapEntry>* colormap, int component) : mask_(mask) {
    if (mask == 0) Fail("a colour mask is empty");
    shift_ = std::countr_zero(mask);
    const std::uint32_t bits = mask >> shift_;
    if ((bits & (bits + 1)) != 0) Fail("a colour mask is not contiguous");
    max_ = bits;
    if (colormap == nullptr) return;
    if (max_ > 0xFFFF) Fail("a DirectColor channel is wider than 16 bits");
    // -1 marks channel values that no colormap entry covers. An empty colormap still gives a
    // non-empty table, so Of then fails instead of falling back to scaling.
    lookup_.assign(max_ + 1, -1);
    // An entry's pixel holds an index for every channel, and only this channel's bits pick the
    // slot. Colours are 16-bit, so the high byte is kept; a later entry for the same slot wins.
    for (const ColormapEntry& e : *colormap) lookup_[(e.pixel & mask_) >> shift_] = e.rgb[component] >> 8;
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (lookup_.empty()) return ScaleChannel(value, Bits());
    if (lookup_[value] < 0) Fail("a pixel's colour is not in the colormap");
    return static_cast<std::uint8_t>(lookup_[value]);
  }
  // The constructor has made max_ a run of ones, so its population count is the channel's width.
  int Bits() const { return std::popcount(max_); }

 private:
  std::uint32_t mask_;
  int shift_ = 0;
  std::uint32_t max_ = 1;
  std::vector<int> lookup_;  // DirectColor only: 8-bit value by channel value
};

// A whole pixel value as a colour, for the visuals whose pixels index the colormap.
class Indexed {
 public:
  Indexed(const std::vector<ColormapEntry>& colormap, std::uint32_t depth) {
    // Caps the table at 65536 slots before the depth from the file is used as a shift.
    if (depth > 16) Fail("an indexed visual deeper than 16 bits");
    lookup_.resize(std::size_t{1} << depth);
    for (const ColormapEntry& e : colormap) {
      if (e.pixel >= lookup_.size()) Fail("a colormap entry beyond the depth");
      lookup_[e.pixel] = Rgb{static_cast<std::uint8_t>(e.rgb[0] >> 8), static_cast<std::uint8_t>(e.rgb[1] >> 8),
                             static_cast<std::uint8_t>(e.rgb[2] >> 8)};
    }
  }
  Rgb Of(std::uint32_t pixel) const {
    if (pixel >= lookup_.size() || !lookup_[pixel]) Fail("a pixel's colour is not in the colormap");
    return *lookup_[pixel];
  }

 private:
  // An empty slot is a pixel value the colormap never defined, which keeps it distinct from a real
  // black.
  std::vector<std::optional<Rgb>> lookup_;
};

}  // namespace

// Adding half of max rounds to nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
// bits must be at least 1, or max is 0 and the division fails.
std::uint8_t ScaleChannel(std::uint32_t value, int bits) {
  const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
  return static_cast<std::uint8_t>((value * std::uint64_t{255} + max / 2) / max);
}

Image ParseXwd(std::string_view file) {
  if (file.size() < kFieldCount * 4) Fail("shorter than its header");
  std::uint32_t h[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) h[i] = BigEndian(file, static_cast<std::size_t>(i) * 4, 4);
  if (h[kFileVersion] != 7) Fail("version " + std::to_string(h[kFileVersion]) + ", not 7");
  // The header size also covers the window name, so it may exceed 100 bytes; the colormap starts
  // where it ends.
  if (h[kHeaderSize] < kFieldCount * 4 || h[kHeaderSize] > file.size()) Fail("bad header size");
  if (h[kPixmapFormat] != kZPixmap) Fail("not a ZPixmap");
  if (h[kVisualClass] > kDirectColor) Fail("visual class " + std::to_string(h[kVisualClass]));
  const std::uint32_t bpp = h[kBitsPerPixel];
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Fail(std::to_string(bpp) + " bits per pixel");
  const std::uint32_t width = h[kPixmapWidth];
  const std::uint32_t height = h[kPixmapHeight];
  if (width == 0 || height == 0 || width > 32768 || height > 32768) Fail("bad size");
  const std::size_t bytesPerPixel = bpp / 8;
  const std::size_t stride = h[kBytesPerLine];
  // As width and bytesPerPixel are at least 1 here, this also rules out a zero stride, by which
  // the truncation test below divides.
  if (stride < width * bytesPerPixel) Fail("lines shorter than the width");

  const std::size_t pixelsAt = h[kHeaderSize] + static_cast<std::size_t>(h[kNColors]) * kColorSize;
  // The first test keeps the subtraction from wrapping. It also proves that the colormap entries
  // lie within the file before a vector is sized from their count.
  if (pixelsAt > file.size() || (file.size() - pixelsAt) / stride < height) Fail("truncated pixels");

  std::vector<ColormapEntry> colormap(h[kNColors]);
  for (std::size_t i = 0; i < colormap.size(); ++i) {
    const std::size_t at = h[kHeaderSize] + i * kColorSize;
    // Pixel, red, green and blue take 10 of the 12 bytes; the last two are skipped.
    colormap[i] = {BigEndian(file, at, 4),
                   {static_cast<std::uint16_t>(BigEndian(file, at + 4, 2)),
                    static_cast<std::uint16_t>(BigEndian(file, at + 6, 2)),
                    static_cast<std::uint16_t>(BigEndian(file, at + 8, 2))}};
  }
  const bool indexed = h[kVisualClass] <= kPseudoColor;
  std::optional<Indexed> whole;
  std::optional<Channel> red, green, blue;
  if (indexed) {
    whole.emplace(colormap, h[kPixmapDepth]);
  } else {
    // A TrueColor file may carry a colormap too, but it is ignored and the channels are scaled.
    const auto* lookup = h[kVisualClass] == kDirectColor ? &colormap : nullptr;
    red.emplace(h[kRedMask], lookup, 0);
    green.emplace(h[kGreenMask], lookup, 1);
    blue.emplace(h[kBlueMask], lookup, 2);
  }
  const bool msbFirst = h[kByteOrder] == kMsbFirst;
  Image image{static_cast<int>(width), static_cast<int>(height), {}};
  // Indexed visuals have no channel masks, so channelBits keeps its default for them.
  if (!indexed) image.channelBits = {red->Bits(), green->Bits(), blue->Bits()};
  image.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (std::size_t y = 0; y < height; ++y) {
    const char* row = file.data() + pixelsAt + y * stride;
    for (std::size_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(row + x * bytesPerPixel);
      // Builds the value from its lowest byte up, whatever the host's byte order: bytes 12 34
      // (hex) at 16 bits per pixel become 0x1234 if most significant first, else 0x3412.
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < bytesPerPixel; ++i)
        v |= static_cast<std::uint32_t>(msbFirst ? p[bytesPerPixel - 1 - i] : p[i]) << (8 * i);
      image.pixels.push_back(indexed ? whole->Of(v) : Rgb{red->Of(v), green->Of(v), blue->Of(v)});
    }
  }
  return image;
}

namespace {

// The dump is taken from xwd's standard output. A status that holds no value means the run timed
// out, so it is tested before being described.
Image Dump(const std::string& display, std::vector<std::string> which) {
  std::vector<std::string> argv = {"xwd", "-silent", "-display", display};
  argv.insert(argv.end(), which.begin(), which.end());
  const RunResult shot = RunToEnd({std::move(argv)});
  if (shot.status != ExitedWith(0))
    throw std::runtime_error("xwd on " + display + " failed (" +
                             (shot.status ? Describe(*shot.status) : "timed out") + "): " + shot.err);
  return ParseXwd(shot.out);
}

}  // namespace

Image Screenshot(const std::string& display) { return Dump(display, {"-root"}); }

Image Screenshot(const std::string& display, const std::string& window) { return Dump(display, {"-id", window}); }

// -icmap makes xwd take colours from the screen's first installed colormap instead of the chosen
// window's own.
Image ScreenshotAsSeen(const std::string& display) { return Dump(display, {"-root", "-icmap"}); }

}  // namespace wintest
