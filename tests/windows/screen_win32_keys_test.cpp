// The window's virtual keys and characters as ReadKey codes.
#include "platform/screen_win32_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "key_codes.h"

using namespace platform;

namespace {


// Checks how window key messages become the bytes ReadKey hands out. A virtual key and its
// modifiers go through KeyDownFromVirtualKey to a KeyDown, which CodesFor turns into no, one or
// two bytes; for a typing key an empty result means that its WM_CHAR brings the code. Characters
// come as UTF-16 units, so the last two tests feed Utf16Joiner, which keeps the first half of a
// pair between calls.
TEST(ScreenWin32KeysTest, VirtualKeysYieldTheirPcCodes) {
  struct Case {
    const char* name;
    unsigned vk;
    bool ctrl, alt;
    KeyCodes codes;
  };
  // Two-byte codes start with 0, so F1 is 0 then 59. Ctrl with a letter gives the letter's place
  // in the alphabet: A is 1, Z is 26.
  const Case cases[] = {
      {"Enter", VK_RETURN, false, false, Codes({13})},
      {"Esc", VK_ESCAPE, false, false, Codes({27})},
      {"Backspace", VK_BACK, false, false, Codes({8})},
      {"Tab", VK_TAB, false, false, Codes({9})},
      {"F1", VK_F1, false, false, Codes({0, 59})},
      {"F10", VK_F10, false, false, Codes({0, 68})},
      {"F11", VK_F11, false, false, Codes({0, 133})},
      {"F12", VK_F12, false, false, Codes({0, 134})},
      {"Home", VK_HOME, false, false, Codes({0, 71})},
      {"Up", VK_UP, false, false, Codes({0, 72})},
      {"PageUp", VK_PRIOR, false, false, Codes({0, 73})},
      {"Left", VK_LEFT, false, false, Codes({0, 75})},
      {"Right", VK_RIGHT, false, false, Codes({0, 77})},
      {"End", VK_END, false, false, Codes({0, 79})},
      {"Down", VK_DOWN, false, false, Codes({0, 80})},
      {"PageDown", VK_NEXT, false, false, Codes({0, 81})},
      {"Insert", VK_INSERT, false, false, Codes({0, 82})},
      {"Delete", VK_DELETE, false, false, Codes({0, 83})},
      {"Ctrl+A", 'A', true, false, Codes({1})},
      {"Ctrl+Z", 'Z', true, false, Codes({26})},
      {"Ctrl+F1", VK_F1, true, false, Codes({0, 59})},
      // Letters and other typing keys: their WM_CHAR carries the code.
      {"A", 'A', false, false, Codes({})},
      {"Ctrl+Alt+Q (AltGr)", 'Q', true, true, Codes({})},
      {"Alt+X", 'X', false, true, Codes({})},
      {"5", '5', false, false, Codes({})},
      {"Space", VK_SPACE, false, false, Codes({})},
      {"Keypad 5", VK_NUMPAD5, false, false, Codes({})},
      {"Comma", VK_OEM_COMMA, false, false, Codes({})},
      // Keys with no code at all.
      {"Shift", VK_SHIFT, false, false, Codes({})},
      {"Ctrl", VK_CONTROL, true, false, Codes({})},
      {"Alt", VK_MENU, false, true, Codes({})},
      {"Caps Lock", VK_CAPITAL, false, false, Codes({})},
      {"Keypad centre without Num Lock", VK_CLEAR, false, false, Codes({})},
      {"Windows", VK_LWIN, false, false, Codes({})},
      {"F13", VK_F13, false, false, Codes({})},
  };
  for (const Case& c : cases) {
    const KeyCodes got = CodesFor(KeyDownFromVirtualKey(c.vk, c.ctrl, c.alt));
    // The braces widen the bytes to int; streamed as they are, a code of 13 would print as a
    // control character.
    EXPECT_EQ(got, c.codes) << c.name << ": " << int{got.count} << " codes, first " << int{got.code[0]};
  }
}

// Typing keys and keys without a code both end in an empty list above, so the key field itself is
// compared here.
TEST(ScreenWin32KeysTest, KeysThatTypeAreCharactersAndLettersKnowTheirLetter) {
  EXPECT_EQ(KeyDownFromVirtualKey('5', false, false).key, Key::Character);
  EXPECT_EQ(KeyDownFromVirtualKey(VK_OEM_1, false, false).key, Key::Character);
  EXPECT_EQ(KeyDownFromVirtualKey(VK_SHIFT, false, false).key, Key::NoCode);
  const KeyDown q = KeyDownFromVirtualKey('Q', true, false);
  EXPECT_EQ(q.key, Key::Letter);
  EXPECT_EQ(q.character, U'q');
  EXPECT_TRUE(q.ctrl);
  EXPECT_FALSE(q.alt);
}

TEST(ScreenWin32KeysTest, Utf16UnitsJoinIntoCharacters) {
  struct Case {
    const char* name;
    std::u16string units;
    std::u32string characters;
  };
  const Case cases[] = {
      {"ASCII", u"ab", U"ab"},
      {"Latin-1 and beyond", u"\u00E9\u0151\u2588", U"\u00E9\u0151\u2588"},
      {"A surrogate pair", u"\xD83D\xDE00", U"\U0001F600"},
      {"A lone low surrogate", u"\xDE00x", U"\uFFFDx"},
      {"A high surrogate before a character", u"\xD83Dx", U"\uFFFDx"},
      {"Two high surrogates, then the pair's low half", u"\xD83D\xD83D\xDE00", U"\uFFFD\U0001F600"},
  };
  for (const Case& c : cases) {
    Utf16Joiner joiner;
    std::vector<char32_t> out;
    for (char16_t unit : c.units) joiner.Feed(unit, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.characters) << c.name;
  }
}

TEST(ScreenWin32KeysTest, AHighSurrogateWaitsForItsPair) {
  Utf16Joiner joiner;
  std::vector<char32_t> out;
  // Nothing may come out yet: only the next unit tells whether this half belongs to a pair or
  // becomes U+FFFD.
  joiner.Feed(0xD83D, out);
  EXPECT_TRUE(out.empty());
  joiner.Feed(0xDE00, out);
  EXPECT_EQ(out, std::vector<char32_t>{U'\U0001F600'});
}

}  // namespace
