// Keys as X11 and xkbcommon report them (keysyms and the text they typed), read as the
// PC keyboard's codes.
#include "platform/keysyms.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <type_traits>
#include <variant>

#include "key_codes.h"
#include "platform/key_press.h"

using namespace platform;

namespace {

// One keysym and the reading expected of it. The character defaults to 0, so a row that leaves it
// out also demands that the key reports no character.
struct KeyCase {
  std::uint32_t keysym;
  Key key;
  char32_t character = 0;
};

// Reads each keysym with Ctrl and Alt up and Shift left at its default. The checks are EXPECT, so
// a failing row does not hide the rows after it, and the message prints the keysym in hex to match
// the tables.
void ExpectKeys(std::initializer_list<KeyCase> cases) {
  for (const KeyCase& c : cases) {
    const KeyDown down = KeyDownFromKeysym(c.keysym, false, false);
    EXPECT_EQ(down.key, c.key) << std::hex << "keysym 0x" << c.keysym;
    EXPECT_EQ(down.character, c.character) << std::hex << "keysym 0x" << c.keysym;
  }
}

// The codes ReadKey hands out for the events of one key press.
KeyCodes CodesOfPress(std::uint32_t keysym, bool ctrl, bool alt, std::u32string_view text, bool shift = false) {
  // One press may queue several events, and their codes are joined in queue order: the text "xy"
  // has to come out as 'x', 'y'.
  std::deque<ScreenEvent> events;
  // The key and its text go in together because both can stand for the same code. Ctrl with [
  // arrives as the key '[' and as the text 0x1b, and 27 has to come out once.
  QueueKeyPress(KeyDownFromKeysym(keysym, ctrl, alt, shift), text, events);
  KeyCodes all;
  for (const ScreenEvent& event : events) {
    // The lambda is compiled for each kind of event and has to return KeyCodes for all of them.
    // Kinds other than a key or a text add no codes.
    const KeyCodes codes = std::visit(
        [](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          // The branch has to be if constexpr: CodesFor(e) is then compiled only where e is a
          // KeyDown, and e.character below only where it is a TextInput.
          if constexpr (std::is_same_v<E, KeyDown>) return CodesFor(e);
          if constexpr (std::is_same_v<E, TextInput>) return CodesForText(e.character);
          return KeyCodes::None();
        },
        event);
    for (int i = 0; i < codes.count; ++i) {
      // The code array has a fixed size, so a code too many is reported as a failure instead of
      // being written past its end.
      if (all.count == all.code.size())
        ADD_FAILURE() << "more than two codes";
      else
        all.code[all.count++] = codes.code[i];
    }
  }
  return all;
}

}  // namespace

// Both Enter keys, 0xff0d and the keypad's 0xff8d, read as one key. Function keysyms run on from
// F1 at 0xffbe, so F10 is 0xffbe + 9 = 0xffc7 and F12 is 0xffc9.
TEST(KeysymsTest, NamedKeysReadAsTheKeysTheyAre) {
  // clang-format off
  ExpectKeys({
      {0xff0d, Key::Enter},    {0xff8d, Key::Enter},  {0xff1b, Key::Escape}, {0xff08, Key::Backspace},
      {0xff09, Key::Tab},      {0xffbe, Key::F1},     {0xffc7, Key::F10},    {0xffc9, Key::F12},
      {0xff50, Key::Home},     {0xff52, Key::Up},     {0xff55, Key::PageUp}, {0xff51, Key::Left},
      {0xff53, Key::Right},    {0xff57, Key::End},    {0xff54, Key::Down},   {0xff56, Key::PageDown},
      {0xff63, Key::Insert},   {0xffff, Key::Delete},
  });
}

