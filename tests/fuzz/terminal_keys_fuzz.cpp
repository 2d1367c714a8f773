// Fuzz target for the terminal's key decoder: whatever bytes a terminal (or a user
// pasting garbage) sends, it must not crash, must hand out only well-formed keys, and
// must read the next key cleanly once the input has fallen silent.
//
// Input: one byte of flags, then the bytes typed. Flag 1: the terminal speaks UTF-8.
// Flag 2: silence (a Flush) after every byte, as when keys come one by one. Flag 4
// (without flag 1): a single-byte character set, with gaps in its table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/backends/posix/terminal_posix_keys.h"
#include "platform/keys.h"

namespace {

using platform::Key;
using platform::KeyCodes;

constexpr std::uint8_t kUtf8 = 1;
constexpr std::uint8_t kSilenceAfterEachByte = 2;
constexpr std::uint8_t kSingleByte = 4;
constexpr std::size_t kTableGap = 7;  // every seventh byte has no character

platform::KeyCharset CharsetFor(bool utf8, bool singleByte) {
  platform::KeyCharset charset;
  if (utf8) {
    charset.kind = platform::KeyCharset::Kind::Utf8;
  } else if (singleByte) {
    charset.kind = platform::KeyCharset::Kind::SingleByte;
    for (std::size_t i = 0; i < charset.high.size(); ++i)
      charset.high[i] = i % kTableGap == 0 ? 0 : static_cast<std::uint8_t>(0x80 + i);
  }
  return charset;
}

void Require(bool holds, const char* broken) {
  if (holds) return;
  std::fprintf(stderr, "terminal key decoder: %s\n", broken);
  std::abort();
}

// Every scan code a key gives in a window: the named keys with each set of modifiers,
// the letters and the other characters with Ctrl or Alt.
std::array<bool, 256> WindowScanCodes() {
  std::array<bool, 256> scans{};
  const auto add = [&](const platform::KeyDown& down) {
    const KeyCodes codes = platform::CodesFor(down);
    if (codes.count == 2) scans[codes.code[1]] = true;
  };
  for (int held = 0; held < 8; ++held) {
    const bool ctrl = (held & 1) != 0;
    const bool alt = (held & 2) != 0;
    const bool shift = (held & 4) != 0;
    for (Key key = Key::Enter; key <= Key::Delete; key = static_cast<Key>(static_cast<int>(key) + 1))
      add({key, 0, ctrl, alt, shift});
    for (char32_t c = U' '; c < 0x7F; ++c)
      add({platform::SmallLetter(c) >= U'a' && platform::SmallLetter(c) <= U'z' ? Key::Letter : Key::Character,
           platform::SmallLetter(c), ctrl, alt, shift});
  }
  return scans;
}

bool IsScanCode(std::uint8_t code) {
  static const std::array<bool, 256> scans = WindowScanCodes();
  return scans[code];
}

// One code that is not 0 (ReadKey would then wait for a scan code that never comes),
// or a 0 and a scan code that some key gives in a window.
void RequireWellFormed(const std::vector<KeyCodes>& keys) {
  for (const KeyCodes& key : keys) {
    Require(key.count == 1 || key.count == 2, "a key with no codes or more than two");
    if (key.count == 1) Require(key.code[0] != 0, "a lone 0, which promises a scan code");
    if (key.count == 2) Require(key.code[0] == 0 && IsScanCode(key.code[1]), "two codes that no key gives in a window");
  }
}

// After silence the decoder holds nothing, and each of these comes out as itself.
struct Probe {
  std::string_view typed;
  KeyCodes expected;
  bool utf8Only;
};
constexpr std::array<Probe, 6> kProbes{{
    {"x", KeyCodes::One('x'), false},
    {"\r", KeyCodes::One(13), false},
    {"\x1b[A", KeyCodes::Extended(72), false},  // Up
    {"\x1bOP", KeyCodes::Extended(59), false},  // F1
    {"\x1b", KeyCodes::One(27), false},         // a lone Escape, after silence
    {"\xc3\xa1", KeyCodes::One(0xA0), true},    // á in code page 437
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & kUtf8) != 0;
  const bool silenceEachByte = (data[0] & kSilenceAfterEachByte) != 0;
  platform::TerminalKeyDecoder decoder(CharsetFor(utf8, (data[0] & kSingleByte) != 0));
  std::vector<KeyCodes> keys;
  for (std::size_t i = 1; i < size; ++i) {
    decoder.Feed(data[i], keys);
    if (silenceEachByte) {
      decoder.Flush(keys);
      Require(!decoder.Pending(), "bytes still held after silence");
    }
  }
  decoder.Flush(keys);
  Require(!decoder.Pending(), "bytes still held after silence");
  RequireWellFormed(keys);
  // Each key stands for at least one byte: nothing is invented.
  Require(keys.size() <= size - 1, "more keys than bytes");

  for (const Probe& probe : kProbes) {
    if (probe.utf8Only && !utf8) continue;
    std::vector<KeyCodes> next;
    for (const char c : probe.typed) decoder.Feed(static_cast<std::uint8_t>(c), next);
    decoder.Flush(next);
    Require(next.size() == 1 && next[0] == probe.expected, "a key typed after the input is not read as itself");
    Require(!decoder.Pending(), "bytes still held after a probe");
  }
  return 0;
}
