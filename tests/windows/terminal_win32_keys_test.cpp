// Console key events as ReadKey codes: presses, releases, Alt+keypad entries; repeats
// are left to the reader.
#include "platform/backends/win32/terminal_win32_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "key_codes.h"
#include "pc_keyboard.h"

using namespace platform;

namespace {

// Feeds hand-built console key records to ConsoleKeys and compares the key codes that come back
// with expected ones. Event makes one record. Read gives it to a new reader, so the outcome rests
// on that record alone, while ReadAll passes a whole run through one reader, as is needed where
// the meaning of an event depends on earlier ones: Alt+keypad entries and surrogate pairs. The
// expected codes are written out in the cases or taken from the tables in pc_keyboard.h, and
// Describe turns the codes received into text for failure messages.
KEY_EVENT_RECORD Event(bool down, WORD vk, wchar_t character, DWORD state = 0, WORD scan = 0) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = vk;
  key.wVirtualScanCode = scan;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return key;
}

// A temporary reader for each call keeps a half-finished entry or a pending surrogate from leaking
// into the next case. A check that needs earlier events must use ReadAll instead.
KeyCodes Read(const KEY_EVENT_RECORD& key) { return ConsoleKeys().Read(key); }

// The codes of a run of events read in order by one reader.
std::vector<std::uint8_t> ReadAll(const std::vector<KEY_EVENT_RECORD>& events) {
  // The reader lives as long as the run, since its memory of earlier events is what the sequence
  // tests examine.
  ConsoleKeys keys;
  std::vector<std::uint8_t> out;
  for (const KEY_EVENT_RECORD& key : events) {
    const KeyCodes codes = keys.Read(key);
    // Only the first count elements are codes. A plain 'a' adds one byte, F1 adds 0 and 59, and a
    // release adds nothing, so silent events leave no trace in the result.
    out.insert(out.end(), codes.code.begin(), codes.code.begin() + codes.count);
  }
  return out;
}

// The codes are printed as numbers, so 'a' shows as {97}, F1 as {0, 59} and an event that types
// nothing as {}.
std::string Describe(const KeyCodes& codes) {
  std::string out = "{";
  for (int i = 0; i < codes.count; ++i) out += (i ? ", " : "") + std::to_string(codes.code[i]);
  return out + "}";
}

// Left Alt by itself, the state in which keypad digits build an entry.
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. Right Alt without Ctrl is therefore
// plain Alt in these tests.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// Each case is a single event with a reader of its own. Characters are expected as code page 437
// bytes, so e acute becomes 0x82 and a character the page lacks becomes '?'. Keys without a
// character give a pair that starts with 0.
TEST(TerminalWin32KeysTest, ConsoleKeyEventsYieldTheirCodes) {
  struct Case {
    const char* name;
    KEY_EVENT_RECORD key;
    KeyCodes codes;
  };
  const Case cases[] = {
      {"a", Event(true, 'A', L'a'), Codes({'a'})},
      {"Shift+A", Event(true, 'A', L'A', SHIFT_PRESSED), Codes({'A'})},
      {"5", Event(true, '5', L'5'), Codes({'5'})},
      {"e acute", Event(true, VK_OEM_1, L'\u00E9'), Codes({0x82})},
      {"o double acute, not in code page 437", Event(true, VK_OEM_3, L'\u0151'), Codes({'?'})},
      {"Enter", Event(true, VK_RETURN, L'\r'), Codes({13})},
      {"Esc", Event(true, VK_ESCAPE, L'\x1B'), Codes({27})},
      {"Backspace", Event(true, VK_BACK, L'\b'), Codes({8})},
      {"Tab", Event(true, VK_TAB, L'\t'), Codes({9})},
      {"Ctrl+B", Event(true, 'B', L'\x02', LEFT_CTRL_PRESSED), Codes({2})},
      {"Right Ctrl+Z", Event(true, 'Z', L'\x1A', RIGHT_CTRL_PRESSED), Codes({26})},
      {"AltGr+Q types @", Event(true, 'Q', L'@', kAltGr), Codes({'@'})},
      {"F1", Event(true, VK_F1, 0), Codes({0, 59})},
      {"F12", Event(true, VK_F12, 0), Codes({0, 134})},
      {"Up", Event(true, VK_UP, 0, ENHANCED_KEY), Codes({0, 72})},
      {"Keypad Home, Num Lock off", Event(true, VK_HOME, 0), Codes({0, 71})},
      {"Delete", Event(true, VK_DELETE, 0, ENHANCED_KEY), Codes({0, 83})},
      {"Shift alone", Event(true, VK_SHIFT, 0, SHIFT_PRESSED), Codes({})},
      {"Ctrl alone", Event(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED), Codes({})},
      {"A release", Event(false, 'A', L'a'), Codes({})},
      {"F1's release", Event(false, VK_F1, 0), Codes({})},
      {"Alt's release alone", Event(false, VK_MENU, 0), Codes({})},
      {"Alt's release after no entry, repeating a character", Event(false, VK_MENU, L'x'), Codes({})},
  };
  for (const Case& c : cases) {
    const KeyCodes got = Read(c.key);
    EXPECT_EQ(got, c.codes) << c.name << ": " << Describe(got);
  }
}

