// The key sequences that common terminals and the text console send, by shape:
//   ESC [ n ~       editing and function keys by number, modifiers as `; m`, or as
//                   the final ^ (Ctrl), @ (Ctrl+Shift), $ (Shift);
//   ESC [ 27;m;c ~  and ESC [ c;m u: character c with modifiers m, where the terminal
//                   reports modifiers for every key;
//   ESC [ 1;m X, ESC O m X   cursor keys, F1..F4 and the application keypad by letter;
//   ESC [ [ X       the text console's F1..F5.
// The text console and some terminals send Shift+F3..F10 as F13..F20, numbered 25..34;
// their Shift+F1 and F2 are F11 and F12, which they cannot tell apart.
#include "platform/backends/posix/terminal_posix_sequences.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <string>
#include <variant>

#include "platform/key_press.h"

namespace platform {
namespace {

// Parameters beyond any key's number and character; clamping keeps huge ones from wrapping.
constexpr int kMaxParameter = 0x110000;
constexpr int kEscape = 0x1B;
constexpr int kDel = 0x7F;
constexpr int kModifyOtherKeys = 27;
constexpr int kStInsert = 4;  // st's Insert: ESC [ 4 h
constexpr char32_t kLastUnicode = 0x10FFFF;

enum class Form : std::uint8_t { Numbered, Csi, Ss3, Console };
struct Sequence {
  Form form;
  int code;
  Key key;
  Modifiers implied{};
};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
using enum Form;
// Lower case arrows are rxvt's Shift (after ESC [) and Ctrl (after ESC O) ones.
// clang-format off
constexpr Sequence kSequences[] = {
    {Numbered, 1, Key::Home},    {Numbered, 2, Key::Insert},   {Numbered, 3, Key::Delete},     {Numbered, 4, Key::End},
    {Numbered, 5, Key::PageUp},  {Numbered, 6, Key::PageDown}, {Numbered, 7, Key::Home},       {Numbered, 8, Key::End},
    {Numbered, 11, Key::F1},     {Numbered, 12, Key::F2},      {Numbered, 13, Key::F3},        {Numbered, 14, Key::F4},
    {Numbered, 15, Key::F5},     {Numbered, 17, Key::F6},      {Numbered, 18, Key::F7},        {Numbered, 19, Key::F8},
    {Numbered, 20, Key::F9},     {Numbered, 21, Key::F10},     {Numbered, 23, Key::F11},       {Numbered, 24, Key::F12},
    {Numbered, 25, Key::F3, kShift}, {Numbered, 26, Key::F4, kShift}, {Numbered, 28, Key::F5, kShift},
    {Numbered, 29, Key::F6, kShift}, {Numbered, 31, Key::F7, kShift}, {Numbered, 32, Key::F8, kShift},
    {Numbered, 33, Key::F9, kShift}, {Numbered, 34, Key::F10, kShift},
    {Csi, 'A', Key::Up},         {Csi, 'B', Key::Down},        {Csi, 'C', Key::Right},         {Csi, 'D', Key::Left},
    {Csi, 'H', Key::Home},       {Csi, 'F', Key::End},         {Csi, 'Z', Key::Tab, kShift},
    {Csi, 'a', Key::Up, kShift}, {Csi, 'b', Key::Down, kShift}, {Csi, 'c', Key::Right, kShift}, {Csi, 'd', Key::Left, kShift},
    {Csi, 'P', Key::F1},         {Csi, 'Q', Key::F2},          {Csi, 'R', Key::F3},            {Csi, 'S', Key::F4},
    {Ss3, 'A', Key::Up},         {Ss3, 'B', Key::Down},        {Ss3, 'C', Key::Right},         {Ss3, 'D', Key::Left},
    {Ss3, 'H', Key::Home},       {Ss3, 'F', Key::End},
    {Ss3, 'a', Key::Up, kCtrl},  {Ss3, 'b', Key::Down, kCtrl}, {Ss3, 'c', Key::Right, kCtrl},  {Ss3, 'd', Key::Left, kCtrl},
    {Ss3, 'P', Key::F1},         {Ss3, 'Q', Key::F2},          {Ss3, 'R', Key::F3},            {Ss3, 'S', Key::F4},
    {Console, 'A', Key::F1},     {Console, 'B', Key::F2},      {Console, 'C', Key::F3},        {Console, 'D', Key::F4},
    {Console, 'E', Key::F5},
};
// The application keypad, ESC O and a letter: what its keys type.
constexpr std::array<std::pair<std::uint8_t, char>, 18> kKeypad{{
    {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
    {'p', '0'},  {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
}};
// clang-format on

Modifiers operator|(Modifiers a, Modifiers b) {
  return {.ctrl = a.ctrl || b.ctrl, .alt = a.alt || b.alt, .shift = a.shift || b.shift};
}

KeyCodes Codes(Key key, Modifiers held) { return CodesFor({key, 0, held.ctrl, held.alt, held.shift}); }

const Sequence* Find(Form form, int code) {
  const auto* found =
      std::ranges::find_if(kSequences, [&](const Sequence& s) { return s.form == form && s.code == code; });
  return found == std::end(kSequences) ? nullptr : found;
}

// Between the introducer and the final byte: up to three parameters, each its first
// subparameter (what follows ':' is the event's kind, not the key's).
struct Parameters {
  std::array<int, 3> value{-1, -1, -1};  // -1: not given
  int count = 0;
  bool report = false;  // a private marker or an intermediate: not a key
};

Parameters Parse(std::span<const std::uint8_t> bytes) {
  Parameters p;
  bool sub = false;
  for (const std::uint8_t b : bytes) {
    if (b <= 0x2F || b >= '<') {
      p.report = true;
    } else if (b == ';') {
      sub = false;
      p.count = std::max(p.count, 1) + 1;
    } else if (b == ':') {
      sub = true;
      p.count = std::max(p.count, 1);
    } else if (!sub) {
      p.count = std::max(p.count, 1);
      if (p.count <= static_cast<int>(p.value.size())) {
        int& v = p.value[static_cast<std::size_t>(p.count - 1)];
        v = std::min(kMaxParameter, std::max(v, 0) * 10 + (b - '0'));
      }
    }
  }
  return p;
}

KeyCodes Keypad(std::uint8_t final, Modifiers held) {
  const auto* found = std::ranges::find_if(kKeypad, [&](const auto& k) { return k.first == final; });
  return found == kKeypad.end() ? KeyCodes::None() : CharacterKeyCodes(static_cast<char32_t>(found->second), held);
}

}  // namespace

Modifiers ModifierParameter(int parameter) {
  if (parameter <= 1) return {};
  const unsigned bits = static_cast<unsigned>(parameter - 1);
  constexpr unsigned kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kMetaBit = 8;
  return {.ctrl = (bits & kCtrlBit) != 0, .alt = (bits & (kAltBit | kMetaBit)) != 0, .shift = (bits & kShiftBit) != 0};
}

KeyCodes CharacterKeyCodes(char32_t character, Modifiers held) {
  KeyDown down{Key::Character, character, held.ctrl, held.alt, held.shift};
  std::u32string text(1, character);
  switch (character) {
    case '\r': down.key = Key::Enter; break;
    case '\t': down.key = Key::Tab; break;
    case '\b':
    case kDel: down.key = Key::Backspace; break;
    case kEscape: down.key = Key::Escape; break;
    default:
      // Kitty's keys beyond characters are numbered in the private use area.
      if (character < 0x20 || character > kLastUnicode || (character >= 0xD800 && character < 0xF900))
        return KeyCodes::None();
      if (SmallLetter(character) >= U'a' && SmallLetter(character) <= U'z') {
        down = {Key::Letter, SmallLetter(character), held.ctrl, held.alt, held.shift};
        if (held.shift) text[0] = down.character - U'a' + U'A';
      }
  }
  if (down.key != Key::Character && down.key != Key::Letter) text.clear();
  std::deque<ScreenEvent> events;
  QueueKeyPress(down, text, events);
  // A key that yields nothing still comes as an event, before its text.
  for (const ScreenEvent& event : events) {
    const KeyCodes codes = std::holds_alternative<KeyDown>(event) ? CodesFor(std::get<KeyDown>(event))
                           : std::holds_alternative<TextInput>(event)
                               ? CodesForText(std::get<TextInput>(event).character)
                               : KeyCodes::None();
    if (codes.count > 0) return codes;
  }
  return KeyCodes::None();
}

KeyCodes SequenceKeyCodes(std::span<const std::uint8_t> sequence, bool alt) {
  if (sequence.size() < 3) return KeyCodes::None();
  const bool csi = sequence[1] == '[';
  const bool console = csi && sequence.size() > 3 && sequence[2] == '[';
  const std::uint8_t final = sequence.back();
  const Parameters p = Parse(sequence.subspan(console ? 3 : 2, sequence.size() - (console ? 4 : 3)));
  if (p.report) return KeyCodes::None();
  const Modifiers prefix{.alt = alt};
  if (console) {
    const Sequence* found = p.count == 0 ? Find(Console, final) : nullptr;
    return found != nullptr ? Codes(found->key, prefix) : KeyCodes::None();
  }
  const int first = p.value[0];
  if (csi && (final == '~' || final == '^' || final == '@' || final == '$')) {
    Modifiers held = prefix | ModifierParameter(p.value[1]);
    if (final == '^' || final == '@') held.ctrl = true;
    if (final == '@' || final == '$') held.shift = true;
    if (first == kModifyOtherKeys && final == '~' && p.count >= 3 && p.value[2] >= 0)
      return CharacterKeyCodes(static_cast<char32_t>(p.value[2]), held);
    const Sequence* found = Find(Numbered, first);
    return found != nullptr ? Codes(found->key, held | found->implied) : KeyCodes::None();
  }
  if (csi && final == 'u')
    return first >= 0 ? CharacterKeyCodes(static_cast<char32_t>(first), prefix | ModifierParameter(p.value[1]))
                      : KeyCodes::None();
  // With one parameter it is the modifier (ESC O 5 Q), with more the second is.
  const Modifiers held = prefix | ModifierParameter(p.count >= 2 ? p.value[1] : first);
  if (csi && final == 'h') return p.count == 1 && first == kStInsert ? Codes(Key::Insert, prefix) : KeyCodes::None();
  if (csi && final == 'P' && p.count == 0) return Codes(Key::Delete, prefix);  // st's Delete
  if (!csi)
    if (const KeyCodes keypad = Keypad(final, held); keypad.count > 0) return keypad;
  const Sequence* found = Find(csi ? Csi : Ss3, final);
  return found != nullptr ? Codes(found->key, held | found->implied) : KeyCodes::None();
}

}  // namespace platform
