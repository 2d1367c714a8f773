// The committed Windows icon: the committed PNG icon wrapped as the generator wraps
// it, and the wrapping itself field by field.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tools/ico.h"

#ifndef NAGYITO_ICON
#error "NAGYITO_ICON must name the committed PNG icon"
#endif
#ifndef NAGYITO_ICO
#error "NAGYITO_ICO must name the committed Windows icon"
#endif

namespace {

// A file that can't be opened fails the test but still returns an empty vector, since a fatal
// ASSERT can't be used in a function that returns a value; IcoOfPng then refuses the empty bytes.
std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads from the highest byte down, so the stored bytes 22, 0, 0, 0 give 22. At most four bytes
// fit the result, and at() throws if a field runs past the end.
unsigned Little(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size) {
  unsigned value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes.at(at + i);
  return value;
}

// A PNG's first 24 bytes: the signature, the IHDR chunk's length and type, its width
// and height; `type` replaces "IHDR".
std::vector<std::uint8_t> PngStart(std::uint32_t width, std::uint32_t height, const char* type = "IHDR") {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  for (int i = 0; i < 4; ++i) png.push_back(static_cast<std::uint8_t>(type[i]));
  // Big-endian, unlike the icon's own fields: 256 becomes 0, 0, 1, 0.
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  return png;
}

TEST(WindowsIcon, TheCommittedIconIsTheCommittedPngWrapped) {
  const std::vector<std::uint8_t> png = ReadFile(NAGYITO_ICON);
  const auto made = icon::IcoOfPng(png);
  ASSERT_TRUE(made) << NAGYITO_ICON << " is refused";
  // Compared inside EXPECT_TRUE so that a mismatch prints the message below rather than the bytes
  // of both files.
  EXPECT_TRUE(ReadFile(NAGYITO_ICO) == *made)
      << NAGYITO_ICO << " is stale: regenerate it with build/tools/nagyito_make_ico " << NAGYITO_ICON << " "
      << NAGYITO_ICO;
}

TEST(WindowsIcon, OneDirectoryEntryDescribesThePngAfterIt) {
  // Two different sides show up a swapped width and height, and 256 exercises the wrap to 0 in a
  // one-byte field.
  const std::vector<std::uint8_t> png = PngStart(256, 48);
  const auto ico = icon::IcoOfPng(png);
  ASSERT_TRUE(ico);
  struct Field {
    const char* name;
    std::size_t at, size;
    unsigned value;
  };
  // Offsets 0 to 5 are the file header and 6 to 21 the single entry, so the image starts at 6 + 16
  // = 22; its size is the 24 bytes PngStart makes.
  for (const Field& f :
       {Field{"reserved", 0, 2, 0}, Field{"type: icon", 2, 2, 1}, Field{"images", 4, 2, 1},
        Field{"width, 256 as 0", 6, 1, 0}, Field{"height", 7, 1, 48}, Field{"colours", 8, 1, 0},
        Field{"reserved in the entry", 9, 1, 0}, Field{"planes", 10, 2, 1}, Field{"bits a pixel", 12, 2, 32},
        Field{"image size", 14, 4, 24}, Field{"image offset", 18, 4, 22}})
    EXPECT_EQ(Little(*ico, f.at, f.size), f.value) << f.name;
  // Fatal, because the next line steps 22 bytes into the vector.
  ASSERT_EQ(ico->size(), 22u + png.size());
  EXPECT_TRUE(std::vector<std::uint8_t>(ico->begin() + 22, ico->end()) == png) << "the PNG follows unchanged";
}

TEST(WindowsIcon, RefusesWhatIsNoPngAnIconCanHold) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> bad_signature = PngStart(16, 16);
  bad_signature[1] = 'J';
  std::vector<std::uint8_t> truncated = PngStart(16, 16);
  // Leaves 23 bytes, one fewer than PngSizeOf needs to read the height.
  truncated.pop_back();
  // Each case spoils one property of an otherwise acceptable start, so a refusal points to that
  // check alone.
  for (const Case& c : {Case{"another signature", bad_signature}, Case{"cut in the height", truncated},
                        Case{"no IHDR first", PngStart(16, 16, "IDAT")}, Case{"257 wide", PngStart(257, 16)},
                        Case{"257 high", PngStart(16, 257)}, Case{"no width", PngStart(0, 16)}, Case{"empty", {}}})
    EXPECT_FALSE(icon::IcoOfPng(c.bytes)) << c.name;
  EXPECT_TRUE(icon::IcoOfPng(PngStart(1, 256))) << "the smallest and the largest side";
}

}  // namespace
