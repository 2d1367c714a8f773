// The window's virtual keys and characters as ReadKey codes.
#include "platform/backends/win32/win32_virtual_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "key_codes.h"
#include "pc_keyboard.h"

using namespace platform;

namespace {

// Checks what the window makes of a key press before any character message arrives. Pressed sends
// a virtual key, the modifiers and the layout's character through KeyDownFromVirtualKey and
// CodesFor, and an empty result means either that the key has no code or that its WM_CHAR will
// bring one. Passing the layout's character by hand keeps most tables independent of the installed
// keyboard; one test leaves it out and reads the real layout. The remaining tests cover
// IsKeypadDigit and IsSystemKey, which sort out keypad digits and the system's own shortcuts.
struct Modifiers {
  const char* name;
  bool ctrl, alt;
};
// All four combinations of the two flags. Both together also stand for AltGr, which Windows
// reports as Ctrl with Alt.
constexpr Modifiers kEveryModifier[] = {
    {"", false, false}, {"Ctrl+", true, false}, {"Alt+", false, true}, {"Ctrl+Alt+", true, true}};

// What the window counts for a WM_KEYDOWN of `vk`, the layout giving `mapped`.
KeyCodes Pressed(unsigned vk, bool ctrl, bool alt, unsigned mapped = 0) {
  // A mapped value of 0 says that the layout has no character for the key. Tests that want the
  // real layout asked call KeyDownFromVirtualKey with three arguments instead.
  return CodesFor(KeyDownFromVirtualKey(vk, ctrl, alt, mapped));
}

std::string Describe(const KeyCodes& codes) {
  std::string out = "{";
  for (int i = 0; i < codes.count; ++i) out += (i ? ", " : "") + std::to_string(codes.code[i]);
  return out + "}";
}

// These codes come from the virtual key alone, so the layout's character stays 0 and the modifiers
// must not matter: Ctrl+Alt+F1 is still 0, 59.
TEST(ScreenWin32KeysTest, EveryVirtualKeyWithACodeOfItsOwnYieldsItWhateverTheModifiers) {
  struct Case {
    const char* name;
    unsigned vk;
    KeyCodes codes;
  };
  // The keypad with Num Lock off sends the cursor keys' virtual keys.
  const Case cases[] = {
      {"Enter", VK_RETURN, Codes({13})},     {"Esc", VK_ESCAPE, Codes({27})},
      {"Backspace", VK_BACK, Codes({8})},    {"Tab", VK_TAB, Codes({9})},
      {"F1", VK_F1, Codes({0, 59})},         {"F2", VK_F2, Codes({0, 60})},
      {"F3", VK_F3, Codes({0, 61})},         {"F4", VK_F4, Codes({0, 62})},
      {"F5", VK_F5, Codes({0, 63})},         {"F6", VK_F6, Codes({0, 64})},
      {"F7", VK_F7, Codes({0, 65})},         {"F8", VK_F8, Codes({0, 66})},
      {"F9", VK_F9, Codes({0, 67})},         {"F10", VK_F10, Codes({0, 68})},
      {"F11", VK_F11, Codes({0, 133})},      {"F12", VK_F12, Codes({0, 134})},
      {"Home", VK_HOME, Codes({0, 71})},     {"Up", VK_UP, Codes({0, 72})},
      {"PageUp", VK_PRIOR, Codes({0, 73})},  {"Left", VK_LEFT, Codes({0, 75})},
      {"Right", VK_RIGHT, Codes({0, 77})},   {"End", VK_END, Codes({0, 79})},
      {"Down", VK_DOWN, Codes({0, 80})},     {"PageDown", VK_NEXT, Codes({0, 81})},
      {"Insert", VK_INSERT, Codes({0, 82})}, {"Delete", VK_DELETE, Codes({0, 83})},
  };
  for (const Case& c : cases)
    for (const Modifiers& m : kEveryModifier) {
      const KeyCodes got = Pressed(c.vk, m.ctrl, m.alt);
      EXPECT_EQ(got, c.codes) << m.name << c.name << " gave " << Describe(got);
    }
}

// clang-format off
TEST(ScreenWin32KeysTest, ModifiersLocksAndKeysWithoutACodeYieldNothing) {
  // Names are std::string rather than const char* because the loops below build some of them at
  // run time.
  std::vector<std::pair<std::string, unsigned>> keys = {
      {"Shift", VK_SHIFT},         {"Left Shift", VK_LSHIFT},     {"Right Shift", VK_RSHIFT},
      {"Ctrl", VK_CONTROL},        {"Left Ctrl", VK_LCONTROL},    {"Right Ctrl", VK_RCONTROL},
      {"Alt", VK_MENU},            {"Left Alt", VK_LMENU},        {"Right Alt", VK_RMENU},
      {"Left Windows", VK_LWIN},   {"Right Windows", VK_RWIN},    {"Menu", VK_APPS},
      {"Caps Lock", VK_CAPITAL},   {"Num Lock", VK_NUMLOCK},      {"Scroll Lock", VK_SCROLL},
      {"Keypad 5, Num Lock off", VK_CLEAR}, {"Pause", VK_PAUSE},  {"Print Screen", VK_SNAPSHOT},
      {"Input method", VK_PROCESSKEY},
  };
  // The F keys' virtual keys are contiguous, so the distance from VK_F1 plus one is the number:
  // VK_F13 is 12 above it and gives "F13".
  for (unsigned vk = VK_F13; vk <= VK_F24; ++vk) keys.emplace_back("F" + std::to_string(vk - VK_F1 + 1), vk);
  // The browser, volume, media and launch keys form one unbroken range, so both ends are included.
  for (unsigned vk = VK_BROWSER_BACK; vk <= VK_LAUNCH_APP2; ++vk) keys.emplace_back("media key " + std::to_string(vk), vk);
  // clang-format on
  for (const auto& [name, vk] : keys) {
    // An empty code list alone would not tell these keys from typing keys, whose code comes later
    // with WM_CHAR; NoCode does.
    EXPECT_EQ(KeyDownFromVirtualKey(vk, false, false, 0).key, Key::NoCode) << name;
    for (const Modifiers& m : kEveryModifier) {
      const KeyCodes got = Pressed(vk, m.ctrl, m.alt);
      EXPECT_EQ(got, Codes({})) << m.name << name << " gave " << Describe(got);
    }
  }
}

TEST(ScreenWin32KeysTest, EveryLetterWithCtrlOrAltYieldsItsPcCodes) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const unsigned vk = static_cast<unsigned>(letter - 'a' + 'A');
    SCOPED_TRACE(std::string(1, letter));
    // The layout's character is passed in upper case, as MapVirtualKeyW gives it for letters,
    // while the KeyDown must hold it in lower case.
    const KeyDown down = KeyDownFromVirtualKey(vk, false, false, vk);
    EXPECT_EQ(down.key, Key::Letter);
    EXPECT_EQ(down.character, static_cast<char32_t>(letter)) << "the letter, lower-cased, whatever the layout gives";
    // Plain and with AltGr the letter's WM_CHAR carries what it typed.
    EXPECT_EQ(Pressed(vk, false, false, vk), Codes({}));
    // Ctrl with Alt must not give the control code, or AltGr+Q would yield 17 as well as the
    // character it types.
    EXPECT_EQ(Pressed(vk, true, true, vk), Codes({}));
    // Counts from 1 at 'a', so 'c' gives 3 and 'z' gives 26.
    EXPECT_EQ(Pressed(vk, true, false, vk), Codes({static_cast<std::uint8_t>(letter - 'a' + 1)}));
    EXPECT_EQ(Pressed(vk, false, true, vk), Codes({0, wintest::PcLetterScan(letter)}));
  }
  // A number written out by hand, which does not depend on PcLetterScan being right.
  EXPECT_EQ(Pressed('X', false, true, 'X'), Codes({0, 45}));
}

