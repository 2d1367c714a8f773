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

}  // namespace

std::optional<ScreenEvent> EventFromWebKey(std::u16string_view key, bool ctrl, bool alt, bool altGraph) {
  if (altGraph) ctrl = alt = false;  // what it typed is the character, as without modifiers
  for (const NamedKey& named : kNamed)
    if (key == named.name) return KeyDown{named.key, 0, ctrl, alt};
  const char32_t character = OneCharacter(key);
  if (character == 0) return std::nullopt;
  // Shift or Caps Lock may have made the letter a capital; its key is the small one.
  const char32_t small = SmallLetter(character);
  const KeyDown down{small >= U'a' && small <= U'z' ? Key::Letter : Key::Character, small, ctrl, alt};
  if (CodesFor(down).count > 0) return down;
  // With Ctrl or Alt and no code of its own the key types nothing here, as on a PC:
  // the browser keeps its shortcut.
  if (ctrl || alt || CodesForText(character).count == 0) return std::nullopt;
  return TextInput{character};
}

}  // namespace platform
