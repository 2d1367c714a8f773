// The window's virtual keys and characters as ReadKey codes.
#include "platform/backends/win32/win32_virtual_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "key_codes.h"
#include "pc_keyboard.h"

using namespace platform;

namespace {

// The name is a prefix that ends in "+", so a failure message can put the key's name right after
// it, as in "Ctrl+Shift+F4". It is empty when nothing is held.
struct NamedModifiers {
  const char* name;
  Modifiers held;
};
// The flags stand in the order Ctrl, Alt, Shift, so {false, false, true} is Shift alone. The order
// of the rows matters too: the first test pairs them by index with its expected codes. Ctrl, Alt
// and Shift held together is not among them.
constexpr NamedModifiers kEveryModifier[] = {
    {"", {}},
    {"Shift+", {false, false, true}},
    {"Ctrl+", {true, false, false}},
    {"Ctrl+Shift+", {true, false, true}},
    {"Alt+", {false, true, false}},
    {"Alt+Shift+", {false, true, true}},
    {"Ctrl+Alt+", {true, true, false}},
};

// What the window counts for a WM_KEYDOWN of `vk`, the layout giving `mapped`.
KeyCodes Pressed(unsigned vk, Modifiers held, unsigned mapped = 0, unsigned scan = 0) {
  // The character comes before the scan code in Pressed because more cases need it, while
  // KeyDownFromVirtualKey takes scan, modifiers, character. Both are plain unsigned, so the
  // compiler would not notice if they were swapped.
  return CodesFor(KeyDownFromVirtualKey(vk, scan, held, mapped));
}

constexpr Modifiers kCtrl{true, false, false};
constexpr Modifiers kAlt{false, true, false};
// The same flags as the "Ctrl+Alt+" row of kEveryModifier. Keys that type are expected to yield
// nothing with it, while the named keys yield their Alt codes.
constexpr Modifiers kAltGr{true, true, false};

// Writes only the first `count` codes, so Alt+X reads "{0, 45}" and a key without a code reads
// "{}".
std::string Describe(const KeyCodes& codes) {
  std::string out = "{";
  for (int i = 0; i < codes.count; ++i) out += (i ? ", " : "") + std::to_string(codes.code[i]);
  return out + "}";
}

// Goes through the table of named keys under each modifier row. Pressed gets neither a character
// nor a scan code here, so the virtual key alone has to be enough to find the codes.
TEST(ScreenWin32KeysTest, EveryVirtualKeyWithACodeOfItsOwnYieldsItsPcCodesWithEachModifier) {
  // The keypad with Num Lock off sends the cursor keys' virtual keys, with the same codes.
  for (const wintest::PcNamedKey& k : wintest::kPcNamedKeys) {
    // Alt before Ctrl before Shift; AltGr is Ctrl and Alt.
    const KeyCodes want[] = {k.plain, k.shift, k.ctrl, k.ctrl, k.alt, k.alt, k.alt};
    // The loop below reads both arrays with one index. A modifier row added to only one of them
    // stops the build here instead of pairing codes with the wrong modifiers.
    static_assert(std::size(want) == std::size(kEveryModifier));
    for (std::size_t i = 0; i < std::size(kEveryModifier); ++i) {
      const NamedModifiers& m = kEveryModifier[i];
      const KeyCodes got = Pressed(k.vk, m.held);
      EXPECT_EQ(got, want[i]) << m.name << k.name << " gave " << Describe(got);
    }
  }
}

// clang-format off
TEST(ScreenWin32KeysTest, ModifiersLocksAndKeysWithoutACodeYieldNothing) {
  // A vector and not an array, because the two loops below append the ranges of function and media
  // keys.
  std::vector<std::pair<std::string, unsigned>> keys = {
      {"Shift", VK_SHIFT},         {"Left Shift", VK_LSHIFT},     {"Right Shift", VK_RSHIFT},
      {"Ctrl", VK_CONTROL},        {"Left Ctrl", VK_LCONTROL},    {"Right Ctrl", VK_RCONTROL},
      {"Alt", VK_MENU},            {"Left Alt", VK_LMENU},        {"Right Alt", VK_RMENU},
      {"Left Windows", VK_LWIN},   {"Right Windows", VK_RWIN},    {"Menu", VK_APPS},
      {"Caps Lock", VK_CAPITAL},   {"Num Lock", VK_NUMLOCK},      {"Scroll Lock", VK_SCROLL},
      {"Keypad 5, Num Lock off", VK_CLEAR}, {"Pause", VK_PAUSE},  {"Print Screen", VK_SNAPSHOT},
      {"Input method", VK_PROCESSKEY},
  };
  // The number in the name is counted from F1: VK_F13 is 12 above VK_F1, and 12 + 1 gives "F13".
  for (unsigned vk = VK_F13; vk <= VK_F24; ++vk) keys.emplace_back("F" + std::to_string(vk - VK_F1 + 1), vk);
  for (unsigned vk = VK_BROWSER_BACK; vk <= VK_LAUNCH_APP2; ++vk) keys.emplace_back("media key " + std::to_string(vk), vk);
  // clang-format on
  for (const auto& [name, vk] : keys) {
    // Empty codes alone would not be enough: a typing key such as keypad 2 yields none either, yet
    // its key is Key::Character. This tells keys that mean nothing from keys whose text arrives
    // another way.
    EXPECT_EQ(KeyDownFromVirtualKey(vk, 0, {}, 0).key, Key::NoCode) << name;
    for (const NamedModifiers& m : kEveryModifier) {
      const KeyCodes got = Pressed(vk, m.held);
      EXPECT_EQ(got, Codes({})) << m.name << name << " gave " << Describe(got);
    }
  }
}

// Ctrl and Alt turn a letter into codes at the key press. The other combinations must stay empty
// here, or a letter would count twice: once for the key and once for its WM_CHAR.
TEST(ScreenWin32KeysTest, EveryLetterWithCtrlOrAltYieldsItsPcCodes) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // Windows numbers the letter keys by their capitals, so 'q' is looked up as 'Q'. The same
    // value serves as the mapped character below, since MapVirtualKeyW gives capitals for letters
    // too.
    const unsigned vk = static_cast<unsigned>(letter - 'a' + 'A');
    SCOPED_TRACE(std::string(1, letter));
    const KeyDown down = KeyDownFromVirtualKey(vk, 0, {}, vk);
    EXPECT_EQ(down.key, Key::Letter);
    EXPECT_EQ(down.character, static_cast<char32_t>(letter)) << "the letter, lower-cased, whatever the layout gives";
    // Plain, with Shift and with AltGr the letter's WM_CHAR carries what it typed.
    EXPECT_EQ(Pressed(vk, {}, vk), Codes({}));
    EXPECT_EQ(Pressed(vk, {false, false, true}, vk), Codes({}));
    EXPECT_EQ(Pressed(vk, kAltGr, vk), Codes({}));
    // The control code is the letter's place in the alphabet: 'a' gives 1 and 'z' gives 26.
    // Holding Shift as well does not change it.
    const KeyCodes control = Codes({static_cast<std::uint8_t>(letter - 'a' + 1)});
    EXPECT_EQ(Pressed(vk, kCtrl, vk), control);
    EXPECT_EQ(Pressed(vk, {true, false, true}, vk), control) << "Ctrl+Shift";
    // Alt yields two codes, a 0 and then the letter's scan code. The 0 marks the pair as a key
    // without a character of its own.
    const KeyCodes alt = Codes({0, wintest::PcLetterScan(letter)});
    EXPECT_EQ(Pressed(vk, kAlt, vk), alt);
    EXPECT_EQ(Pressed(vk, {false, true, true}, vk), alt) << "Alt+Shift";
  }
  // A fixed number beside the loop, whose expected values come from PcLetterScan: an error shared
  // by that table and the tested code would still show here.
  EXPECT_EQ(Pressed('X', kAlt, 'X'), Codes({0, 45}));
}

