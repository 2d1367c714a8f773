// Turns the bytes a terminal sends for key presses into the codes ReadKey hands out:
// characters, control keys, and the escape sequences of cursor and function keys.
// Ours rather than a library's: the Debian ones that know key sequences (ncurses,
// libtermkey) hand out keys of their own kinds, not these codes, and ncurses takes
// over the terminal; the decoding is a table, unit tested and fuzzed (tests/fuzz).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/keys.h"
#include "platform/utf8.h"

namespace platform {

// What the terminal's bytes beyond ASCII are: UTF-8, one character each in a
// single-byte set (its code page 437 codes in `high`, '?' where it has none), or
// bytes to take as they are.
struct KeyCharset {
  enum class Kind : std::uint8_t { Bytes, Utf8, SingleByte };
  Kind kind = Kind::Bytes;
  std::array<std::uint8_t, 128> high{};  // for bytes 0x80..0xFF
};

// How long a lone ESC (or a sequence cut short) waits for the rest before it counts
// as what was typed. Terminals send a key's sequence in one write, far faster.
constexpr std::chrono::milliseconds kEscapeSilence{50};

// Fed one byte at a time; a key comes out as soon as its last byte is in. What could
// still continue (a lone ESC, half a sequence or character) is held until more bytes
// or a Flush, which the reader calls after kEscapeSilence without input.
class TerminalKeyDecoder {
 public:
  explicit TerminalKeyDecoder(bool utf8)
      : TerminalKeyDecoder(KeyCharset{utf8 ? KeyCharset::Kind::Utf8 : KeyCharset::Kind::Bytes}) {}
  explicit TerminalKeyDecoder(const KeyCharset& charset) : charset_(charset) {}

  // Appends the keys `byte` completes.
  void Feed(std::uint8_t byte, std::vector<KeyCodes>& out);
  // True while bytes are held back for what may still continue.
  bool Pending() const { return length_ > 0 || utf8_.Pending(); }
  // Nothing more is coming soon: a lone ESC is the Escape key, ESC ESC Alt+Esc, ESC O
  // Alt+O, a sequence cut short the keys that typed it, half a character '?'.
  void Flush(std::vector<KeyCodes>& out);

 private:
  void Ground(std::uint8_t byte, std::vector<KeyCodes>& out);
  void Finish(std::vector<KeyCodes>& out);
  void GiveBack(std::vector<KeyCodes>& out);

  KeyCharset charset_;
  // The escape sequence so far, from its ESC, kept to give back as typed keys if it
  // is cut short; one longer than any key's (`overlong_`) is dropped whole.
  std::array<std::uint8_t, 16> sequence_{};
  std::size_t length_ = 0;
  bool overlong_ = false;
  bool altPrefix_ = false;  // an ESC came before the sequence's own
  Utf8Decoder utf8_;        // the character so far
};

}  // namespace platform
