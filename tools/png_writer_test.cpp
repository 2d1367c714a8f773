// The PNG writer: its checksums against zlib's, and its files read back by libpng.
#include <gtest/gtest.h>
#include <zlib.h>

#include <iterator>
#include <random>
#include <string>

#include "tools/png_decode_test.h"
#include "tools/png_writer.h"

namespace pngout {
namespace {

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

TEST(PngChecksums, AgreeWithZlibAcrossTheModuloBoundaries) {
  const std::vector<std::uint8_t> check(std::begin("123456789"), std::end("123456789") - 1);
  EXPECT_EQ(Crc32(check), 0xCBF43926u) << "the standard CRC-32 check value";
  std::mt19937 draws(7);
  // Around 5552 bytes, the most whose sums of 0xFF fit 32 bits unreduced: a late modulo shows.
  for (std::size_t size : {0u, 1u, 5552u, 5553u, 100000u}) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = size == 5553u ? 0xFF : static_cast<std::uint8_t>(draws());
    EXPECT_EQ(Crc32(bytes), crc32(0, bytes.data(), static_cast<uInt>(size))) << size << " bytes";
    EXPECT_EQ(Adler32(bytes), adler32(1, bytes.data(), static_cast<uInt>(size))) << size << " bytes";
  }
}

class PngRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngRoundTrip, LibpngReadsBackEveryPixel) {
  const auto [width, height] = GetParam();
  const std::vector<Rgba> palette = {{0, 0, 0, 0}, {10, 20, 30, 128}, {255, 0, 0, 255}, {0, 255, 0, 255},
                                     {1, 2, 255, 255}};
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indices[static_cast<std::size_t>(y) * width + x] = (x * 7 + y * 3) % 5;
  const Decoded d = Decode(EncodeIndexed(width, height, palette, indices));
  ASSERT_TRUE(d.ok) << d.message;
  ASSERT_EQ(d.width, width);
  ASSERT_EQ(d.height, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(d.At(x, y), palette[indices[static_cast<std::size_t>(y) * width + x]]) << "at " << x << ", " << y;
}

// The image data (a filter byte and the row, for each row) in one stored block, exactly
// a full one, and in two.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::pair{1, 1}, std::pair{256, 255}, std::pair{301, 230}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST(PngWriter, LibpngRejectsAWrongZlibChecksum) {
  // Otherwise the round trip would not vouch for the Adler-32.
  const std::vector<Rgba> palette = {{1, 2, 3, 255}};
  std::vector<std::uint8_t> file = EncodeIndexed(4, 4, palette, std::vector<std::uint8_t>(16, 0));
  ASSERT_TRUE(Decode(file).ok);
  std::size_t at = 8;  // past the signature: length, type, data, CRC for each chunk
  while (at + 8 <= file.size() && std::string(file.begin() + at + 4, file.begin() + at + 8) != "IDAT")
    at += 12 + Get32(file, at);
  ASSERT_LT(at + 8, file.size()) << "no IDAT chunk";
  const std::size_t length = Get32(file, at);
  file[at + 8 + length - 1] ^= 0x01;  // the Adler-32 ends the zlib stream
  // A matching chunk CRC, so that only the zlib checksum is wrong.
  const std::uint32_t crc = Crc32(std::span(file).subspan(at + 4, 4 + length));
  for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  const Decoded damaged = Decode(file);
  EXPECT_FALSE(damaged.ok);
  EXPECT_NE(damaged.message.find("incorrect data check"), std::string::npos) << damaged.message;
}

}  // namespace
}  // namespace pngout