// Crosses the named keys with the modifiers, and runs the cursor block's keys a second time as
// their keypad twins. Where several modifiers are held, the strongest one picks the column of the
// table: Right Ctrl+Shift+F1 expects the Ctrl codes {0, 94}, not the Shift codes {0, 84}.
TEST(TerminalWin32KeysTest, EveryNamedKeyYieldsItsPcCodesWithEachModifier) {
  // The characters the console reports beside these keys.
  const auto typed = [](WORD vk) -> wchar_t {
    // Only these four named keys come with a character. The others report 0, so their codes must
    // come from the virtual key.
    switch (vk) {
      case VK_RETURN: return L'\r';
      case VK_ESCAPE: return L'\x1B';
      case VK_BACK: return L'\b';
      case VK_TAB: return L'\t';
      default: return 0;
    }
  };
  for (const wintest::PcNamedKey& k : wintest::kPcNamedKeys)
    // The cursor block's keys, and the keypad's that send the same virtual keys.
    for (const bool keypad : {false, true}) {
      // Keys outside the cursor block have no keypad twin in the table, so they run once.
      if (keypad && !k.cursorBlock) continue;
      const std::string name = std::string(keypad ? "keypad " : "") + k.name;
      // Both keys send the same virtual key, and this flag alone tells them apart: VK_HOME with
      // ENHANCED_KEY is the cursor block's Home, without it the keypad's 7.
      const DWORD block = k.cursorBlock && !keypad ? ENHANCED_KEY : 0;
      // Alt before Ctrl before Shift; AltGr is Ctrl and Alt.
      std::vector<std::tuple<std::string, DWORD, KeyCodes>> modifiers = {
          {"", 0, k.plain},
          {"Shift+", SHIFT_PRESSED, k.shift},
          {"Ctrl+", LEFT_CTRL_PRESSED, k.ctrl},
          {"Right Ctrl+Shift+", RIGHT_CTRL_PRESSED | SHIFT_PRESSED, k.ctrl},
          {"AltGr+", kAltGr, k.alt},
      };
      // Alt with the keypad's digits enters a character by its number.
      const bool keypadDigit = keypad && k.vk != VK_DELETE;
      // The keypad's Delete is its decimal point, not a digit, so Alt with it still expects {0,
      // 163}. AltGr stays in the list for the digits too, because it starts no entry.
      if (!keypadDigit) {
        modifiers.emplace_back("Alt+", kAlt, k.alt);
        modifiers.emplace_back("Right Alt+Shift+", RIGHT_ALT_PRESSED | SHIFT_PRESSED, k.alt);
      }
      for (const auto& [prefix, state, want] : modifiers) {
        const KeyCodes got = Read(Event(true, k.vk, typed(k.vk), block | state));
        EXPECT_EQ(got, want) << prefix << name << ": " << Describe(got);
      }
      if (keypadDigit) {
        // The press must stay silent, since an entry gives its character only when Alt is
        // released. The cursor block's Home with Alt gives {0, 151} at once.
        EXPECT_EQ(Read(Event(true, k.vk, 0, kAlt)), Codes({})) << "Alt+" << name << " is a digit of an entry";
      }
      EXPECT_EQ(Read(Event(false, k.vk, typed(k.vk), block)), Codes({})) << name << "'s release";
    }
}