// With Ctrl the character decides, not the key's place: VK_OEM_1 yields 27 when the layout gives
// '[', and nothing when it gives another character, even at scan code 0x1A. The keypad is the
// exception, as keypad 6 has the character '6' but does not yield 30.
TEST(ScreenWin32KeysTest, CtrlWithTheLayoutsPunctuationYieldsTheControlCodes) {
  struct Case {
    const char* name;
    unsigned vk;
    unsigned mapped;  // as MapVirtualKeyW gives it
    KeyCodes withCtrl;
    // Left at 0 except in the two rows that show that the place of the key has no say with Ctrl.
    unsigned scan = 0;
  };
  // MapVirtualKeyW sets the top bit for a dead key and keeps the character in the low bits. A dead
  // ']' therefore arrives as 0x8000005D, which must not be taken for ']' and its code 29.
  constexpr unsigned kDead = 0x80000000u;
  const Case cases[] = {
      {"[", VK_OEM_4, '[', Codes({27})},
      {"\\", VK_OEM_5, '\\', Codes({28})},
      {"]", VK_OEM_6, ']', Codes({29})},
      {"6", '6', '6', Codes({30})},
      {"-", VK_OEM_MINUS, '-', Codes({31})},
      {"2", '2', '2', Codes({0, 3})},
      {"Space", VK_SPACE, ' ', Codes({0, 3})},
      {"@ on a key of its own", VK_OEM_3, '@', Codes({0, 3})},
      {"[ where the layout has it elsewhere", VK_OEM_1, '[', Codes({27}), 0x27},
      {"the US [ key typing another character", VK_OEM_1, U'\u00FC', Codes({}), 0x1A},
      {"1", '1', '1', Codes({})},
      {"5", '5', '5', Codes({})},
      {",", VK_OEM_COMMA, ',', Codes({})},
      {"=", VK_OEM_PLUS, '=', Codes({})},
      {"a layout's accented letter", VK_OEM_7, U'\u00E9', Codes({})},
      {"dead ^ (it types nothing itself)", VK_OEM_5, kDead | '^', Codes({})},
      {"dead ]", VK_OEM_6, kDead | ']', Codes({})},
      {"a key the layout has no character for", VK_OEM_102, 0, Codes({})},
      {"keypad 2", VK_NUMPAD2, '2', Codes({})},
      {"keypad 6", VK_NUMPAD6, '6', Codes({})},
      {"keypad -", VK_SUBTRACT, '-', Codes({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds for the rows without codes as well, even where the layout has no character and
    // `mapped` is 0.
    EXPECT_EQ(KeyDownFromVirtualKey(c.vk, c.scan, kCtrl, c.mapped).key, Key::Character);
    EXPECT_EQ(Pressed(c.vk, kCtrl, c.mapped, c.scan), c.withCtrl);
    EXPECT_EQ(Pressed(c.vk, {true, false, true}, c.mapped, c.scan), c.withCtrl) << "Ctrl+Shift";
    // Its WM_CHAR carries it plain, with Shift and with AltGr.
    EXPECT_EQ(Pressed(c.vk, {}, c.mapped, c.scan), Codes({}));
    EXPECT_EQ(Pressed(c.vk, {false, false, true}, c.mapped, c.scan), Codes({}));
    EXPECT_EQ(Pressed(c.vk, kAltGr, c.mapped, c.scan), Codes({}));
  }
}

// With Alt the place of the key decides, unlike with Ctrl, so other layouts yield the codes of the
// US key in that place. The character serves only when the scan code is 0.
TEST(ScreenWin32KeysTest, AltWithADigitOrPunctuationKeyYieldsThePcCodesOfItsPlace) {
  for (const wintest::PcTypingKey& k : wintest::kPcTypingKeys) {
    SCOPED_TRACE(std::string("Alt+") + k.character);
    const KeyCodes want = Codes({0, k.alt});
    EXPECT_EQ(Pressed(k.vk, kAlt, static_cast<unsigned>(k.character), k.scan), want);
    EXPECT_EQ(Pressed(k.vk, {false, true, true}, static_cast<unsigned>(k.character), k.scan), want) << "Alt+Shift";
    // Where the message had no scan code, the layout's character tells the key.
    EXPECT_EQ(Pressed(k.vk, kAlt, static_cast<unsigned>(k.character)), want) << "no scan code";
    // With AltGr its WM_CHAR carries what it typed.
    EXPECT_EQ(Pressed(k.vk, kAltGr, static_cast<unsigned>(k.character), k.scan), Codes({}));
  }
  struct Case {
    const char* name;
    unsigned vk, mapped, scan;
    KeyCodes withAlt;
  };
  constexpr unsigned kDead = 0x80000000u;
  // In the digit row the second code is the scan code plus 118: 0x02 gives 120, 0x0B gives 129 and
  // 0x0C gives 130. For the other keys here it is the scan code itself, so 0x1A gives 26. The key
  // beside left Shift has the character '\\' but a scan code of its own, 0x56, and the character
  // must not stand in for it.
  const Case cases[] = {
      // The keys of other layouts by their place on the US one.
      {"French 1 key (&)", '1', '&', 0x02, Codes({0, 120})},
      {"French 0 key (\u00E0)", '0', U'\u00E0', 0x0B, Codes({0, 129})},
      {"French dead ^ where [ is", VK_OEM_6, kDead | '^', 0x1A, Codes({0, 26})},
      {"German \u00DF where - is", VK_OEM_4, U'\u00DF', 0x0C, Codes({0, 130})},
      {"German \u00FC where [ is", VK_OEM_1, U'\u00FC', 0x1A, Codes({0, 26})},
      {"German # where \\ is", VK_OEM_2, '#', 0x2B, Codes({0, 43})},
      // No code: neither by place nor by character.
      {"& without a scan code", '1', '&', 0, Codes({})},
      {"the key beside left Shift", VK_OEM_102, '\\', 0x56, Codes({})},
      {"Space", VK_SPACE, ' ', 0x39, Codes({})},
      {"keypad 1", VK_NUMPAD1, '1', 0x4F, Codes({})},
      {"keypad -", VK_SUBTRACT, '-', 0x4A, Codes({})},
      {"keypad * (the scan code of no typing key)", VK_MULTIPLY, '*', 0x37, Codes({})},
  };
  for (const Case& c : cases) EXPECT_EQ(Pressed(c.vk, kAlt, c.mapped, c.scan), c.withAlt) << c.name;
}

// The keypad's characters also occur on the main keys, where Ctrl or Alt would give some of them
// codes. On the keypad no modifier may do so.
TEST(ScreenWin32KeysTest, TheKeypadWithNumLockOnTypesThroughItsCharacters) {
  const std::pair<unsigned, char> keys[] = {
      {VK_NUMPAD0, '0'},  {VK_NUMPAD1, '1'}, {VK_NUMPAD2, '2'},  {VK_NUMPAD3, '3'}, {VK_NUMPAD4, '4'},
      {VK_NUMPAD5, '5'},  {VK_NUMPAD6, '6'}, {VK_NUMPAD7, '7'},  {VK_NUMPAD8, '8'}, {VK_NUMPAD9, '9'},
      {VK_MULTIPLY, '*'}, {VK_ADD, '+'},     {VK_SUBTRACT, '-'}, {VK_DECIMAL, '.'}, {VK_DIVIDE, '/'},
  };
  for (const auto& [vk, character] : keys)
    for (const NamedModifiers& m : kEveryModifier) {
      // The scan code is 0, the case in which Alt falls back on the character. Only the virtual
      // key can then tell keypad 1 from the 1 key.
      const KeyDown down = KeyDownFromVirtualKey(vk, 0, m.held, static_cast<unsigned>(character));
      EXPECT_EQ(down.key, Key::Character) << m.name << "keypad " << character;
      EXPECT_EQ(CodesFor(down), Codes({})) << m.name << "keypad " << character;
    }
}

// KeyDownInLayout asks the active keyboard layout for the character instead of being given it. The
// expected codes hold for the US layout only, so the ASSERT ends the test on any other rather than
// letting each line below fail.
TEST(ScreenWin32KeysTest, TheKeyboardLayoutGivesTheCharacterAndTheScanCodes) {
  // Wine's layout without a display is the US one.
  ASSERT_EQ(LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))), 0x0409) << "these cases assume the US layout";
  EXPECT_EQ(CodesFor(KeyDownInLayout(VK_OEM_4, 0, kCtrl)), Codes({27}));
  EXPECT_EQ(CodesFor(KeyDownInLayout(VK_OEM_MINUS, 0, kCtrl)), Codes({31}));
  EXPECT_EQ(CodesFor(KeyDownInLayout(VK_SPACE, 0, kCtrl)), Codes({0, 3}));
  EXPECT_EQ(CodesFor(KeyDownInLayout('Q', 0, kAlt)), Codes({0, 16}));
  EXPECT_EQ(CodesFor(KeyDownInLayout('1', 0, kCtrl)), Codes({}));
  // The system's scan codes are the places the window reads Alt's keys by.
  for (const wintest::PcTypingKey& k : wintest::kPcTypingKeys) {
    SCOPED_TRACE(std::string("Alt+") + k.character);
    // MapVirtualKeyW returns 0 for a key the layout does not have, which the comparison with the
    // table would report.
    const UINT scan = MapVirtualKeyW(k.vk, MAPVK_VK_TO_VSC);
    EXPECT_EQ(scan, k.scan);
    EXPECT_EQ(CodesFor(KeyDownInLayout(k.vk, scan, kAlt)), Codes({0, k.alt}));
  }
}

