#include "platform/backends/web/web_keys.h"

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

// The one character `key` is, or 0 when it is a name (or empty).
char32_t OneCharacter(std::u16string_view key) {
  if (key.size() == 1 && (key[0] < 0xD800 || key[0] > 0xDFFF)) return key[0];
  if (key.size() == 2 && key[0] >= 0xD800 && key[0] <= 0xDBFF && key[1] >= 0xDC00 && key[1] <= 0xDFFF)
    return 0x10000 + ((static_cast<char32_t>(key[0]) - 0xD800) << 10) + (key[1] - 0xDC00);
  return 0;
}

}  // namespace

std::optional<ScreenEvent> EventFromWebKey(std::u16string_view key, bool ctrl, bool alt, bool altGraph) {
  if (altGraph) ctrl = alt = false;  // what it typed is the character, as without modifiers
  for (const NamedKey& named : kNamed)
    if (key == named.name) return KeyDown{named.key, 0, ctrl, alt};
  const char32_t character = OneCharacter(key);
  if (character == 0) return std::nullopt;
  KeyDown down;
  // Shift or Caps Lock may have made the letter a capital; its key is the small one.
  const bool capital = character >= U'A' && character <= U'Z';
  down.key = capital || (character >= U'a' && character <= U'z') ? Key::Letter : Key::Character;
  down.character = capital ? character - U'A' + U'a' : character;
  down.ctrl = ctrl;
  down.alt = alt;
  if (CodesFor(down).count > 0) return down;
  // With Ctrl or Alt and no code of its own the key types nothing here, as on a PC:
  // the browser keeps its shortcut.
  if (ctrl || alt || CodesForText(character).count == 0) return std::nullopt;
  return TextInput{character};
}

}  // namespace platform