TEST(TerminalWin32KeysTest, AltWithADigitOrPunctuationKeyYieldsThePcCodesOfItsPlace) {
  for (const wintest::PcTypingKey& k : wintest::kPcTypingKeys) {
    SCOPED_TRACE(std::string("Alt+") + k.character);
    const auto character = static_cast<wchar_t>(k.character);
    // A 0 and then the table's second code: Alt+1 expects {0, 120}.
    const std::vector<std::uint8_t> want = {0, k.alt};
    // The whole press, Alt's release repeating the character: the top row is no entry.
    EXPECT_EQ(ReadAll({Event(true, VK_MENU, 0, kAlt), Event(true, k.vk, character, kAlt, k.scan),
                       Event(false, k.vk, character, kAlt, k.scan), Event(false, VK_MENU, character)}),
              want);
    EXPECT_EQ(ReadAll({Event(true, k.vk, character, RIGHT_ALT_PRESSED | SHIFT_PRESSED, k.scan)}), want)
        << "Right Alt+Shift";
    // Event leaves the scan code at 0 here, so the place of the key is unknown and the character
    // has to identify it.
    EXPECT_EQ(ReadAll({Event(true, k.vk, character, kAlt)}), want) << "no scan code: by the layout's character";
    // Plain and with AltGr the character counts.
    EXPECT_EQ(Read(Event(true, k.vk, character, 0, k.scan)), Codes({static_cast<std::uint8_t>(k.character)}));
    EXPECT_EQ(Read(Event(true, k.vk, character, kAltGr, k.scan)), Codes({static_cast<std::uint8_t>(k.character)}));
  }
  // By its place on another layout too: the French 1 key types &.
  EXPECT_EQ(Read(Event(true, '1', L'&', kAlt, 0x02)), Codes({0, 120}));
  // The scan code must win over the virtual key here. VK_OEM_4 is [ in the US table and would give
  // {0, 26}, but scan code 0x0C is the place of - and gives {0, 130}.
  EXPECT_EQ(Read(Event(true, VK_OEM_4, L'\u00DF', kAlt, 0x0C)), Codes({0, 130})) << "German \u00DF where - is";
  // With Alt, a key without a code of its own types nothing, as on a PC.
  EXPECT_EQ(Read(Event(true, VK_OEM_102, L'\\', kAlt, 0x56)), Codes({})) << "the key beside left Shift";
  EXPECT_EQ(Read(Event(true, VK_SPACE, L' ', kAlt, 0x39)), Codes({}));
}

TEST(TerminalWin32KeysTest, TheKeypadWithNumLockOnTypesItsCharacters) {
  const std::pair<WORD, wchar_t> keys[] = {
      {VK_NUMPAD0, L'0'},  {VK_NUMPAD1, L'1'}, {VK_NUMPAD2, L'2'},  {VK_NUMPAD3, L'3'}, {VK_NUMPAD4, L'4'},
      {VK_NUMPAD5, L'5'},  {VK_NUMPAD6, L'6'}, {VK_NUMPAD7, L'7'},  {VK_NUMPAD8, L'8'}, {VK_NUMPAD9, L'9'},
      {VK_MULTIPLY, L'*'}, {VK_ADD, L'+'},     {VK_SUBTRACT, L'-'}, {VK_DECIMAL, L'.'},
  };
  for (const auto& [vk, character] : keys) {
    // The characters in this table are ASCII, so the narrowing loses nothing and the byte is also
    // the expected code.
    const auto byte = static_cast<std::uint8_t>(character);
    EXPECT_EQ(Read(Event(true, vk, character, NUMLOCK_ON)), Codes({byte})) << char(byte);
    // Ctrl with the keypad's 2, 6 or - is not Ctrl with the main keyboard's, and like
    // Ctrl with any key without a code of its own types nothing.
    EXPECT_EQ(Read(Event(true, vk, character, NUMLOCK_ON | LEFT_CTRL_PRESSED)), Codes({})) << "Ctrl+" << char(byte);
  }
  // The keypad's / and Enter carry ENHANCED_KEY although they are not in the cursor block, so the
  // flag must not stop them from typing their usual codes.
  EXPECT_EQ(Read(Event(true, VK_DIVIDE, L'/', NUMLOCK_ON | ENHANCED_KEY)), Codes({'/'}));
  EXPECT_EQ(Read(Event(true, VK_RETURN, L'\r', NUMLOCK_ON | ENHANCED_KEY)), Codes({13}));
  // With Num Lock off this key has neither a character nor codes of its own. It counts only as the
  // digit 5 of an Alt entry.
  EXPECT_EQ(Read(Event(true, VK_CLEAR, 0)), Codes({})) << "keypad 5, Num Lock off";
}

