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
#include <iterator>

namespace platform {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kSs3 = 'O';

// Control sequence byte classes: intermediates 0x20..0x2F, parameters 0x30..0x3F
// (digits, separators, then private markers), finals 0x40..0x7E.
constexpr std::uint8_t kFirstIntermediate = 0x20;
constexpr std::uint8_t kLastIntermediate = 0x2F;
constexpr std::uint8_t kFirstPrivateMarker = '<';
constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;
// Some terminals end shifted editing keys with '$', an intermediate elsewhere.
constexpr std::uint8_t kShiftedFinal = '$';

// Parameters beyond any key's number; clamping keeps huge ones from wrapping.
constexpr int kMaxParameter = 9999;

// The three shapes of a key's sequence: ESC [ n ~, by its number n (with modifiers
// also ended by ^ @ or $); ESC [ or ESC O and a final letter, by the letter; and the
// text console's ESC [ [ and a letter.
enum class Form : std::uint8_t { Numbered, Letter, Console };
struct Sequence {
  Form form;
  int code;
  Key key;
};
using enum Form;
// Lower case arrows are modified ones; P..S also come as ESC [ 1;m P with modifiers.
// clang-format off
constexpr Sequence kSequences[] = {
    {Numbered, 1, Key::Home},   {Numbered, 2, Key::Insert},   {Numbered, 3, Key::Delete}, {Numbered, 4, Key::End},
    {Numbered, 5, Key::PageUp}, {Numbered, 6, Key::PageDown}, {Numbered, 7, Key::Home},   {Numbered, 8, Key::End},
    {Numbered, 11, Key::F1},    {Numbered, 12, Key::F2},      {Numbered, 13, Key::F3},    {Numbered, 14, Key::F4},
    {Numbered, 15, Key::F5},    {Numbered, 17, Key::F6},      {Numbered, 18, Key::F7},    {Numbered, 19, Key::F8},
    {Numbered, 20, Key::F9},    {Numbered, 21, Key::F10},     {Numbered, 23, Key::F11},   {Numbered, 24, Key::F12},
    {Letter, 'A', Key::Up},     {Letter, 'a', Key::Up},       {Letter, 'B', Key::Down},   {Letter, 'b', Key::Down},
    {Letter, 'C', Key::Right},  {Letter, 'c', Key::Right},    {Letter, 'D', Key::Left},   {Letter, 'd', Key::Left},
    {Letter, 'H', Key::Home},   {Letter, 'F', Key::End},
    {Letter, 'P', Key::F1},     {Letter, 'Q', Key::F2},       {Letter, 'R', Key::F3},     {Letter, 'S', Key::F4},
    {Console, 'A', Key::F1},    {Console, 'B', Key::F2},      {Console, 'C', Key::F3},    {Console, 'D', Key::F4},
    {Console, 'E', Key::F5},
};
// clang-format on

KeyCodes SequenceKey(Form form, int code) {
  const auto* found =
      std::ranges::find_if(kSequences, [&](const Sequence& s) { return s.form == form && s.code == code; });
  return found == std::end(kSequences) ? KeyCodes::None() : ExtendedCodes(found->key);
}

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

// Alt with a letter, either case: 0 and the letter key's scan code; None for others.
KeyCodes AltLetter(std::uint8_t byte) {
  const std::uint8_t scan = LetterScanCode(SmallLetter(byte));
  return scan == 0 ? KeyCodes::None() : KeyCodes::Extended(scan);
}

}  // namespace

void TerminalKeyDecoder::Feed(std::uint8_t byte, std::vector<KeyCodes>& out) {
  const bool csi = length_ >= 2 && sequence_[1] == '[';
  // ESC [, ESC O and the text console's ESC [ [ go on.
  const bool opens = (length_ == 1 && (byte == '[' || byte == kSs3)) || (csi && length_ == 2 && byte == '[');
  const KeyCodes alt = AltLetter(byte);
  if (length_ == 0) {
    Ground(byte, out);
  } else if (length_ == 1 && !opens && alt.count > 0) {
    length_ = 0;
    out.push_back(alt);
  } else if (!opens && (length_ == 1 || byte < kFirstIntermediate || byte > kLastFinal)) {
    // ESC and then another key (fast typing), or a byte no sequence holds: both count.
    GiveBack(out);
    Ground(byte, out);
  } else {
    if (length_ < sequence_.size())
      sequence_[length_++] = byte;
    else
      overlong_ = true;
    const bool console = csi && sequence_[2] == '[';
    if (!opens && (byte >= kFirstFinal || (csi && !console && byte == kShiftedFinal))) Finish(out);
  }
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
  const bool csi = sequence_[1] == '[';
  const bool console = csi && sequence_[2] == '[';
  const std::uint8_t last = sequence_[length_ - 1];
  // Between the introducer and the final byte: parameters, of which only the first
  // names the key; a private marker or an intermediate makes it a report, not a key.
  bool report = overlong_;
  bool inFirst = true;
  int number = -1;  // none yet
  for (std::size_t i = console ? 3 : 2; i + 1 < length_; ++i) {
    const std::uint8_t b = sequence_[i];
    if (b <= kLastIntermediate || b >= kFirstPrivateMarker)
      report = true;
    else if (b < '0' || b > '9')
      inFirst = false;  // ';' or ':'
    else if (inFirst)
      number = std::min(kMaxParameter, std::max(number, 0) * 10 + (b - '0'));
  }
  length_ = 0;
  if (report) return;
  const bool numbered = csi && !console && (last == '~' || last == '^' || last == '@' || last == kShiftedFinal);
  const KeyCodes key = numbered ? SequenceKey(Numbered, number) : SequenceKey(console ? Console : Letter, last);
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
  length_ = 0;
}

}  // namespace platform
