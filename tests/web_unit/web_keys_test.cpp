// The page's keydown events as PC codes: what the program takes, and what it leaves
// to the browser.
#include "platform/backends/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

#include "key_codes.h"

using namespace platform;

namespace {

// The codes ReadKey hands out for the event, as the keyboard layer reads it.
KeyCodes CodesOf(const ScreenEvent& event) {
  return std::visit(
      [](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyDown>) return CodesFor(e);
        if constexpr (std::is_same_v<E, TextInput>) return CodesForText(e.character);
        return KeyCodes::None();
      },
      event);
}

struct Case {
  std::u16string key;
  bool ctrl, alt, altGraph;
  KeyCodes codes;  // none: the key is left to the browser
};

TEST(WebKeysTest, KeysYieldThePcCodesAndOnlyKeysWithCodesAreTaken) {
  const Case cases[] = {
      // Characters, shifted as typed, in code page 437.
      {u"a", false, false, false, Codes({'a'})},
      {u"A", false, false, false, Codes({'A'})},
      {u"7", false, false, false, Codes({'7'})},
      {u" ", false, false, false, Codes({' '})},
      {u"\u00E9", false, false, false, Codes({0x82})},     // é
      {u"\u00DF", false, false, false, Codes({0xE1})},     // ß
      {u"\u0151", false, false, false, Codes({'?'})},      // ő: not in code page 437
      {u"\U0001F600", false, false, false, Codes({'?'})},  // one character in two UTF-16 units
      // Named keys, with or without modifiers.
      {u"Enter", false, false, false, Codes({13})},
      {u"Enter", true, false, false, Codes({13})},
      {u"Escape", false, false, false, Codes({27})},
      {u"Backspace", false, false, false, Codes({8})},
      {u"Tab", false, false, false, Codes({9})},
      {u"F1", false, false, false, Codes({0, 59})},
      {u"F10", false, false, false, Codes({0, 68})},
      {u"F11", false, false, false, Codes({0, 133})},
      {u"F12", false, false, false, Codes({0, 134})},
      {u"F5", false, true, false, Codes({0, 63})},
      {u"Home", false, false, false, Codes({0, 71})},
      {u"ArrowUp", false, false, false, Codes({0, 72})},
      {u"PageUp", false, false, false, Codes({0, 73})},
      {u"ArrowLeft", false, false, false, Codes({0, 75})},
      {u"ArrowRight", false, false, false, Codes({0, 77})},
      {u"End", false, false, false, Codes({0, 79})},
      {u"ArrowDown", false, false, false, Codes({0, 80})},
      {u"PageDown", false, false, false, Codes({0, 81})},
      {u"Insert", false, false, false, Codes({0, 82})},
      {u"Delete", false, false, false, Codes({0, 83})},
      // Ctrl and Alt as on a PC, Shift or not.
      {u"a", true, false, false, Codes({1})},
      {u"Z", true, false, false, Codes({26})},
      {u"x", false, true, false, Codes({0, 45})},
      {u"X", false, true, false, Codes({0, 45})},
      {u"[", true, false, false, Codes({27})},
      {u"2", true, false, false, Codes({0, 3})},
      {u" ", true, false, false, Codes({0, 3})},
      // No PC code: left to the browser (its own shortcuts keep working).
      {u"1", true, false, false, Codes({})},
      {u"5", false, true, false, Codes({})},
      {u"a", true, true, false, Codes({})},
      {u"\u00E9", true, false, false, Codes({})},
      // AltGr, reported with Ctrl and Alt on some systems, types its character.
      {u"@", true, true, true, Codes({'@'})},
      {u"\u20AC", false, false, true, Codes({'?'})},  // €
      // Modifiers alone, dead keys, keys without a code, malformed names.
      {u"Shift", false, false, false, Codes({})},
      {u"Control", true, false, false, Codes({})},
      {u"Alt", false, true, false, Codes({})},
      {u"AltGraph", false, false, true, Codes({})},
      {u"CapsLock", false, false, false, Codes({})},
      {u"Dead", false, false, false, Codes({})},
      {u"Unidentified", false, false, false, Codes({})},
      {u"Process", false, false, false, Codes({})},
      {u"Clear", false, false, false, Codes({})},
      {u"F13", false, false, false, Codes({})},
      {u"enter", false, false, false, Codes({})},
      {u"", false, false, false, Codes({})},
      {std::u16string(1, u'\xD83D'), false, false, false, Codes({})},  // half of a pair
  };
  for (const Case& c : cases) {
    const std::string name(c.key.begin(), c.key.end());  // for the message only
    SCOPED_TRACE("key '" + name + "' ctrl " + std::to_string(c.ctrl) + " alt " + std::to_string(c.alt) + " altGraph " +
                 std::to_string(c.altGraph));
    const std::optional<ScreenEvent> event = EventFromWebKey(c.key, c.ctrl, c.alt, c.altGraph);
    ASSERT_EQ(event.has_value(), c.codes.count > 0);
    if (event) {
      EXPECT_EQ(CodesOf(*event), c.codes);
    }
  }
}