TEST(KeysymsTest, TheKeypadIsCursorKeysWithoutNumLockAndCharactersWithIt) {
  // 0xff9d is the middle key, 5, with Num Lock off; it moves no cursor and has no code. The digit
  // and operator rows expect character 0, so what they type has to come from the press's text.
  ExpectKeys({
      {0xff95, Key::Home},   {0xff97, Key::Up},     {0xff9a, Key::PageUp}, {0xff96, Key::Left},
      {0xff9d, Key::NoCode}, {0xff98, Key::Right},  {0xff9c, Key::End},    {0xff99, Key::Down},
      {0xff9b, Key::PageDown}, {0xff9e, Key::Insert}, {0xff9f, Key::Delete},
      // Num Lock on: digits and the decimal point; the operators either way.
      {0xffb7, Key::Character}, {0xffb0, Key::Character}, {0xffae, Key::Character},
      {0xffaf, Key::Character}, {0xffaa, Key::Character}, {0xffad, Key::Character}, {0xffab, Key::Character},
  });
  // The keypad's Enter, 0xff8d, counts as a keypad key although it reads as plain Enter.
  for (const std::uint32_t keysym : {0xff95u, 0xff9fu, 0xffb0u, 0xffb9u, 0xffaau, 0xff8du})
    EXPECT_TRUE(IsKeypadKeysym(keysym)) << std::hex << keysym;
  // The look-alikes: the main block's Home, Delete and 7, and F1, whose keysym follows directly
  // after the keypad's range.
  for (const std::uint32_t keysym : {0xff50u, 0xffffu, 0x37u, 0xffbeu})
    EXPECT_FALSE(IsKeypadKeysym(keysym)) << std::hex << keysym;
}

TEST(KeysymsTest, TypingKeysCarryTheirUnshiftedCharacter) {
  // Latin-1 keysyms equal their code points, and a Unicode keysym is 0x1000000 plus the code
  // point, so 0x1000151 is U+0151. 'Z' folds to 'z', while '@' stays as it is, since the keysym
  // alone does not tell which key carries it.
  ExpectKeys({
      {'a', Key::Letter, U'a'},          {'Z', Key::Letter, U'z'},          {'1', Key::Character, U'1'},
      {' ', Key::Character, U' '},       {'[', Key::Character, U'['},       {'@', Key::Character, U'@'},
      {0xe1, Key::Character, U'á'},      {0x1000151, Key::Character, U'ő'},
      // Latin-2's own keysym for ő: a character, known by its text alone.
      {0x1f5, Key::Character, 0},
  });
}

TEST(KeysymsTest, KeysWithoutACodeCountForNothing) {
  // Modifiers, locks and other keys that must not pass for a character. 0xffca is F13, one past
  // the last function key with a code; 0xfe51 is a dead key; 0 is no keysym at all.
  ExpectKeys({
      {0xffe1, Key::NoCode}, {0xffe2, Key::NoCode}, {0xffe3, Key::NoCode}, {0xffe4, Key::NoCode},
      {0xffe9, Key::NoCode}, {0xffea, Key::NoCode}, {0xffeb, Key::NoCode}, {0xfe03, Key::NoCode},
      {0xff7e, Key::NoCode}, {0xffe5, Key::NoCode}, {0xff7f, Key::NoCode}, {0xff14, Key::NoCode},
      {0xff61, Key::NoCode}, {0xff13, Key::NoCode}, {0x1008ff12, Key::NoCode}, {0xffca, Key::NoCode},
      {0xfe51, Key::NoCode}, {0, Key::NoCode},
  });
}
// clang-format on