TEST(TerminalWin32KeysTest, ModifiersAndLocksYieldNothing) {
  const std::pair<const char*, WORD> keys[] = {
      {"Shift", VK_SHIFT},       {"Ctrl", VK_CONTROL},          {"Alt", VK_MENU},
      {"Left Windows", VK_LWIN}, {"Right Windows", VK_RWIN},    {"Menu", VK_APPS},
      {"Caps Lock", VK_CAPITAL}, {"Num Lock", VK_NUMLOCK},      {"Scroll Lock", VK_SCROLL},
      {"Pause", VK_PAUSE},       {"Print Screen", VK_SNAPSHOT}, {"F13", VK_F13},
      {"F24", VK_F24},           {"Volume up", VK_VOLUME_UP},
  };
  for (const auto& [name, vk] : keys)
    for (const DWORD state : {DWORD{0}, DWORD{SHIFT_PRESSED}, DWORD{LEFT_CTRL_PRESSED}, kAlt, kAltGr}) {
      EXPECT_EQ(Read(Event(true, vk, 0, state)), Codes({})) << name << " down, state " << state;
      // The reader is new, so the release of Alt has no entry to finish and must be as silent as
      // the other releases.
      EXPECT_EQ(Read(Event(false, vk, 0, state)), Codes({})) << name << " up, state " << state;
    }
}

TEST(TerminalWin32KeysTest, EveryLetterWithCtrlOrAltYieldsItsPcCodes) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    SCOPED_TRACE(std::string(1, letter));
    // The virtual key of a letter is its capital's ASCII code, whatever the Shift state.
    const auto vk = static_cast<WORD>(letter - 'a' + 'A');
    // Ctrl+A to Ctrl+Z are 1 to 26: for 'c', 99 - 97 + 1 = 3.
    const auto control = static_cast<std::uint8_t>(letter - 'a' + 1);
    EXPECT_EQ(Read(Event(true, vk, static_cast<wchar_t>(control), LEFT_CTRL_PRESSED)), Codes({control}));
    EXPECT_EQ(Read(Event(true, vk, static_cast<wchar_t>(control), RIGHT_CTRL_PRESSED | SHIFT_PRESSED)),
              Codes({control}));
    // The second code is the key's scan code. For 'x', the second key of the row that starts at
    // 44, the pair is {0, 45}.
    const KeyCodes alt = Codes({0, wintest::PcLetterScan(letter)});
    EXPECT_EQ(Read(Event(true, vk, static_cast<wchar_t>(letter), kAlt)), alt);
    // Right Alt without Ctrl is not AltGr, so it gives the Alt codes instead of typing the letter.
    EXPECT_EQ(Read(Event(true, vk, static_cast<wchar_t>(letter), RIGHT_ALT_PRESSED)), alt);
    // The whole of Alt+letter, its releases repeating the letter: the codes come once.
    const std::vector<std::uint8_t> once(alt.code.begin(), alt.code.end());
    EXPECT_EQ(ReadAll({Event(true, VK_MENU, 0, kAlt), Event(true, vk, static_cast<wchar_t>(letter), kAlt),
                       Event(false, vk, static_cast<wchar_t>(letter), kAlt),
                       Event(false, VK_MENU, static_cast<wchar_t>(letter))}),
              once);
  }
}

