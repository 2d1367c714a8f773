// Fuzz target for the terminal's key decoder: whatever bytes a terminal (or a user
// pasting garbage) sends, it must not crash, must hand out only well-formed keys, and
// must read the next key cleanly once the input has fallen silent.
//
// Input: one byte of flags, then the bytes typed. Flag 1: the terminal speaks UTF-8.
// Flag 2: silence (a Flush) after every byte, as when keys come one by one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal_keys.h"

namespace {

using platform::Key;
using platform::KeyCodes;

constexpr std::uint8_t kUtf8 = 1;
constexpr std::uint8_t kSilenceAfterEachByte = 2;

void Require(bool holds, const char* broken) {
  if (holds) return;
  std::fprintf(stderr, "terminal key decoder: %s\n", broken);
  std::abort();
}

bool IsScanCode(std::uint8_t code) {
  for (Key key = Key::F1; key <= Key::Delete; key = static_cast<Key>(static_cast<int>(key) + 1))
    if (platform::ExtendedCodes(key).code[1] == code) return true;
  return false;
}

// One code that is not 0 (ReadKey would then wait for a scan code that never comes),
// or a 0 and the scan code of a function or cursor key.
void RequireWellFormed(const std::vector<KeyCodes>& keys) {
  for (const KeyCodes& key : keys) {
    Require(key.count == 1 || key.count == 2, "a key with no codes or more than two");
    if (key.count == 1) Require(key.code[0] != 0, "a lone 0, which promises a scan code");
    if (key.count == 2) Require(key.code[0] == 0 && IsScanCode(key.code[1]), "two codes that are no extended key");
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
  platform::TerminalKeyDecoder decoder(utf8);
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