TEST(KeysymsTest, APressGivesThePcCodesOnce) {
  struct Case {
    const char* name;
    std::uint32_t keysym;
    bool ctrl, alt;
    std::u32string text;
    KeyCodes codes;
    // Last and defaulted, so only the rows where Shift matters name it.
    bool shift = false;
  };
  // The rows settle when the text replaces the key's own code. Alt with x typing x keeps the Alt
  // code 0, 45. Alt with v typing @ can only be AltGr, so '@' comes alone. Alt and Shift with 1
  // typing ! stays 0, 120, because Shift accounts for the different character. Text outside code
  // page 437, such as €, becomes '?'.
  const Case cases[] = {
      {"a plain letter", 'x', false, false, U"x", Codes({'x'})},
      {"a shifted character", '1', false, false, U"!", Codes({'!'})},
      {"a letter beyond ASCII", 'a', false, false, U"á", Codes({0xa0})},
      {"Ctrl with a letter", 'c', true, false, U"\x03", Codes({3})},
      {"Alt with a letter", 'x', false, true, U"x", Codes({0, 45})},
      {"Alt and Shift with a letter", 'X', false, true, U"X", Codes({0, 45})},
      {"Alt with a digit", '1', false, true, U"1", Codes({0, 120})},
      {"Alt and Shift with a digit", '1', false, true, U"!", Codes({0, 120}), true},
      {"Alt with Enter", 0xff0d, false, true, U"\r", Codes({0, 28})},
      {"Alt with a key that has no Alt code", 0xe9, false, true, U"é", Codes({})},
      {"Ctrl with a digit that has no Ctrl code", '1', true, false, U"1", Codes({})},
      {"Ctrl and Shift with a digit", '1', true, false, U"!", Codes({}), true},
      {"Ctrl with a letter beyond ASCII", 0xe1, true, false, U"á", Codes({})},
      {"Shift with Tab", 0xff09, false, false, U"\t", Codes({0, 15}), true},
      {"Shift with F1", 0xffbe, false, false, U"", Codes({0, 84}), true},
      {"Ctrl with the left arrow", 0xff51, true, false, U"", Codes({0, 115})},
      {"AltGr as Alt typing another character", 'v', false, true, U"@", Codes({'@'})},
      {"AltGr typing a character without a code page byte", 'e', false, true, U"€", Codes({'?'})},
      {"Ctrl and Alt (AltGr) with a letter", 'q', true, true, U"\\", Codes({'\\'})},
      {"Ctrl with [", '[', true, false, U"\x1b", Codes({27})},
      {"Ctrl with minus", '-', true, false, U"-", Codes({31})},
      {"Ctrl with 2", '2', true, false, U"", Codes({0, 3})},
      {"Ctrl with Space", ' ', true, false, U"", Codes({0, 3})},
      {"Escape with its control", 0xff1b, false, false, U"\x1b", Codes({27})},
      {"Enter with its control", 0xff0d, false, false, U"\r", Codes({13})},
      {"Delete with its control", 0xffff, false, false, U"\x7f", Codes({0, 83})},
      {"F1", 0xffbe, false, false, U"", Codes({0, 59})},
      {"the keypad's left arrow", 0xff96, false, false, U"", Codes({0, 75})},
      {"the keypad's 4", 0xffb4, false, false, U"4", Codes({'4'})},
      {"a modifier", 0xffe1, false, false, U"", Codes({})},
      {"a key with codes and a text of several characters", 'x', false, true, U"xy", Codes({'x', 'y'})},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOfPress(c.keysym, c.ctrl, c.alt, c.text, c.shift), c.codes) << c.name;
}

TEST(KeysymsTest, ADigitOnTheShiftedLevelNamesTheKey) {
  struct Case {
    // The keysyms one key gives without and with Shift, and the one that should name it.
    std::uint32_t level0, level1, key;
  };
  // A digit on the second level wins over the first: '&' with '1' gives '1'. Otherwise the first
  // level stays, even when it is itself a digit, as in '1' with '!'.
  const Case cases[] = {
      {'&', '1', '1'},           // French: the key that carries 1
      {0xe9, '2', '2'},          // é and 2
      {'1', '!', '1'},           // a digit row as on a PC
      {'q', 'Q', 'q'},           // no digit on it
      {'0', 0xa7, '0'},          // Hungarian 0 and §
      {'-', '_', '-'},           // punctuation keeps its own
      {0xff09, 0xfe20, 0xff09},  // Tab and ISO_Left_Tab
  };
  for (const Case& c : cases) EXPECT_EQ(KeyKeysym(c.level0, c.level1), c.key) << std::hex << c.level0;
}