TEST(TerminalWin32KeysTest, CtrlWithPunctuationYieldsTheControlCodes) {
  // The console's characters are what it reports for these keys; the codes come from
  // the key under the keyboard layout, not from them.
  ASSERT_EQ(LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))), 0x0409) << "these cases assume the US layout";
  struct Case {
    const char* name;
    KEY_EVENT_RECORD key;
    KeyCodes codes;
  };
  constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
  // Codes 27 to 31 carry on from the letters' 1 to 26. The character beside the key must not sway
  // the result: the 6 key gives 30 whether the console reports 0 or 0x1E, and Ctrl+1 gives nothing
  // even when a '1' comes with it. AltGr also has Ctrl in its state, yet must type its character,
  // here the division sign, 0xF6 in code page 437.
  const Case cases[] = {
      {"Ctrl+[", Event(true, VK_OEM_4, L'\x1B', kCtrl), Codes({27})},
      {"Ctrl+\\", Event(true, VK_OEM_5, L'\x1C', kCtrl), Codes({28})},
      {"Ctrl+]", Event(true, VK_OEM_6, L'\x1D', kCtrl), Codes({29})},
      {"Ctrl+6", Event(true, '6', 0, kCtrl), Codes({30})},
      {"Ctrl+^", Event(true, '6', L'\x1E', kCtrl | SHIFT_PRESSED), Codes({30})},
      {"Ctrl+-", Event(true, VK_OEM_MINUS, 0, kCtrl), Codes({31})},
      {"Ctrl+_", Event(true, VK_OEM_MINUS, L'\x1F', kCtrl | SHIFT_PRESSED), Codes({31})},
      {"Ctrl+2", Event(true, '2', 0, kCtrl), Codes({0, 3})},
      {"Ctrl+@", Event(true, '2', 0, kCtrl | SHIFT_PRESSED), Codes({0, 3})},
      {"Ctrl+Space", Event(true, VK_SPACE, L' ', kCtrl), Codes({0, 3})},
      {"Right Ctrl+[", Event(true, VK_OEM_4, L'\x1B', RIGHT_CTRL_PRESSED), Codes({27})},
      {"Ctrl+1", Event(true, '1', 0, kCtrl), Codes({})},
      {"Ctrl+1 with the 1 it typed", Event(true, '1', L'1', kCtrl, 0x02), Codes({})},
      {"Ctrl+Shift+1 with the ! it typed", Event(true, '1', L'!', kCtrl | SHIFT_PRESSED, 0x02), Codes({})},
      {"Ctrl+=", Event(true, VK_OEM_PLUS, 0, kCtrl), Codes({})},
      {"[", Event(true, VK_OEM_4, L'['), Codes({'['})},
      {"Space", Event(true, VK_SPACE, L' '), Codes({' '})},
      {"Shift+2 types @", Event(true, '2', L'@', SHIFT_PRESSED), Codes({'@'})},
      {"AltGr+[ types what the layout puts there", Event(true, VK_OEM_4, L'\u00F7', kAltGr), Codes({0xF6})},
  };
  for (const Case& c : cases) {
    const KeyCodes got = Read(c.key);
    EXPECT_EQ(got, c.codes) << c.name << ": " << Describe(got);
  }
}

