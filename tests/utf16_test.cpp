// UTF-16 units joined into characters, as Windows and the page hand out typed text.
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(Utf16Test, Utf16UnitsJoinIntoCharacters) {
  struct Case {
    const char* name;
    std::u16string units;
    std::u32string characters;
  };
  // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The plain character after a
  // lone half is x because a hex digit there would be read as part of the \x escape.
  const Case cases[] = {
      {"ASCII", u"ab", U"ab"},
      {"Latin-1 and beyond", u"\u00E9\u0151\u2588", U"\u00E9\u0151\u2588"},
      {"A surrogate pair", u"\xD83D\xDE00", U"\U0001F600"},
      {"A lone low surrogate", u"\xDE00x", U"\uFFFDx"},
      {"A high surrogate before a character", u"\xD83Dx", U"\uFFFDx"},
      {"Two high surrogates, then the pair's low half", u"\xD83D\xD83D\xDE00", U"\uFFFD\U0001F600"},
  };
  for (const Case& c : cases) {
    // A fresh joiner for each case, since a high half is held between calls.
    Utf16Joiner joiner;
    std::vector<char32_t> out;
    // Finish is not called here, so a case ending in a high surrogate would lose it from the
    // output.
    for (char16_t unit : c.units) joiner.Feed(unit, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.characters) << c.name;
  }
}

TEST(Utf16Test, AHighSurrogateWaitsForItsPair) {
  Utf16Joiner joiner;
  std::vector<char32_t> out;
  joiner.Feed(0xD83D, out);
  EXPECT_TRUE(out.empty());
  joiner.Feed(0xDE00, out);
  EXPECT_EQ(out, std::vector<char32_t>{U'\U0001F600'});
}

TEST(Utf16Test, AHighSurrogateLeftAtTheEndIsAReplacement) {
  Utf16Joiner joiner;
  std::vector<char32_t> out;
  joiner.Feed(u'x', out);
  joiner.Feed(0xD83D, out);
  joiner.Finish(out);
  // The held half comes out as U+FFFD only at Finish, after the x already delivered.
  EXPECT_EQ(out, (std::vector<char32_t>{U'x', 0xFFFD}));
  joiner.Feed(0xDE00, out);  // the finished high half must not pair with a later low one
  EXPECT_EQ(out, (std::vector<char32_t>{U'x', 0xFFFD, 0xFFFD}));
}

}  // namespace