// With Num Lock off the keypad sends the same virtual keys as the cursor block, so VK_INSERT may
// be keypad 0 or Insert. Only the extended flag separates them, and the cursor block is the side
// that has it set. VK_DELETE without the flag is the keypad's point, which is no digit.
TEST(ScreenWin32KeysTest, TheKeypadsDigitsAreToldFromTheCursorBlock) {
  struct Case {
    const char* name;
    unsigned vk;
    // The extended-key flag that Windows sends with a key message.
    bool extended;
    bool digit;
  };
  // clang-format off
  const Case cases[] = {
      {"keypad 0, Num Lock on", VK_NUMPAD0, false, true}, {"keypad 1, Num Lock on", VK_NUMPAD1, false, true},
      {"keypad 2, Num Lock on", VK_NUMPAD2, false, true}, {"keypad 3, Num Lock on", VK_NUMPAD3, false, true},
      {"keypad 4, Num Lock on", VK_NUMPAD4, false, true}, {"keypad 5, Num Lock on", VK_NUMPAD5, false, true},
      {"keypad 6, Num Lock on", VK_NUMPAD6, false, true}, {"keypad 7, Num Lock on", VK_NUMPAD7, false, true},
      {"keypad 8, Num Lock on", VK_NUMPAD8, false, true}, {"keypad 9, Num Lock on", VK_NUMPAD9, false, true},
      {"keypad 0, Num Lock off", VK_INSERT, false, true}, {"keypad 1, Num Lock off", VK_END, false, true},
      {"keypad 2, Num Lock off", VK_DOWN, false, true},   {"keypad 3, Num Lock off", VK_NEXT, false, true},
      {"keypad 4, Num Lock off", VK_LEFT, false, true},   {"keypad 5, Num Lock off", VK_CLEAR, false, true},
      {"keypad 6, Num Lock off", VK_RIGHT, false, true},  {"keypad 7, Num Lock off", VK_HOME, false, true},
      {"keypad 8, Num Lock off", VK_UP, false, true},     {"keypad 9, Num Lock off", VK_PRIOR, false, true},
      {"Insert", VK_INSERT, true, false},   {"End", VK_END, true, false},     {"Down", VK_DOWN, true, false},
      {"PageDown", VK_NEXT, true, false},   {"Left", VK_LEFT, true, false},   {"Right", VK_RIGHT, true, false},
      {"Home", VK_HOME, true, false},       {"Up", VK_UP, true, false},       {"PageUp", VK_PRIOR, true, false},
      {"keypad ., Num Lock off", VK_DELETE, false, false}, {"keypad .", VK_DECIMAL, false, false},
      {"keypad +", VK_ADD, false, false},   {"1", '1', false, false},         {"F1", VK_F1, false, false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsKeypadDigit(c.vk, c.extended), c.digit) << c.name;
}

// Neither the key nor Alt is enough alone: F4 and Space without Alt belong to the program, and so
// do other keys with Alt, Alt+Enter and Alt+Tab among them.
TEST(ScreenWin32KeysTest, AltF4AndAltSpaceAreTheSystems) {
  struct Case {
    const char* name;
    unsigned vk;
    bool alt;
    bool system;
  };
  const Case cases[] = {
      {"Alt+F4", VK_F4, true, true},         {"Alt+Space", VK_SPACE, true, true}, {"F4", VK_F4, false, false},
      {"Space", VK_SPACE, false, false},     {"Alt+F5", VK_F5, true, false},      {"Alt+X", 'X', true, false},
      {"Alt+Enter", VK_RETURN, true, false}, {"Alt+1", '1', true, false},         {"Alt+Tab", VK_TAB, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSystemKey(c.vk, c.alt), c.system) << c.name;
}

TEST(ScreenWin32KeysTest, KeysThatTypeAreCharactersAndLettersKnowTheirLetter) {
  EXPECT_EQ(KeyDownInLayout('5', 0, {}).key, Key::Character);
  EXPECT_EQ(KeyDownInLayout(VK_OEM_1, 0, {}).key, Key::Character);
  EXPECT_EQ(KeyDownInLayout(VK_SHIFT, 0, {}).key, Key::NoCode);
  // Shift is held, yet the character expected is the small 'q': the letter names the key, and the
  // modifiers are carried beside it in flags of their own.
  const KeyDown q = KeyDownInLayout('Q', 0x10, {true, false, true});
  EXPECT_EQ(q.key, Key::Letter);
  EXPECT_EQ(q.character, U'q');
  EXPECT_TRUE(q.ctrl);
  EXPECT_FALSE(q.alt);
  EXPECT_TRUE(q.shift);
}

}  // namespace