TEST(TerminalWin32KeysTest, AnAltKeypadEntryCountsOnceOnAltsRelease) {
  // One keypad key pressed and released. The character is 0, as the digits type nothing themselves
  // while Alt is held.
  const auto pad = [](WORD vk, DWORD state = kAlt) {
    return std::vector<KEY_EVENT_RECORD>{Event(true, vk, 0, state), Event(false, vk, 0, state)};
  };
  const auto join = [](std::initializer_list<std::vector<KEY_EVENT_RECORD>> parts) {
    std::vector<KEY_EVENT_RECORD> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<KEY_EVENT_RECORD> altDown = {Event(true, VK_MENU, 0, kAlt)};
  // The release of Alt carries the finished character, and its state no longer has Alt in it.
  const auto altUp = [](wchar_t character) { return std::vector<KEY_EVENT_RECORD>{Event(false, VK_MENU, character)}; };
  struct Case {
    const char* name;
    std::vector<KEY_EVENT_RECORD> events;
    std::vector<std::uint8_t> codes;
  };
  // The code comes from the character on Alt's release, not from adding up the digits: a single 6
  // followed by a release with 'A' expects 'A'. The digits only decide whether that character
  // counts. An entry must be forgotten once it is delivered or another key breaks it, or the next
  // release of Alt would type its character again.
  const Case cases[] = {
      {"Alt+130, Num Lock on",
       join({altDown, pad(VK_NUMPAD1), pad(VK_NUMPAD3), pad(VK_NUMPAD0), altUp(L'\u00E9')}),
       {0x82}},
      {"Alt+130, Num Lock off", join({altDown, pad(VK_END), pad(VK_NEXT), pad(VK_INSERT), altUp(L'\u00E9')}), {0x82}},
      {"each keypad digit, Num Lock off",
       join({altDown, pad(VK_INSERT), pad(VK_END), pad(VK_DOWN), pad(VK_NEXT), pad(VK_LEFT), pad(VK_CLEAR),
             pad(VK_RIGHT), pad(VK_HOME), pad(VK_UP), pad(VK_PRIOR), altUp(L'A')}),
       {'A'}},
      {"each keypad digit, Num Lock on",
       join({altDown, pad(VK_NUMPAD0), pad(VK_NUMPAD1), pad(VK_NUMPAD2), pad(VK_NUMPAD3), pad(VK_NUMPAD4),
             pad(VK_NUMPAD5), pad(VK_NUMPAD6), pad(VK_NUMPAD7), pad(VK_NUMPAD8), pad(VK_NUMPAD9), altUp(L'B')}),
       {'B'}},
      {"Alt repeating while held",
       join({altDown, pad(VK_NUMPAD6), altDown, altDown, pad(VK_NUMPAD5), altUp(L'A')}),
       {'A'}},
      {"two entries",
       join({altDown, pad(VK_NUMPAD6, kAlt | NUMLOCK_ON), altUp(L'A'), altDown, pad(VK_NUMPAD6), altUp(L'B')}),
       {'A', 'B'}},
      {"an entry, then Alt alone repeating its character",
       join({altDown, pad(VK_NUMPAD6), altUp(L'A'), altDown, altUp(L'A')}),
       {'A'}},
      {"a character beyond code page 437", join({altDown, pad(VK_NUMPAD3), altUp(L'\u0151')}), {'?'}},
      {"an entry that made nothing", join({altDown, pad(VK_NUMPAD0), altUp(0)}), {}},
      {"the cursor block's keys are no entry",
       join({altDown, pad(VK_HOME, kAlt | ENHANCED_KEY), pad(VK_DOWN, kAlt | ENHANCED_KEY), altUp(L'x')}),
       {0, 151, 0, 160}},
      {"nor is the top row's 1", join({altDown, {Event(true, '1', L'1', kAlt, 0x02)}, altUp(L'1')}), {0, 120}},
      {"another key ends it unfinished",
       join({altDown, pad(VK_NUMPAD1), {Event(true, 'X', L'x', kAlt)}, altUp(L'x')}),
       {0, 45}},
      {"keypad digits without Alt type",
       join({{Event(true, VK_NUMPAD1, L'1', NUMLOCK_ON)}, pad(VK_NUMPAD1, NUMLOCK_ON), altDown, altUp(L'1')}),
       {'1'}},
      {"AltGr with the keypad is no entry",
       join({{Event(true, VK_NUMPAD1, L'1', kAltGr | NUMLOCK_ON)}, {Event(false, VK_MENU, L'1', LEFT_CTRL_PRESSED)}}),
       {'1'}},
  };
  // Each case gets a new reader from ReadAll, so an entry left open in one cannot spill into the
  // next.
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.events), c.codes) << c.name;
}

TEST(TerminalWin32KeysTest, ACharacterBeyond16BitsCountsOnce) {
  // The console types it as two presses, a surrogate each; the window's WM_CHAR gives '?' for it once too.
  struct Case {
    const char* name;
    std::vector<KEY_EVENT_RECORD> events;
    std::vector<std::uint8_t> codes;
  };
  // 0xD83D and 0xDE00 are the halves of U+1F600. Together they must give one '?', yet either half
  // alone gives one as well, so the reader has to remember a high half, even across its release.
  // ReadAll joins the codes, so the cases do not fix which of the two presses yields the '?'.
  const Case cases[] = {
      {"a surrogate pair", {Event(true, VK_PACKET, 0xD83D), Event(true, VK_PACKET, 0xDE00)}, {'?'}},
      {"a pair with its releases",
       {Event(true, VK_PACKET, 0xD83D), Event(false, VK_PACKET, 0xD83D), Event(true, VK_PACKET, 0xDE00),
        Event(false, VK_PACKET, 0xDE00), Event(true, 'A', L'a')},
       {'?', 'a'}},
      {"a high half without its pair", {Event(true, VK_PACKET, 0xD83D), Event(true, 'A', L'a')}, {'?', 'a'}},
      {"a lone low half", {Event(true, VK_PACKET, 0xDE00)}, {'?'}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.events), c.codes) << c.name;
}

}  // namespace
