// The terminal's key bytes as ReadKey codes, by the sequences that common terminals
// and the text console send; modifiers are dropped.
//
// What does not fit: a complete sequence (one ended by its final byte) that names no
// key we know is a key we cannot represent or a terminal report, and is dropped
// whole. A sequence interrupted by a byte that cannot belong to it, or cut short by
// silence, was most likely typed by hand, so its bytes come out as the keys they are
// and the interrupting byte is read afresh. A sequence longer than any key's is
// dropped whole either way. So nothing waits forever and no later key is eaten.
//
// A terminal sends Alt with a letter as ESC and the letter in one write, so ESC
// followed at once by a letter is that Alt key; ESC O is also where SS3 sequences
// begin, and is Alt+O only once it cannot go on as one.
#include "platform/backends/posix/terminal_posix_keys.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kFirstHigh = 0x80;
constexpr std::uint8_t kReplacement = '?';
constexpr std::uint8_t kNulScanCode = 3;
constexpr std::uint8_t kSs3 = 'O';

// Control sequence byte classes: intermediates 0x20..0x2F, parameters 0x30..0x3F
// (digits, separators, then private markers), finals 0x40..0x7E.
constexpr std::uint8_t kLastIntermediate = 0x2F;
constexpr std::uint8_t kFirstPrivateMarker = '<';
constexpr std::uint8_t kLastParameter = 0x3F;
constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;
// Some terminals end shifted editing keys with '$', an intermediate elsewhere.
constexpr std::uint8_t kShiftedFinal = '$';

// Parameters beyond any key's number; clamping keeps huge ones from wrapping.
constexpr int kMaxParameter = 9999;
constexpr int kDecimalBase = 10;

constexpr KeyCodes Replacement() { return KeyCodes::One(kReplacement); }

// A byte outside sequences and multibyte characters.
KeyCodes SingleByteKey(std::uint8_t byte) {
  switch (byte) {
    case kNul: return KeyCodes::Extended(kNulScanCode);  // Ctrl+2, Ctrl+@, Ctrl+Space
    case kLineFeed:
    case kEnter: return KeyCodes::One(kEnter);
    case kDel:
    case kBackspace: return KeyCodes::One(kBackspace);
    default: return KeyCodes::One(byte);  // Tab, Ctrl+letter, printable, 8-bit
  }
}

// The editing and function keys numbered in ESC [ n ~ (or ^ $ @ for modifiers).
KeyCodes NumberedKey(int number) {
  switch (number) {
    case 1:
    case 7: return ExtendedCodes(Key::Home);
    case 2: return ExtendedCodes(Key::Insert);
    case 3: return ExtendedCodes(Key::Delete);
    case 4:
    case 8: return ExtendedCodes(Key::End);
    case 5: return ExtendedCodes(Key::PageUp);
    case 6: return ExtendedCodes(Key::PageDown);
    case 11: return ExtendedCodes(Key::F1);
    case 12: return ExtendedCodes(Key::F2);
    case 13: return ExtendedCodes(Key::F3);
    case 14: return ExtendedCodes(Key::F4);
    case 15: return ExtendedCodes(Key::F5);
    case 17: return ExtendedCodes(Key::F6);
    case 18: return ExtendedCodes(Key::F7);
    case 19: return ExtendedCodes(Key::F8);
    case 20: return ExtendedCodes(Key::F9);
    case 21: return ExtendedCodes(Key::F10);
    case 23: return ExtendedCodes(Key::F11);
    case 24: return ExtendedCodes(Key::F12);
    default: return KeyCodes::None();
  }
}

// Final letters shared by ESC [ and ESC O; lower case arrows are modified ones.
KeyCodes LetterKey(std::uint8_t finalByte) {
  switch (finalByte) {
    case 'A':
    case 'a': return ExtendedCodes(Key::Up);
    case 'B':
    case 'b': return ExtendedCodes(Key::Down);
    case 'C':
    case 'c': return ExtendedCodes(Key::Right);
    case 'D':
    case 'd': return ExtendedCodes(Key::Left);
    case 'H': return ExtendedCodes(Key::Home);
    case 'F': return ExtendedCodes(Key::End);
    // ESC O P..S, and ESC [ 1;m P..S when F1..F4 come with modifiers.
    case 'P': return ExtendedCodes(Key::F1);
    case 'Q': return ExtendedCodes(Key::F2);
    case 'R': return ExtendedCodes(Key::F3);
    case 'S': return ExtendedCodes(Key::F4);
    default: return KeyCodes::None();
  }
}

// The text console's ESC [ [ A..E.
KeyCodes ConsoleFunctionKey(std::uint8_t finalByte) {
  switch (finalByte) {
    case 'A': return ExtendedCodes(Key::F1);
    case 'B': return ExtendedCodes(Key::F2);
    case 'C': return ExtendedCodes(Key::F3);
    case 'D': return ExtendedCodes(Key::F4);
    case 'E': return ExtendedCodes(Key::F5);
    default: return KeyCodes::None();
  }
}

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Alt with a letter, either case: 0 and the letter key's scan code; None for others.
KeyCodes AltLetter(std::uint8_t byte) {
  const std::uint8_t lower = byte >= 'A' && byte <= 'Z' ? static_cast<std::uint8_t>(byte - 'A' + 'a') : byte;
  const std::uint8_t scan = LetterScanCode(lower);
  return scan == 0 ? KeyCodes::None() : KeyCodes::Extended(scan);
}

