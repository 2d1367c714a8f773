// The PC codes of window key presses and typed characters, whatever the backend.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"

using namespace platform;

namespace {

// Position ties the two arrays together: index i is the letter here and its scan code in
// kLetterScan, and i + 1 is its Ctrl code. Keep both in alphabetical order.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
// The PC keyboard's scan codes of A..Z.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The braces fill KeyDown by position: key, character, ctrl, alt. Shift comes last and is left at
// its default.
KeyDown Letter(char32_t c, bool ctrl, bool alt) { return {Key::Letter, c, ctrl, alt}; }
KeyDown Typing(char32_t c, bool ctrl, bool alt = false) { return {Key::Character, c, ctrl, alt}; }

// Each row is one Key with its expected codes, and every combination is sent through CodesFor with
// character 0. The size check compares the row count with Key::Delete + 1, so a new Key needs a
// row of its own and Delete has to stay the last enumerator.
TEST(KeysTest, EveryNamedKeyYieldsItsPcCodesPlainAndWithEachModifier) {
  struct Case {
    Key key;
    // The columns run plain, shift, ctrl, alt, whereas KeyDown takes ctrl, alt, shift. An empty
    // entry means the press itself gives no code.
    KeyCodes plain, shift, ctrl, alt;
  };
  // Every Key there is; the enhanced keyboard's codes.
  // clang-format off
  const Case cases[] = {
      {Key::NoCode, Codes({}), Codes({}), Codes({}), Codes({})},
      {Key::Character, Codes({}), Codes({}), Codes({}), Codes({})},
      {Key::Letter, Codes({}), Codes({}), Codes({}), Codes({})},
      {Key::Enter, Codes({13}), Codes({13}), Codes({10}), Codes({0, 28})},
      {Key::Escape, Codes({27}), Codes({27}), Codes({27}), Codes({0, 1})},
      {Key::Backspace, Codes({8}), Codes({8}), Codes({127}), Codes({0, 14})},
      {Key::Tab, Codes({9}), Codes({0, 15}), Codes({0, 148}), Codes({0, 165})},
      {Key::F1, Codes({0, 59}), Codes({0, 84}), Codes({0, 94}), Codes({0, 104})},
      {Key::F2, Codes({0, 60}), Codes({0, 85}), Codes({0, 95}), Codes({0, 105})},
      {Key::F3, Codes({0, 61}), Codes({0, 86}), Codes({0, 96}), Codes({0, 106})},
      {Key::F4, Codes({0, 62}), Codes({0, 87}), Codes({0, 97}), Codes({0, 107})},
      {Key::F5, Codes({0, 63}), Codes({0, 88}), Codes({0, 98}), Codes({0, 108})},
      {Key::F6, Codes({0, 64}), Codes({0, 89}), Codes({0, 99}), Codes({0, 109})},
      {Key::F7, Codes({0, 65}), Codes({0, 90}), Codes({0, 100}), Codes({0, 110})},
      {Key::F8, Codes({0, 66}), Codes({0, 91}), Codes({0, 101}), Codes({0, 111})},
      {Key::F9, Codes({0, 67}), Codes({0, 92}), Codes({0, 102}), Codes({0, 112})},
      {Key::F10, Codes({0, 68}), Codes({0, 93}), Codes({0, 103}), Codes({0, 113})},
      {Key::F11, Codes({0, 133}), Codes({0, 135}), Codes({0, 137}), Codes({0, 139})},
      {Key::F12, Codes({0, 134}), Codes({0, 136}), Codes({0, 138}), Codes({0, 140})},
      {Key::Home, Codes({0, 71}), Codes({0, 71}), Codes({0, 119}), Codes({0, 151})},
      {Key::Up, Codes({0, 72}), Codes({0, 72}), Codes({0, 141}), Codes({0, 152})},
      {Key::PageUp, Codes({0, 73}), Codes({0, 73}), Codes({0, 132}), Codes({0, 153})},
      {Key::Left, Codes({0, 75}), Codes({0, 75}), Codes({0, 115}), Codes({0, 155})},
      {Key::Right, Codes({0, 77}), Codes({0, 77}), Codes({0, 116}), Codes({0, 157})},
      {Key::End, Codes({0, 79}), Codes({0, 79}), Codes({0, 117}), Codes({0, 159})},
      {Key::Down, Codes({0, 80}), Codes({0, 80}), Codes({0, 145}), Codes({0, 160})},
      {Key::PageDown, Codes({0, 81}), Codes({0, 81}), Codes({0, 118}), Codes({0, 161})},
      {Key::Insert, Codes({0, 82}), Codes({0, 82}), Codes({0, 146}), Codes({0, 162})},
      {Key::Delete, Codes({0, 83}), Codes({0, 83}), Codes({0, 147}), Codes({0, 163})},
  };
  // clang-format on
  static_assert(std::size(cases) == static_cast<std::size_t>(Key::Delete) + 1, "a Key is missing here");
  for (const Case& c : cases) {
    // The number in a failure message is the enumerator's value, which is also the row's index,
    // since the table follows the order of Key.
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(CodesFor({c.key}), c.plain);
    EXPECT_EQ(CodesFor({c.key, 0, false, false, true}), c.shift);
    EXPECT_EQ(CodesFor({c.key, 0, true, false}), c.ctrl);
    // Tab shows the precedence: with Ctrl and Shift held it must give 0, 148 (Ctrl) and not 0, 15
    // (Shift).
    EXPECT_EQ(CodesFor({c.key, 0, true, false, true}), c.ctrl) << "Ctrl before Shift";
    EXPECT_EQ(CodesFor({c.key, 0, false, true}), c.alt);
    // With all three held, Tab gives 0, 165, its Alt code.
    EXPECT_EQ(CodesFor({c.key, 0, true, true, true}), c.alt) << "Alt before the others";
  }
}

// Ctrl gives the letter's place in the alphabet, Alt gives 0 and its scan code, and both together
// or neither give nothing, because the character then arrives through CodesForText.
TEST(KeysTest, EachLetterWithCtrlOrAltYieldsItsPcCodes) {
  for (int i = 0; i < 26; ++i) {
    const char c = kLetters[i];
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(LetterScanCode(static_cast<char32_t>(c)), kLetterScan[i]);
    EXPECT_EQ(CodesFor(Letter(c, false, false)), Codes({})) << "its text event carries it";
    // 'a' at index 0 gives 1 and 'z' at index 25 gives 26.
    EXPECT_EQ(CodesFor(Letter(c, true, false)), Codes({static_cast<std::uint8_t>(i + 1)}));
    EXPECT_EQ(CodesFor(Letter(c, false, true)), Codes({0, kLetterScan[i]}));
    EXPECT_EQ(CodesFor(Letter(c, true, true)), Codes({})) << "AltGr: its text event says what it typed";
  }
  // A value written out by hand, apart from the loop: 'x' is index 23, where kLetterScan holds 45.
  EXPECT_EQ(CodesFor(Letter('x', false, true)), Codes({0, 45}));
  // Only small letters count, so 'A' is refused too. '{' directly follows 'z' and '@' directly
  // precedes 'A', which catches a range check that is off by one.
  for (const char32_t notALetter : {U'A', U'@', U'{', U'1', U'\0', U'á'}) {
    EXPECT_EQ(LetterScanCode(notALetter), 0) << static_cast<int>(notALetter);
    // The key kind matters as well as the character: '@' with Ctrl gives nothing as a Letter, but
    // 0, 3 as a Character in the next test.
    EXPECT_EQ(CodesFor(Letter(notALetter, true, false)), Codes({}));
  }
}

// Characters that share a Ctrl code have a row each: '6' and '^' give 30, '-' and '_' give 31. Of
// these, only '6' and '-' have an Alt code.
TEST(KeysTest, CtrlOrAltWithADigitOrPunctuationKeyYieldsItsPcCodes) {
  struct Case {
    char32_t character;
    KeyCodes withCtrl, withAlt;
  };
  // clang-format off
  const Case cases[] = {
      {U'1', Codes({}), Codes({0, 120})},      {U'2', Codes({0, 3}), Codes({0, 121})},
      {U'3', Codes({}), Codes({0, 122})},      {U'4', Codes({}), Codes({0, 123})},
      {U'5', Codes({}), Codes({0, 124})},      {U'6', Codes({30}), Codes({0, 125})},
      {U'7', Codes({}), Codes({0, 126})},      {U'8', Codes({}), Codes({0, 127})},
      {U'9', Codes({}), Codes({0, 128})},      {U'0', Codes({}), Codes({0, 129})},
      {U'-', Codes({31}), Codes({0, 130})},    {U'=', Codes({}), Codes({0, 131})},
      {U'[', Codes({27}), Codes({0, 26})},     {U']', Codes({29}), Codes({0, 27})},
      {U'\\', Codes({28}), Codes({0, 43})},   {U';', Codes({}), Codes({0, 39})},
      {U'\'', Codes({}), Codes({0, 40})},      {U'`', Codes({}), Codes({0, 41})},
      {U',', Codes({}), Codes({0, 51})},       {U'.', Codes({}), Codes({0, 52})},
      {U'/', Codes({}), Codes({0, 53})},       {U'^', Codes({30}), Codes({})},
      {U'_', Codes({31}), Codes({})},          {U'@', Codes({0, 3}), Codes({})},
      {U' ', Codes({0, 3}), Codes({})},        {U'!', Codes({}), Codes({})},
      {U'á', Codes({}), Codes({})},            {0, Codes({}), Codes({})},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    EXPECT_EQ(CodesFor(Typing(c.character, true)), c.withCtrl);
    EXPECT_EQ(CodesFor(Typing(c.character, false, true)), c.withAlt);
    // If the key press gave a code as well as the text event, one press would be read twice.
    EXPECT_EQ(CodesFor(Typing(c.character, false)), Codes({})) << "its text event carries it";
    // This holds even for '[', which has a code with Ctrl alone and another with Alt alone.
    EXPECT_EQ(CodesFor(Typing(c.character, true, true)), Codes({})) << "AltGr";
  }
}

// Characters the code page has become its byte, others become '?', so the press still gives one
// code. Control characters give none: Enter's 13 already comes from CodesFor, and a second 13 here
// would double it.
TEST(KeysTest, TypedCharactersYieldTheirCodePage437Byte) {
  EXPECT_EQ(CodesForText(U'x'), Codes({'x'}));
  EXPECT_EQ(CodesForText(U' '), Codes({' '}));
  EXPECT_EQ(CodesForText(U'á'), Codes({0xA0}));
  EXPECT_EQ(CodesForText(U'É'), Codes({0x90}));
  EXPECT_EQ(CodesForText(U'ő'), Codes({'?'}));  // no such letter in the code page
  EXPECT_EQ(CodesForText(U'\r'), Codes({}));    // control characters come as keys
}

}  // namespace