TEST(KeysymsTest, ShiftInvertsNumLockOnTheKeypad) {
  struct Case {
    std::uint32_t level0, level1;
    bool numLock, shift;
    std::uint32_t chosen;
  };
  // The number level is chosen when exactly one of Num Lock and Shift is on: either alone turns
  // KP_Up into KP_8, and both together give KP_Up again. KP_Separator has to count as a number
  // like KP_Decimal, since layouts differ in which one they use. Keys with the same keysym on both
  // levels come out unchanged.
  const Case cases[] = {
      {0xff97, 0xffb8, false, false, 0xff97},  // KP_Up, KP_8
      {0xff97, 0xffb8, false, true, 0xffb8},  {0xff97, 0xffb8, true, false, 0xffb8},
      {0xff97, 0xffb8, true, true, 0xff97},   {0xff9f, 0xffae, false, true, 0xffae},  // KP_Delete, KP_Decimal
      {0xff9f, 0xffac, true, false, 0xffac},                                          // KP_Delete, KP_Separator
      {0xffab, 0xffab, true, true, 0xffab},                                           // KP_Add either way
      {0xff8d, 0xff8d, false, true, 0xff8d},                                          // KP_Enter
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeypadKeysym(c.level0, c.level1, c.numLock, c.shift), c.chosen)
        << std::hex << c.level0 << " Num Lock " << c.numLock << " Shift " << c.shift;
}

// A result of 0 means there is no accent to type. The keysyms tried include both sides of the
// range's ends: 0xfe4f and 0xfe50 below, 0xfe5f and 0xfe60 above.
TEST(KeysymsTest, ADeadKeyTypesItsAccentAlone) {
  EXPECT_EQ(DeadKeyCharacter(0xfe50), U'`');       // dead_grave
  EXPECT_EQ(DeadKeyCharacter(0xfe51), U'\u00b4');  // dead_acute
  EXPECT_EQ(DeadKeyCharacter(0xfe52), U'^');       // dead_circumflex
  EXPECT_EQ(DeadKeyCharacter(0xfe57), U'\u00a8');  // dead_diaeresis
  EXPECT_EQ(DeadKeyCharacter(0xfe59), U'\u02dd');  // dead_doubleacute
  EXPECT_EQ(DeadKeyCharacter(0xfe5f), U'\u309c');  // dead_semivoiced_sound, the last with one
  EXPECT_EQ(DeadKeyCharacter(0xfe60), 0u);         // dead_belowdot: only a combining mark
  EXPECT_EQ(DeadKeyCharacter(0xfe4f), 0u);
  EXPECT_EQ(DeadKeyCharacter(0xff20), 0u);  // Multi_key
  EXPECT_EQ(DeadKeyCharacter(0), 0u);
  // The accent's code: ´ is not in code page 437, ^ is.
  EXPECT_EQ(CodesForText(DeadKeyCharacter(0xfe51)), Codes({'?'}));
  EXPECT_EQ(CodesForText(DeadKeyCharacter(0xfe52)), Codes({'^'}));
}

// The keysym is read first, and the evdev code may then replace the key by the one a US keyboard
// has in that place. The sharp s has no Alt code of its own, but place 12 is the US minus, which
// gives 0, 130. Letters are exempt: a z at place 21, where US has y, stays z.
TEST(KeysymsTest, AltAloneKnowsADigitOrPunctuationKeyByItsPlace) {
  struct Case {
    const char* name;
    std::uint32_t keysym, evdev;
    bool ctrl, alt;
    KeyCodes codes;
  };
  // The place counts only with Alt down and Ctrl up, so the same sharp s key gives nothing in both
  // Ctrl rows. Outside the main block the keysym's own reading stands: '1' at 0x4f still gives 0,
  // 120.
  const Case cases[] = {
      {"the German sharp s key, where US has -", 0xdf, 12, false, true, Codes({0, 130})},
      {"the French & key, where US has 1", '&', 2, false, true, Codes({0, 120})},
      {"the German # key, where US has \\", '#', 43, false, true, Codes({0, 43})},
      {"a key beyond the main block", '1', 0x4f, false, true, Codes({0, 120})},
      {"a key with no place of its own", 0xe9, 0x56, false, true, Codes({})},
      {"Ctrl and Alt: AltGr types what the layout has", 0xdf, 12, true, true, Codes({})},
      {"Ctrl alone goes by the layout", 0xdf, 12, true, false, Codes({})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CodesFor(ByPlaceWithAlt(KeyDownFromKeysym(c.keysym, c.ctrl, c.alt), c.evdev)), c.codes) << c.name;
  // Letters keep the layout's letter.
  EXPECT_EQ(ByPlaceWithAlt(KeyDownFromKeysym('z', false, true), 21).character, U'z');
}
