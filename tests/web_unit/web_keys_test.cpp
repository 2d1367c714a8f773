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
      {u"Enter", true, false, false, Codes({10})},
      {u"Escape", false, false, false, Codes({27})},
      {u"Backspace", false, false, false, Codes({8})},
      {u"Tab", false, false, false, Codes({9})},
      {u"F1", false, false, false, Codes({0, 59})},
      {u"F10", false, false, false, Codes({0, 68})},
      {u"F11", false, false, false, Codes({0, 133})},
      {u"F12", false, false, false, Codes({0, 134})},
      {u"F5", false, true, false, Codes({0, 108})},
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
      {u"5", false, true, false, Codes({0, 124})},  // no place: known by its character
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
    const int modifiers = (c.ctrl ? kWebCtrl : 0) | (c.alt ? kWebAlt : 0) | (c.altGraph ? kWebAltGraph : 0);
    const std::optional<ScreenEvent> event = EventFromWebKey(c.key, u"", modifiers);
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
  std::u16string code = u"";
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
      {u"-", kWebCtrl, Codes({}), u"Minus"},
      {u"=", kWebCtrl, Codes({}), u"Equal"},
      {u"0", kWebCtrl, Codes({}), u"Digit0"},
      {u"d", kWebAlt, Codes({}), u"KeyD"},
      // Ctrl with the other digits has no PC code: it stays the browser's (its tabs).
      {u"1", kWebCtrl, Codes({}), u"Digit1"},
      {u"9", kWebCtrl, Codes({}), u"Digit9"},
      // The same keys otherwise held count as on the PC.
      {u"0", kWebAlt, Codes({0, 129}), u"Digit0"},
      {u"-", kWebAlt, Codes({0, 130}), u"Minus"},
      {u"=", kWebAlt, Codes({0, 131}), u"Equal"},
      {u"2", kWebCtrl, Codes({0, 3}), u"Digit2"},
      {u"i", kWebCtrl, Codes({9})},
      {u"L", kCtrlShift, Codes({12})},
      {u"r", 0, Codes({'r'})},
      {u"R", kWebShift, Codes({'R'})},
      {u"D", kWebAlt | kWebShift, Codes({0, 32})},
      {u"-", 0, Codes({'-'})},
      {u"F5", kWebAlt, Codes({0, 108})},
      {u"f", kWebAlt, Codes({0, 33})},
      {u"ArrowLeft", 0, Codes({0, 75})},
      {u"Enter", kWebShift, Codes({13})},
      // AltGr, reported with Ctrl and Alt, types its character.
      {u"d", kWebCtrl | kWebAlt | kWebAltGraph, Codes({'d'})},
      {u"0", kWebCtrl | kWebAltGraph, Codes({'0'})},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE("key '" + std::string(c.key.begin(), c.key.end()) + "' modifiers " + std::to_string(c.modifiers));
    const std::optional<ScreenEvent> event = EventForPage(c.key, c.code, c.modifiers);
    ASSERT_EQ(event.has_value(), c.codes.count > 0);
    if (event) {
      EXPECT_EQ(CodesOf(*event), c.codes);
    }
  }
}

TEST(WebKeysTest, NamedKeysYieldTheirCodesWithShiftCtrlAndAlt) {
  constexpr int kAltGr = kWebCtrl | kWebAlt | kWebAltGraph;  // as Windows reports it
  const PageCase cases[] = {
      {u"Tab", kWebShift, Codes({0, 15})},
      {u"Tab", kWebCtrl, Codes({0, 148})},
      {u"Tab", kWebAlt | kWebShift, Codes({0, 165})},
      {u"Enter", kWebAlt, Codes({0, 28})},
      {u"Enter", kWebCtrl, Codes({10})},
      {u"Escape", kWebAlt, Codes({0, 1})},
      {u"Backspace", kWebCtrl, Codes({127})},
      {u"Backspace", kWebAlt, Codes({0, 14})},
      {u"F1", kWebShift, Codes({0, 84})},
      {u"F1", kWebCtrl, Codes({0, 94})},
      {u"F1", kWebCtrl | kWebShift, Codes({0, 94})},
      {u"F1", kWebAlt, Codes({0, 104})},
      {u"F10", kWebShift, Codes({0, 93})},
      {u"F11", kWebShift, Codes({0, 135})},
      {u"F12", kWebCtrl, Codes({0, 138})},
      {u"F12", kWebAlt, Codes({0, 140})},
      {u"Home", kWebCtrl, Codes({0, 119})},
      {u"ArrowLeft", kWebCtrl, Codes({0, 115})},
      {u"ArrowRight", kWebCtrl, Codes({0, 116})},
      {u"PageDown", kWebCtrl, Codes({0, 118})},
      {u"Delete", kWebAlt, Codes({0, 163})},
      {u"ArrowUp", kWebShift, Codes({0, 72})},
      // AltGr is the right Alt key, reported on its own or with Ctrl and Alt.
      {u"F1", kWebAltGraph, Codes({0, 104})},
      {u"Enter", kAltGr, Codes({0, 28})},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE("key '" + std::string(c.key.begin(), c.key.end()) + "' modifiers " + std::to_string(c.modifiers));
    const std::optional<ScreenEvent> event = EventForPage(c.key, c.key, c.modifiers);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(CodesOf(*event), c.codes);
  }
}

