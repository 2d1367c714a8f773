// The terminal's key bytes as ReadKey codes; terminal_posix_sequences says what each
// sequence means.
//
// What does not fit: a complete sequence (one ended by its final byte) that names no
// key we know is a key we cannot represent or a terminal report, and is dropped
// whole. A sequence interrupted by a byte that cannot belong to it, or cut short by
// silence, was most likely typed by hand, so its bytes come out as the keys they are
// and the interrupting byte is read afresh. A sequence longer than any key's is
// dropped whole either way. So nothing waits forever and no later key is eaten.
//
// A terminal sends Alt with a key as ESC and that key in one write, so ESC followed at
// once by a key with an Alt code is that Alt key (ESC x, ESC 1, ESC CR), and ESC ESC
// and a sequence is Alt with the sequence's key; ESC [ and ESC O are also where
// sequences begin, and are Alt+[ and Alt+O only once they cannot go on as one.
#include "platform/backends/posix/terminal_posix_keys.h"

#include <span>

#include "platform/backends/posix/terminal_posix_sequences.h"

namespace platform {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kSs3 = 'O';

// Control sequence bytes run from the intermediates at 0x20 to the finals, 0x40..0x7E.
constexpr std::uint8_t kFirstIntermediate = 0x20;
constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;
// rxvt ends shifted editing keys with '$', an intermediate elsewhere.
constexpr std::uint8_t kShiftedFinal = '$';
constexpr Modifiers kAlt{.alt = true};
const KeyCodes kAltEscape = CodesFor({Key::Escape, 0, false, true});

constexpr KeyCodes Replacement() { return KeyCodes::One('?'); }

// A byte outside sequences and multibyte characters.
KeyCodes SingleByteKey(std::uint8_t byte) {
  switch (byte) {
    case 0: return kNulKey;  // Ctrl+2, Ctrl+@, Ctrl+Space
    case '\n':
    case '\r': return KeyCodes::One('\r');
    case kDel:
    case '\b': return KeyCodes::One('\b');
    default: return KeyCodes::One(byte);  // Tab, Ctrl+letter, printable, 8-bit
  }
}

// Alt with the key that sent `byte` (the first byte after an ESC); None for a key
// with no Alt code.
KeyCodes AltKey(std::uint8_t byte) {
  if (byte > kDel) return KeyCodes::None();
  const char32_t character = byte == '\n' ? U'\r' : byte == kDel ? U'\b' : byte;
  return CharacterKeyCodes(character, kAlt);
}

}  // namespace

void TerminalKeyDecoder::Feed(std::uint8_t byte, std::vector<KeyCodes>& out) {
  if (length_ == 0) {
    Ground(byte, out);
    return;
  }
  const bool csi = length_ >= 2 && sequence_[1] == '[';
  // ESC [, ESC O and the text console's ESC [ [ go on.
  const bool opens = (length_ == 1 && (byte == '[' || byte == kSs3)) || (csi && length_ == 2 && byte == '[');
  if (length_ == 1 && !opens) {
    if (byte == kEscape && !altPrefix_) {
      altPrefix_ = true;  // what follows is Alt with its key
      return;
    }
    const KeyCodes alt = altPrefix_ ? KeyCodes::None() : AltKey(byte);
    if (alt.count > 0) {
      length_ = 0;
      out.push_back(alt);
      return;
    }
  }
  if (!opens && (length_ == 1 || byte < kFirstIntermediate || byte > kLastFinal)) {
    // ESC and then another key (fast typing), or a byte no sequence holds: both count.
    GiveBack(out);
    Ground(byte, out);
    return;
  }
  if (length_ < sequence_.size())
    sequence_[length_++] = byte;
  else
    overlong_ = true;
  const bool console = csi && sequence_[2] == '[';
  if (!opens && (byte >= kFirstFinal || (csi && !console && byte == kShiftedFinal))) Finish(out);
}

void TerminalKeyDecoder::Flush(std::vector<KeyCodes>& out) {
  if (utf8_.Pending()) {
    utf8_.Reset();
    out.push_back(Replacement());
  }
  if (length_ > 0) GiveBack(out);
}

void TerminalKeyDecoder::Ground(std::uint8_t byte, std::vector<KeyCodes>& out) {
  if (utf8_.Pending()) {
    const Utf8Decoder::Step step = utf8_.Feed(byte);
    if (step == Utf8Decoder::Step::More) return;
    if (step == Utf8Decoder::Step::Character) {
      out.push_back(CodesForText(utf8_.Character()));
      return;
    }
    // The character broke off: one '?' for it, and this byte starts afresh.
    out.push_back(Replacement());
  }
  if (byte == kEscape) {
    sequence_[0] = byte;
    length_ = 1;
    overlong_ = false;
    altPrefix_ = false;
  } else if (byte > kDel && charset_.kind == KeyCharset::Kind::Utf8) {
    // A leading byte starts a character; anything else above ASCII is none.
    if (utf8_.Feed(byte) != Utf8Decoder::Step::More) out.push_back(Replacement());
  } else if (byte > kDel && charset_.kind == KeyCharset::Kind::SingleByte) {
    const std::uint8_t code = charset_.high[byte - 0x80];
    out.push_back(code == 0 ? Replacement() : KeyCodes::One(code));
  } else {
    out.push_back(SingleByteKey(byte));
  }
}

void TerminalKeyDecoder::Finish(std::vector<KeyCodes>& out) {
  const KeyCodes key =
      overlong_ ? KeyCodes::None() : SequenceKeyCodes(std::span(sequence_.data(), length_), altPrefix_);
  length_ = 0;
  altPrefix_ = false;
  if (key.count > 0) out.push_back(key);
}

void TerminalKeyDecoder::GiveBack(std::vector<KeyCodes>& out) {
  if (!overlong_) {
    if (altPrefix_) out.push_back(length_ == 1 ? kAltEscape : KeyCodes::One(kEscape));
    if (length_ == 1 && !altPrefix_) out.push_back(KeyCodes::One(kEscape));
    if (length_ >= 2) out.push_back(AltKey(sequence_[1]));  // Alt+[ or Alt+O
    for (std::size_t i = 2; i < length_; ++i) out.push_back(KeyCodes::One(sequence_[i]));
  }
  length_ = 0;
  altPrefix_ = false;
}

}  // namespace platform
