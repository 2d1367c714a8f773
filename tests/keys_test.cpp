// The PC codes of window key presses and typed characters, whatever the backend.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"

using namespace platform;

namespace {

// Shares its index with the scan code table below: letter i has scan code kLetterScan[i], and its
// control code is i + 1.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
// The PC keyboard's scan codes of A..Z.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Builds the event of a letter key; c is the unshifted, lower-case letter.
KeyDown Letter(char32_t c, bool ctrl, bool alt) { return {Key::Letter, c, ctrl, alt}; }
// Builds the event of a key that types some other character, such as a digit or a bracket.
KeyDown Typing(char32_t c, bool ctrl, bool alt = false) { return {Key::Character, c, ctrl, alt}; }

// Walks through the whole Key enumeration. The two kinds that type something give no code without
// a modifier, because their text event brings it; a two-code key gives 0 first and then its second
// code.
TEST(KeysTest, EveryKeyWithACodeOfItsOwnYieldsItsPcCodes) {
  struct Case {
    Key key;
    KeyCodes codes;
  };
  // Every Key there is.
  const Case cases[] = {
      {Key::NoCode, Codes({})},      {Key::Character, Codes({})},   {Key::Letter, Codes({})},
      {Key::Enter, Codes({13})},     {Key::Escape, Codes({27})},    {Key::Backspace, Codes({8})},
      {Key::Tab, Codes({9})},        {Key::F1, Codes({0, 59})},     {Key::F2, Codes({0, 60})},
      {Key::F3, Codes({0, 61})},     {Key::F4, Codes({0, 62})},     {Key::F5, Codes({0, 63})},
      {Key::F6, Codes({0, 64})},     {Key::F7, Codes({0, 65})},     {Key::F8, Codes({0, 66})},
      {Key::F9, Codes({0, 67})},     {Key::F10, Codes({0, 68})},    {Key::F11, Codes({0, 133})},
      {Key::F12, Codes({0, 134})},   {Key::Home, Codes({0, 71})},   {Key::Up, Codes({0, 72})},
      {Key::PageUp, Codes({0, 73})}, {Key::Left, Codes({0, 75})},   {Key::Right, Codes({0, 77})},
      {Key::End, Codes({0, 79})},    {Key::Down, Codes({0, 80})},   {Key::PageDown, Codes({0, 81})},
      {Key::Insert, Codes({0, 82})}, {Key::Delete, Codes({0, 83})},
  };
  // Relies on Delete being the last enumerator and on values that run from 0 without gaps: Delete
  // is 28 and the table has 29 rows. A key added after it needs this line changed too.
  static_assert(std::size(cases) == static_cast<std::size_t>(Key::Delete) + 1, "a Key is missing here");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(CodesFor({c.key}), c.codes);
    // Modifiers change nothing for these keys.
    if (c.key != Key::Letter && c.key != Key::Character) {
      // Ctrl and Alt are tried one at a time. Letters and characters are left out because their
      // codes do depend on the modifiers.
      EXPECT_EQ(CodesFor({c.key, 0, true, false}), c.codes);
      EXPECT_EQ(CodesFor({c.key, 0, false, true}), c.codes);
    }
  }
}

TEST(KeysTest, EachLetterWithCtrlOrAltYieldsItsPcCodes) {
  for (int i = 0; i < 26; ++i) {
    const char c = kLetters[i];
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(LetterScanCode(static_cast<char32_t>(c)), kLetterScan[i]);
    EXPECT_EQ(CodesFor(Letter(c, false, false)), Codes({})) << "its text event carries it";
    // Ctrl gives the letter's place in the alphabet, so 'a' is 1 and 'z' is 26.
    EXPECT_EQ(CodesFor(Letter(c, true, false)), Codes({static_cast<std::uint8_t>(i + 1)}));
    EXPECT_EQ(CodesFor(Letter(c, false, true)), Codes({0, kLetterScan[i]}));
    EXPECT_EQ(CodesFor(Letter(c, true, true)), Codes({})) << "AltGr: its text event says what it typed";
  }
  // One pair spelled out in numbers, so the check does not rest on the table alone.
  EXPECT_EQ(CodesFor(Letter('x', false, true)), Codes({0, 45}));
  // Only lower-case ASCII letters count. Whoever builds a Letter event has to lower the character
  // first, or Ctrl and Alt give nothing; 0 is the answer for no scan code.
  for (const char32_t notALetter : {U'A', U'@', U'{', U'1', U'\0', U'á'}) {
    EXPECT_EQ(LetterScanCode(notALetter), 0) << static_cast<int>(notALetter);
    EXPECT_EQ(CodesFor(Letter(notALetter, true, false)), Codes({}));
  }
}

TEST(KeysTest, CtrlWithAPunctuationKeyYieldsItsControlCode) {
  struct Case {
    char32_t character;
    KeyCodes withCtrl;
  };
  const Case cases[] = {
      {U'[', Codes({27})}, {U'\\', Codes({28})}, {U']', Codes({29})},   {U'6', Codes({30})},   {U'^', Codes({30})},
      {U'-', Codes({31})}, {U'_', Codes({31})},  {U'2', Codes({0, 3})}, {U'@', Codes({0, 3})}, {U' ', Codes({0, 3})},
      {U'1', Codes({})},   {U'=', Codes({})},    {U'/', Codes({})},     {U'á', Codes({})},     {0, Codes({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    EXPECT_EQ(CodesFor(Typing(c.character, true)), c.withCtrl);
    EXPECT_EQ(CodesFor(Typing(c.character, false)), Codes({})) << "its text event carries it";
    // With both modifiers down the key stays silent, so a character typed with AltGr is not
    // doubled by a control code.
    EXPECT_EQ(CodesFor(Typing(c.character, true, true)), Codes({})) << "AltGr";
  }
}

// A character outside the code page still yields one byte, a question mark, so the press is not
// lost. Control characters yield nothing, or Enter would be read twice: once from its key event
// and once from its text.
TEST(KeysTest, TypedCharactersYieldTheirCodePage437Byte) {
  EXPECT_EQ(CodesForText(U'x'), Codes({'x'}));
  EXPECT_EQ(CodesForText(U' '), Codes({' '}));
  EXPECT_EQ(CodesForText(U'á'), Codes({0xA0}));
  EXPECT_EQ(CodesForText(U'É'), Codes({0x90}));
  EXPECT_EQ(CodesForText(U'ő'), Codes({'?'}));  // no such letter in the code page
  EXPECT_EQ(CodesForText(U'\r'), Codes({}));    // control characters come as keys
}

}  // namespace