TEST(WebKeysTest, AltWithADigitOrPunctuationKeyYieldsThePcCodesOfItsPlace) {
  struct Place {
    std::u16string code;
    char16_t us;
    std::uint8_t alt;
  };
  // clang-format off
  const Place places[] = {
      {u"Digit1", u'1', 120}, {u"Digit2", u'2', 121},       {u"Digit3", u'3', 122},     {u"Digit4", u'4', 123},
      {u"Digit5", u'5', 124}, {u"Digit6", u'6', 125},       {u"Digit7", u'7', 126},     {u"Digit8", u'8', 127},
      {u"Digit9", u'9', 128}, {u"Digit0", u'0', 129},       {u"Minus", u'-', 130},      {u"Equal", u'=', 131},
      {u"BracketLeft", u'[', 26}, {u"BracketRight", u']', 27}, {u"Semicolon", u';', 39}, {u"Quote", u'\'', 40},
      {u"Backquote", u'`', 41}, {u"Backslash", u'\\', 43}, {u"Comma", u',', 51},      {u"Period", u'.', 52},
      {u"Slash", u'/', 53},
  };
  // clang-format on
  for (const Place& p : places) {
    SCOPED_TRACE(std::string(p.code.begin(), p.code.end()));
    const KeyCodes want = Codes({0, p.alt});
    const std::u16string us(1, p.us);
    for (const int held : {int{kWebAlt}, kWebAlt | kWebShift}) {
      const std::optional<ScreenEvent> event = EventForPage(us, p.code, held);
      ASSERT_TRUE(event.has_value()) << "modifiers " << held;
      EXPECT_EQ(CodesOf(*event), want) << "modifiers " << held;
    }
    // Plain it types; with AltGr it types what the layout has there.
    ASSERT_TRUE(EventForPage(us, p.code, 0).has_value());
    EXPECT_EQ(CodesOf(*EventForPage(us, p.code, 0)), Codes({static_cast<std::uint8_t>(p.us)}));
    ASSERT_TRUE(EventForPage(u"@", p.code, kWebAltGraph).has_value());
    EXPECT_EQ(CodesOf(*EventForPage(u"@", p.code, kWebAltGraph)), Codes({'@'}));
  }
  const PageCase cases[] = {
      // Shifted, on other layouts, and on a Mac, whose Option types a character.
      {u"!", kWebAlt | kWebShift, Codes({0, 120}), u"Digit1"},
      {u"&", kWebAlt, Codes({0, 120}), u"Digit1"},       // French
      {u"\u00E9", kWebAlt, Codes({0, 121}), u"Digit2"},  // French
      {u"\u00DF", kWebAlt, Codes({0, 130}), u"Minus"},   // German
      {u"\u00A1", kWebAlt, Codes({0, 120}), u"Digit1"},  // Mac
      {u"Dead", kWebAlt, Codes({}), u"BracketLeft"},     // a dead key types nothing
      // Keys without an Alt code of their own.
      {u"1", kWebAlt, Codes({}), u"Numpad1"},
      {u"<", kWebAlt, Codes({}), u"IntlBackslash"},
      {u"\u00DF", kWebAlt, Codes({}), u"KeyS"},  // Mac
      {u" ", kWebAlt, Codes({}), u"Space"},
      {u"1", kWebCtrl | kWebAlt, Codes({}), u"Digit1"},
      // Letters by what the layout has on them.
      {u"a", kWebAlt, Codes({0, 30}), u"KeyQ"},              // French
      {u"Z", kWebAlt | kWebShift, Codes({0, 44}), u"KeyY"},  // German
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE("code " + std::string(c.code.begin(), c.code.end()) + " modifiers " + std::to_string(c.modifiers));
    const std::optional<ScreenEvent> event = EventForPage(c.key, c.code, c.modifiers);
    ASSERT_EQ(event.has_value(), c.codes.count > 0);
    if (event) {
      EXPECT_EQ(CodesOf(*event), c.codes);
    }
  }
}

}  // namespace