KeyCharset FromUtf8Flag(bool utf8) {
  KeyCharset charset;
  charset.kind = utf8 ? KeyCharset::Kind::Utf8 : KeyCharset::Kind::Bytes;
  return charset;
}

bool IsNumberedFinal(std::uint8_t finalByte) {
  return finalByte == '~' || finalByte == '^' || finalByte == '@' || finalByte == kShiftedFinal;
}

}  // namespace

TerminalKeyDecoder::TerminalKeyDecoder(bool utf8) : charset_(FromUtf8Flag(utf8)) {}

TerminalKeyDecoder::TerminalKeyDecoder(const KeyCharset& charset) : charset_(charset) {}

bool TerminalKeyDecoder::Pending() const { return state_ != State::Ground || utf8_.Pending(); }

void TerminalKeyDecoder::Feed(std::uint8_t byte, std::vector<KeyCodes>& out) {
  switch (state_) {
    case State::Ground: Ground(byte, out); return;
    case State::Escape:
      if (byte == '[' || byte == kSs3) {
        state_ = byte == '[' ? State::Csi : State::Ss3;
        Store(byte);
        return;
      }
      if (const KeyCodes alt = AltLetter(byte); alt.count > 0) {
        Reset();
        out.push_back(alt);
        return;
      }
      // ESC and then another key (fast typing): both count.
      GiveBack(out);
      Ground(byte, out);
      return;
    case State::Csi:
      if (length_ == 2 && byte == '[') {
        state_ = State::ConsoleFunction;
        Store(byte);
        return;
      }
      SequenceByte(byte, out);
      return;
    case State::Ss3:
    case State::ConsoleFunction: SequenceByte(byte, out); return;
  }
}

void TerminalKeyDecoder::Flush(std::vector<KeyCodes>& out) {
  if (utf8_.Pending()) {
    utf8_.Reset();
    out.push_back(Replacement());
  }
  if (state_ != State::Ground) GiveBack(out);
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
    Reset();
    state_ = State::Escape;
    Store(byte);
    return;
  }
  if (byte > kDel && charset_.kind == KeyCharset::Kind::Utf8) {
    StartCharacter(byte, out);
    return;
  }
  if (byte > kDel && charset_.kind == KeyCharset::Kind::SingleByte) {
    const std::uint8_t code = charset_.high[byte - kFirstHigh];
    out.push_back(code == 0 ? Replacement() : KeyCodes::One(code));
    return;
  }
  const KeyCodes key = SingleByteKey(byte);
  if (key.count > 0) out.push_back(key);
}

void TerminalKeyDecoder::StartCharacter(std::uint8_t byte, std::vector<KeyCodes>& out) {
  // A leading byte starts a character; anything else above ASCII is none.
  if (utf8_.Feed(byte) != Utf8Decoder::Step::More) out.push_back(Replacement());
}

void TerminalKeyDecoder::SequenceByte(std::uint8_t byte, std::vector<KeyCodes>& out) {
  if (byte < kFirstPrintable || byte > kLastFinal) {
    GiveBack(out);
    Ground(byte, out);
    return;
  }
  Store(byte);
  if ((byte >= kFirstFinal && byte <= kLastFinal) || (state_ == State::Csi && byte == kShiftedFinal)) {
    Finish(byte, out);
    return;
  }
  if (byte <= kLastIntermediate || (byte >= kFirstPrivateMarker && byte <= kLastParameter)) {
    notAKey_ = true;
    return;
  }
  // What is left: digits, ';' and ':'. Only the first parameter names the key.
  if (!IsDigit(byte)) {
    inFirstParameter_ = false;
    return;
  }
  if (!inFirstParameter_) return;
  const int digit = byte - '0';
  firstParameter_ = std::min(kMaxParameter, std::max(firstParameter_, 0) * kDecimalBase + digit);
}

void TerminalKeyDecoder::Finish(std::uint8_t finalByte, std::vector<KeyCodes>& out) {
  KeyCodes key = KeyCodes::None();
  if (!notAKey_ && !overlong_) {
    switch (state_) {
      case State::Csi: key = IsNumberedFinal(finalByte) ? NumberedKey(firstParameter_) : LetterKey(finalByte); break;
      case State::Ss3: key = LetterKey(finalByte); break;
      case State::ConsoleFunction: key = ConsoleFunctionKey(finalByte); break;
      case State::Ground:
      case State::Escape: break;
    }
  }
  Reset();
  if (key.count > 0) out.push_back(key);
}

void TerminalKeyDecoder::GiveBack(std::vector<KeyCodes>& out) {
  if (!overlong_) {
    std::size_t from = 0;
    if (length_ >= 2 && sequence_[1] == kSs3) {
      out.push_back(AltLetter(kSs3));
      from = 2;
    }
    for (std::size_t i = from; i < length_; ++i) out.push_back(KeyCodes::One(sequence_[i]));
  }
  Reset();
}

void TerminalKeyDecoder::Store(std::uint8_t byte) {
  if (length_ < sequence_.size())
    sequence_[length_++] = byte;
  else
    overlong_ = true;
}

void TerminalKeyDecoder::Reset() {
  state_ = State::Ground;
  length_ = 0;
  overlong_ = false;
  firstParameter_ = -1;
  inFirstParameter_ = true;
  notAKey_ = false;
}

}  // namespace platform