TEST(ScreenWin32KeysTest, CtrlWithTheLayoutsPunctuationYieldsTheControlCodes) {
  struct Case {
    const char* name;
    unsigned vk;
    unsigned mapped;  // as MapVirtualKeyW gives it
    KeyCodes withCtrl;
  };
  // MapVirtualKeyW sets the top bit for a dead key. The low bits still hold the accent, so a test
  // of those alone would take dead ^ for the real one.
  constexpr unsigned kDead = 0x80000000u;
  // The layout's character decides, not the key's place: VK_OEM_1 gives 27 when the layout puts
  // '[' there. The keypad is the exception, as its 2, 6 and - have the same characters as the main
  // keys yet yield nothing with Ctrl. A dead key yields nothing either.
  const Case cases[] = {
      {"[", VK_OEM_4, '[', Codes({27})},
      {"\\", VK_OEM_5, '\\', Codes({28})},
      {"]", VK_OEM_6, ']', Codes({29})},
      {"6", '6', '6', Codes({30})},
      {"-", VK_OEM_MINUS, '-', Codes({31})},
      {"2", '2', '2', Codes({0, 3})},
      {"Space", VK_SPACE, ' ', Codes({0, 3})},
      {"@ on a key of its own", VK_OEM_3, '@', Codes({0, 3})},
      {"[ where the layout has it elsewhere", VK_OEM_1, '[', Codes({27})},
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
    // The kind stays Character even where Ctrl gives the key a code, so the kind alone does not
    // tell whether codes follow.
    EXPECT_EQ(KeyDownFromVirtualKey(c.vk, true, false, c.mapped).key, Key::Character);
    EXPECT_EQ(Pressed(c.vk, true, false, c.mapped), c.withCtrl);
    // Its WM_CHAR carries it plain, with Alt (the window's menu mnemonic) and with AltGr.
    EXPECT_EQ(Pressed(c.vk, false, false, c.mapped), Codes({}));
    // No scan code here, unlike Alt with a letter, which yields 0 and its scan code at once.
    EXPECT_EQ(Pressed(c.vk, false, true, c.mapped), Codes({}));
    EXPECT_EQ(Pressed(c.vk, true, true, c.mapped), Codes({}));
  }
}

