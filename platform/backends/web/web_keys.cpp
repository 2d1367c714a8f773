#include "platform/backends/web/web_keys.h"

#include <vector>

#include "platform/utf16.h"

namespace platform {
namespace {

struct NamedKey {
  std::u16string_view name;
  Key key;
};
constexpr NamedKey kNamed[] = {
    {u"Enter", Key::Enter},   {u"Escape", Key::Escape},  {u"Backspace", Key::Backspace},
    {u"Tab", Key::Tab},       {u"F1", Key::F1},          {u"F2", Key::F2},
    {u"F3", Key::F3},         {u"F4", Key::F4},          {u"F5", Key::F5},
    {u"F6", Key::F6},         {u"F7", Key::F7},          {u"F8", Key::F8},
    {u"F9", Key::F9},         {u"F10", Key::F10},        {u"F11", Key::F11},
    {u"F12", Key::F12},       {u"Home", Key::Home},      {u"ArrowUp", Key::Up},
    {u"PageUp", Key::PageUp}, {u"ArrowLeft", Key::Left}, {u"ArrowRight", Key::Right},
    {u"End", Key::End},       {u"ArrowDown", Key::Down}, {u"PageDown", Key::PageDown},
    {u"Insert", Key::Insert}, {u"Delete", Key::Delete},
};

// The one character `key` is, or 0 when it is a name, empty or a broken surrogate.
char32_t OneCharacter(std::u16string_view key) {
  std::vector<char32_t> characters;
  Utf16Joiner joiner;
  for (const char16_t unit : key) joiner.Feed(unit, characters);
  joiner.Finish(characters);
  // A lone surrogate reads as U+FFFD, which then is no key of the page's.
  if (characters.size() != 1 || (characters[0] == 0xFFFD && key != u"\uFFFD")) return 0;
  return characters[0];
}

// A digit or punctuation key's place (KeyboardEvent.code) as its PC scan code.
unsigned ScanCodeAt(std::u16string_view code) {
  struct Place {
    std::u16string_view code;
    unsigned scan;
  };
  // clang-format off
  constexpr Place kPlaces[] = {
      {u"Digit1", 0x02},      {u"Digit2", 0x03},       {u"Digit3", 0x04},    {u"Digit4", 0x05},
      {u"Digit5", 0x06},      {u"Digit6", 0x07},       {u"Digit7", 0x08},    {u"Digit8", 0x09},
      {u"Digit9", 0x0A},      {u"Digit0", 0x0B},       {u"Minus", 0x0C},     {u"Equal", 0x0D},
      {u"BracketLeft", 0x1A}, {u"BracketRight", 0x1B}, {u"Semicolon", 0x27}, {u"Quote", 0x28},
      {u"Backquote", 0x29},   {u"Backslash", 0x2B},    {u"Comma", 0x33},     {u"Period", 0x34},
      {u"Slash", 0x35},
  };
  // clang-format on
  for (const Place& place : kPlaces)
    if (place.code == code) return place.scan;
  return 0;
}

// The browser's shortcuts, a letter as its small one: Shift is among the modifiers,
// and Caps Lock makes no difference.
struct Shortcut {
  std::u16string_view key;
  int modifiers;
};
// clang-format off
constexpr Shortcut kBrowserShortcuts[] = {
    {u"F5", 0}, {u"r", kWebCtrl}, {u"r", kWebCtrl | kWebShift},  // reload
    {u"F11", 0},                                                 // full screen
    {u"F12", 0}, {u"i", kWebCtrl | kWebShift},                   // developer tools
    {u"l", kWebCtrl}, {u"d", kWebAlt},                           // the address bar
    {u"f", kWebCtrl}, {u"p", kWebCtrl},                          // find, print
    {u"ArrowLeft", kWebAlt}, {u"ArrowRight", kWebAlt},           // back, forward
    {u"-", kWebCtrl}, {u"=", kWebCtrl}, {u"0", kWebCtrl},        // zoom
};
// clang-format on

bool IsBrowserShortcut(std::u16string_view key, int modifiers) {
  if ((modifiers & kWebMeta) != 0) return true;
  // AltGr, reported with Ctrl and Alt on some systems, types a character.
  if ((modifiers & kWebAltGraph) != 0) return false;
  const int held = modifiers & (kWebCtrl | kWebAlt | kWebShift);
  for (const Shortcut& s : kBrowserShortcuts)
    if (s.modifiers == held &&
        (key == s.key || (key.size() == 1 && s.key.size() == 1 && SmallLetter(key[0]) == s.key[0])))
      return true;
  return false;
}

}  // namespace

std::optional<ScreenEvent> EventForPage(std::u16string_view key, std::u16string_view code, int modifiers) {
  if (IsBrowserShortcut(key, modifiers)) return std::nullopt;
  return EventFromWebKey(key, code, modifiers);
}

std::optional<ScreenEvent> EventFromWebKey(std::u16string_view key, std::u16string_view code, int modifiers) {
  // With AltGr what it typed is the character, as without modifiers.
  const bool altGraph = (modifiers & kWebAltGraph) != 0;
  const bool ctrl = !altGraph && (modifiers & kWebCtrl) != 0;
  const bool alt = !altGraph && (modifiers & kWebAlt) != 0;
  const bool shift = (modifiers & kWebShift) != 0;
  // AltGr is the right Alt key: a named key has its Alt codes with it.
  for (const NamedKey& named : kNamed)
    if (key == named.name) return KeyDown{named.key, 0, ctrl, alt || altGraph, shift};
  const char32_t character = OneCharacter(key);
  if (character == 0) return std::nullopt;
  // Shift or Caps Lock may have made the letter a capital; its key is the small one.
  const char32_t small = SmallLetter(character);
  const bool letter = small >= U'a' && small <= U'z';
  // With Alt alone any other key is known by its place, whatever the layout types there.
  const char32_t own = !letter && alt && !ctrl && !code.empty() ? UsCharacterAtScanCode(ScanCodeAt(code)) : small;
  const KeyDown down{letter ? Key::Letter : Key::Character, own, ctrl, alt, shift};
  if (CodesFor(down).count > 0) return down;
  // With Ctrl or Alt and no code of its own the key types nothing here, as on a PC:
  // the browser keeps its shortcut.
  if (ctrl || alt || CodesForText(character).count == 0) return std::nullopt;
  return TextInput{character};
}

}  // namespace platform