struct PageCase {
  std::u16string key;
  int modifiers;
  KeyCodes codes;  // none: the key keeps its browser action and counts for nothing
};

TEST(WebKeysTest, TheBrowsersOwnKeysCountForNothingAndEveryOtherAsOnThePc) {
  constexpr int kCtrlShift = kWebCtrl | kWebShift;
  const PageCase cases[] = {
      // Anything with Meta (Cmd on a Mac).
      {u"r", kWebMeta, Codes({})},
      {u"l", kWebMeta, Codes({})},
      {u"-", kWebMeta, Codes({})},
      {u"0", kWebMeta, Codes({})},
      {u"=", kWebMeta, Codes({})},
      {u"x", kWebMeta, Codes({})},
      {u"Enter", kWebMeta | kWebShift, Codes({})},
      {u"F1", kWebMeta, Codes({})},
      // The browser's shortcuts, a letter with Caps Lock as without.
      {u"F5", 0, Codes({})},
      {u"r", kWebCtrl, Codes({})},
      {u"R", kWebCtrl, Codes({})},
      {u"R", kCtrlShift, Codes({})},
      {u"F11", 0, Codes({})},
      {u"F12", 0, Codes({})},
      {u"I", kCtrlShift, Codes({})},
      {u"l", kWebCtrl, Codes({})},
      {u"d", kWebAlt, Codes({})},
      {u"f", kWebCtrl, Codes({})},
      {u"p", kWebCtrl, Codes({})},
      {u"ArrowLeft", kWebAlt, Codes({})},
      {u"ArrowRight", kWebAlt, Codes({})},
      {u"-", kWebCtrl, Codes({})},
      {u"=", kWebCtrl, Codes({})},
      {u"0", kWebCtrl, Codes({})},
      // The same keys otherwise held count as on the PC.
      {u"i", kWebCtrl, Codes({9})},
      {u"L", kCtrlShift, Codes({12})},
      {u"r", 0, Codes({'r'})},
      {u"R", kWebShift, Codes({'R'})},
      {u"D", kWebAlt | kWebShift, Codes({0, 32})},
      {u"-", 0, Codes({'-'})},
      {u"F5", kWebAlt, Codes({0, 63})},
      {u"f", kWebAlt, Codes({0, 33})},
      {u"ArrowLeft", 0, Codes({0, 75})},
      {u"Enter", kWebShift, Codes({13})},
      // AltGr, reported with Ctrl and Alt, types its character.
      {u"d", kWebCtrl | kWebAlt | kWebAltGraph, Codes({'d'})},
      {u"0", kWebCtrl | kWebAltGraph, Codes({'0'})},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE("key '" + std::string(c.key.begin(), c.key.end()) + "' modifiers " + std::to_string(c.modifiers));
    const std::optional<ScreenEvent> event = EventForPage(c.key, c.modifiers);
    ASSERT_EQ(event.has_value(), c.codes.count > 0);
    if (event) {
      EXPECT_EQ(CodesOf(*event), c.codes);
    }
  }
}

}  // namespace