// The keypad's characters come through WM_CHAR under every modifier, so a code given here as well
// would count the key twice.
TEST(ScreenWin32KeysTest, TheKeypadWithNumLockOnTypesThroughItsCharacters) {
  const std::pair<unsigned, char> keys[] = {
      {VK_NUMPAD0, '0'},  {VK_NUMPAD1, '1'}, {VK_NUMPAD2, '2'},  {VK_NUMPAD3, '3'}, {VK_NUMPAD4, '4'},
      {VK_NUMPAD5, '5'},  {VK_NUMPAD6, '6'}, {VK_NUMPAD7, '7'},  {VK_NUMPAD8, '8'}, {VK_NUMPAD9, '9'},
      {VK_MULTIPLY, '*'}, {VK_ADD, '+'},     {VK_SUBTRACT, '-'}, {VK_DECIMAL, '.'}, {VK_DIVIDE, '/'},
  };
  for (const auto& [vk, character] : keys)
    for (const Modifiers& m : kEveryModifier) {
      const KeyDown down = KeyDownFromVirtualKey(vk, m.ctrl, m.alt, static_cast<unsigned>(character));
      EXPECT_EQ(down.key, Key::Character) << m.name << "keypad " << character;
      EXPECT_EQ(CodesFor(down), Codes({})) << m.name << "keypad " << character;
    }
}

TEST(ScreenWin32KeysTest, TheKeyboardLayoutGivesTheCharacter) {
  // Wine's layout without a display is the US one.
  ASSERT_EQ(LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))), 0x0409) << "these cases assume the US layout";
  // Without the fourth argument the character comes from the keyboard layout: on the US one
  // VK_OEM_4 is '[', which gives 27.
  EXPECT_EQ(CodesFor(KeyDownFromVirtualKey(VK_OEM_4, true, false)), Codes({27}));
  EXPECT_EQ(CodesFor(KeyDownFromVirtualKey(VK_OEM_MINUS, true, false)), Codes({31}));
  EXPECT_EQ(CodesFor(KeyDownFromVirtualKey(VK_SPACE, true, false)), Codes({0, 3}));
  // Q opens the top letter row, whose scan codes start at 16.
  EXPECT_EQ(CodesFor(KeyDownFromVirtualKey('Q', false, true)), Codes({0, 16}));
}

// With Num Lock off a keypad digit shares its virtual key with a cursor key, and only the extended
// flag parts them: VK_END is keypad 1 without it and the End key with it. Keypad 5 comes as
// VK_CLEAR and is a digit too, although it has no code of its own. The decimal point and + are not
// digits.
TEST(ScreenWin32KeysTest, TheKeypadsDigitsAreToldFromTheCursorBlock) {
  struct Case {
    const char* name;
    unsigned vk;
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

// CodesFor gives F4 its codes even with Alt, so whether a press belongs to the system is a
// separate question, asked through IsSystemKey. Only these two keys count, and only with Alt:
// Alt+F5 and Alt+Enter do not.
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
      {"Alt+Enter", VK_RETURN, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSystemKey(c.vk, c.alt), c.system) << c.name;
}

// Uses the three-argument form, where the layout supplies the character. A digit is a Character
// and not a Letter, and the modifiers are carried in the KeyDown for CodesFor to use.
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

}  // namespace
