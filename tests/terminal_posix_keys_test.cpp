// The terminal key decoder: bytes as terminals send them, in one go or cut short by
// silence, against the codes ReadKey must hand out.
#include "platform/backends/posix/terminal_posix_keys.h"

#include "platform/backends/posix/console_posix.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

// Found by googletest through the namespace of KeyCodes, so it has to stand outside the unnamed
// one. The int{} makes a code print as a number, where a byte would print as a character.
void PrintTo(const KeyCodes& codes, std::ostream* os) {
  *os << '{';
  for (int i = 0; i < codes.count; ++i) *os << (i > 0 ? "," : "") << int{codes.code[i]};
  *os << '}';
}

namespace {

using Keys = std::vector<KeyCodes>;

// The cast to an unsigned byte comes first, so a char above 127 does not turn negative where char
// is signed.
KeyCodes K(char c) { return KeyCodes::One(static_cast<std::uint8_t>(c)); }
KeyCodes B(int byte) { return KeyCodes::One(static_cast<std::uint8_t>(byte)); }
// Takes the code from the program's own ExtendedCodes, so it follows any change made there; E
// below states the number outright. CsiUp expects X(Key::Up) and the table test E(72) for the same
// bytes, which pins the two to each other.
KeyCodes X(Key key) { return ExtendedCodes(key); }
KeyCodes E(int scan) { return KeyCodes::Extended(static_cast<std::uint8_t>(scan)); }

const KeyCodes kEsc = B(27);
const KeyCodes kQuestion = K('?');
// 24 and 26 are the scan codes of O and [. These two keys matter because ESC O and ESC [ also open
// longer sequences: they are what such a beginning turns into when it is cut short or interrupted.
const KeyCodes kAltO = KeyCodes::Extended(24);
const KeyCodes kAltBracket = KeyCodes::Extended(26);
// The key expected for a zero byte, and also for Ctrl+2 and Ctrl+Space when the terminal reports
// them as character codes.
const KeyCodes kNulKey = KeyCodes::Extended(3);

// Shared by the three parameterized suites. The name becomes part of the test's name, so it must
// be unique within its list and made of letters, digits and underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Returns only the keys that came out while feeding. It never flushes, so an unfinished sequence
// stays in the decoder, and a later call with the same decoder goes on from there.
Keys Feed(TerminalKeyDecoder& decoder, const std::string& bytes) {
  Keys out;
  for (const char c : bytes) decoder.Feed(static_cast<std::uint8_t>(c), out);
  return out;
}

// Input that is complete: every key must come out without waiting for silence.
struct KeyCase {
  const char* name;
  // Input with a zero byte in it is built with an explicit length, as in std::string("\0a\0", 3);
  // from a bare literal the string would end at the first zero.
  std::string bytes;
  Keys expected;
  // When false, bytes from 0x80 up are expected back unchanged, one key each, with no UTF-8
  // decoding.
  bool utf8 = true;
};
// Makes a failure name the case instead of dumping the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Repeat("1;", 20) gives 40 bytes of parameters, which the cases use for a sequence too long to be
// kept.
std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// Modifier parameters are one more than the sum of Shift 1, Alt 2 and Ctrl 4. ESC [ 1;5 A
// therefore has 5 - 1 = 4, Ctrl, and gives Ctrl+Up, 141. ESC [ 27;5;97 ~ is Ctrl with character
// 97, 'a', and gives code 1. The number 4294967299 is 2^32 + 3: a parser that wrapped at 32 bits
// would read 3 and report Delete, so nothing may come out.
const std::vector<KeyCase>& KeyCases() {
  // Some literals are split in two because a \x escape takes in every hex digit that follows:
  // "\x1b" and "1" written together would be one escape. For broken UTF-8, a sequence cut off
  // after a good start gives one question mark (E2 82 a), while bytes that can never form a
  // character give one each (E0 80 AF gives three). The byte that broke a sequence is then read
  // afresh, so C3 C3 A1 is a question mark followed by the character C3 A1.
  static const std::vector<KeyCase> cases = {
      {"Printable", "aZ~ 0", {K('a'), K('Z'), K('~'), K(' '), K('0')}},
      {"EnterIsCarriageReturn", "\r", {B(13)}},
      {"EnterIsLineFeed", "\n", {B(13)}},
      {"BackspaceIsDel", "\x7f", {B(8)}},
      {"BackspaceIsCtrlH", "\b", {B(8)}},
      {"Tab", "\t", {B(9)}},
      {"CtrlLetters", "\x01\x11\x13\x1a", {B(1), B(17), B(19), B(26)}},
      {"ControlsAfterEscape", "\x1c\x1d\x1e\x1f", {B(28), B(29), B(30), B(31)}},
      {"NulIsTheNulKey", std::string("\0a\0", 3), {kNulKey, K('a'), kNulKey}},

      // ESC and at once a key with an Alt code is that Alt key; other keys stay themselves.
      {"AltX", "\x1bx\x1bX", {E(45), E(45)}},
      {"AltDigits",
       "\x1b"
       "1\x1b"
       "2\x1b"
       "9\x1b"
       "0",
       {E(120), E(121), E(128), E(129)}},
      {"AltMinusAndEquals", "\x1b-\x1b=", {E(130), E(131)}},
      {"AltPunctuation",
       "\x1b]\x1b;\x1b'\x1b`\x1b\\\x1b,\x1b.\x1b/",
       {E(27), E(39), E(40), E(41), E(43), E(51), E(52), E(53)}},
      {"AltEnter", "\x1b\r\x1b\n", {E(28), E(28)}},
      {"AltTab", "\x1b\t", {E(165)}},
      {"AltBackspace", "\x1b\x7f\x1b\b", {E(14), E(14)}},
      {"EscThenKeyWithoutAltCode", "\x1b!\x1b ", {kEsc, K('!'), kEsc, K(' ')}},
      {"EscThenControl", "\x1b\x1c", {kEsc, B(28)}},
      {"EscThenNul", std::string("\x1b\0", 2), {kEsc, kNulKey}},
      {"EscThenCtrlLetter", "\x1b\x01", {kEsc, B(1)}},
      {"EscEscThenLetter", "\x1b\x1bx", {E(1), K('x')}},
      {"AltWithUp", "\x1b\x1b[A", {E(152)}},
      {"AltWithF1", "\x1b\x1b[11~\x1b\x1bOP", {E(104), E(104)}},
      {"AltWithDelete", "\x1b\x1b[3~", {E(163)}},

      {"CsiUp", "\x1b[A", {X(Key::Up)}},
      {"CsiDown", "\x1b[B", {X(Key::Down)}},
      {"CsiRight", "\x1b[C", {X(Key::Right)}},
      {"CsiLeft", "\x1b[D", {X(Key::Left)}},
      {"CsiHome", "\x1b[H", {X(Key::Home)}},
      {"CsiEnd", "\x1b[F", {X(Key::End)}},
      {"Ss3Up", "\x1bOA", {X(Key::Up)}},
      {"Ss3Down", "\x1bOB", {X(Key::Down)}},
      {"Ss3Right", "\x1bOC", {X(Key::Right)}},
      {"Ss3Left", "\x1bOD", {X(Key::Left)}},
      {"Ss3Home", "\x1bOH", {X(Key::Home)}},
      {"Ss3End", "\x1bOF", {X(Key::End)}},
      {"Ss3F1toF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(Key::F1), X(Key::F2), X(Key::F3), X(Key::F4)}},

      {"TildeEditingKeys",
       "\x1b[1~\x1b[7~\x1b[2~\x1b[3~\x1b[4~\x1b[8~\x1b[5~\x1b[6~",
       {X(Key::Home), X(Key::Home), X(Key::Insert), X(Key::Delete), X(Key::End), X(Key::End), X(Key::PageUp),
        X(Key::PageDown)}},
      {"TildeF1toF5",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {X(Key::F1), X(Key::F2), X(Key::F3), X(Key::F4), X(Key::F5)}},
      {"TildeF6toF12",
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {X(Key::F6), X(Key::F7), X(Key::F8), X(Key::F9), X(Key::F10), X(Key::F11), X(Key::F12)}},
      {"ConsoleF1toF5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {X(Key::F1), X(Key::F2), X(Key::F3), X(Key::F4), X(Key::F5)}},
      // The text console's Shift+F3..F10, sent as F13..F20.
      {"ConsoleShiftF3toF10",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
       {E(86), E(87), E(88), E(89), E(90), E(91), E(92), E(93)}},

      {"ShiftTab", "\x1b[Z", {E(15)}},
      {"CtrlUp", "\x1b[1;5A", {E(141)}},
      {"CtrlLeft", "\x1b[1;5D", {E(115)}},
      {"ShiftF1", "\x1b[1;2P", {E(84)}},
      {"ShiftF5", "\x1b[15;2~", {E(88)}},
      {"CtrlDelete", "\x1b[3;5~", {E(147)}},
      {"AltHome", "\x1b[1;3H", {E(151)}},
      {"MetaIsAlt", "\x1b[1;9A", {E(152)}},
      {"ModifiedSs3F2", "\x1bO5Q", {E(95)}},
      {"ModifierWithSubparameter", "\x1b[24;1:2~", {X(Key::F12)}},
      {"DollarShiftF1", "\x1b[11$", {E(84)}},
      {"DollarShiftInsert", "\x1b[2$", {E(82)}},
      {"CaretCtrlPageDown", "\x1b[6^", {E(118)}},
      {"AtCtrlShiftF2", "\x1b[12@", {E(95)}},
      {"LowerCaseShiftUp", "\x1b[a", {X(Key::Up)}},
      {"LowerCaseSs3CtrlLeft", "\x1bOd", {E(115)}},
      {"StInsert", "\x1b[4h", {X(Key::Insert)}},
      {"StDelete", "\x1b[P", {X(Key::Delete)}},
      {"KeysBackToBack", "a\x1b[Ab\x1bOPc", {K('a'), X(Key::Up), K('b'), X(Key::F1), K('c')}},

      // Every key reported as a character code with its modifiers, as the window gives it.
      {"OtherKeysShiftA", "\x1b[27;2;65~", {K('A')}},
      {"OtherKeysCtrlA", "\x1b[27;5;97~", {B(1)}},
      {"OtherKeysCtrlShiftA", "\x1b[27;6;65~", {B(1)}},
      {"OtherKeysCtrlC", "\x1b[27;5;99~", {B(3)}},
      {"OtherKeysCtrlBracket", "\x1b[27;5;91~", {B(27)}},
      {"OtherKeysCtrl2", "\x1b[27;5;50~", {kNulKey}},
      {"OtherKeysCtrlSpace", "\x1b[27;5;32~", {kNulKey}},
      {"OtherKeysCtrl1IsNothing", "\x1b[27;5;49~", {}},
      {"OtherKeysAltA", "\x1b[27;3;97~", {E(30)}},
      {"OtherKeysAlt1", "\x1b[27;3;49~", {E(120)}},
      {"OtherKeysCtrlReturn", "\x1b[27;5;13~", {B(10)}},
      {"OtherKeysShiftReturn", "\x1b[27;2;13~", {B(13)}},
      {"OtherKeysCtrlTab", "\x1b[27;5;9~", {E(148)}},
      {"OtherKeysShiftSpace", "\x1b[27;2;32~", {K(' ')}},
      {"OtherKeysBeyondAscii", "\x1b[27;1;225~", {B(0xA0)}},
      {"OtherKeysWithoutCodeDropped", "\x1b[27;5~x", {K('x')}},
      {"CsiUShiftA", "\x1b[65;2u", {K('A')}},
      {"CsiUShiftSmallA", "\x1b[97;2u", {K('A')}},
      {"CsiUAlternateCode", "\x1b[97:65;2u", {K('A')}},
      {"CsiUEscape", "\x1b[27u", {kEsc}},
      {"CsiUCtrlA", "\x1b[97;5u", {B(1)}},
      {"CsiUAltEnter", "\x1b[13;3u", {E(28)}},
      {"CsiUShiftTab", "\x1b[9;2u", {E(15)}},
      {"CsiUCharacter", "\x1b[225u", {B(0xA0)}},
      {"CsiUPrivateUseDropped", "\x1b[57399ux", {K('x')}},
      {"CsiUWithoutCodeDropped", "\x1b[ux", {K('x')}},
      // The application keypad.
      {"KeypadEnterAndOperators", "\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo", {B(13), K('+'), K('-'), K('*'), K('/')}},
      {"KeypadDigits",
       "\x1bOp\x1bOq\x1bOu\x1bOy\x1bOn\x1bOl\x1bOX",
       {K('0'), K('1'), K('5'), K('9'), K('.'), K(','), K('=')}},
      {"KeypadCtrlEnter", "\x1bO5M", {B(10)}},

      // Complete sequences that name no key are dropped whole, and only they.
      {"UnknownNumberDropped", "\x1b[22~x", {K('x')}},
      {"NoNumberDropped", "\x1b[~x", {K('x')}},
      {"UnknownFinalDropped", "\x1b[Yy", {K('y')}},
      {"UnknownSs3Dropped", "\x1bOzw", {K('w')}},
      {"StOtherModeDropped", "\x1b[4lx\x1b[3hy", {K('x'), K('y')}},
      {"ConsoleBeyondF5Dropped", "\x1b[[Fk", {K('k')}},
      {"DeviceReportDropped", "\x1b[?1;2cq", {K('q')}},
      {"MouseReportDropped", "\x1b[<0;10;5Mz", {K('z')}},
      {"BracketAfterParameterIsAFinal", "\x1b[1[A", {K('A')}},
      {"IntermediateDropped", "\x1b[1 qr", {K('r')}},
      {"HugeNumberDoesNotWrapToDelete", "\x1b[4294967299~", {}},
      {"OverlongDropped", "\x1b[" + Repeat("1;", 20) + "A" + "k", {K('k')}},

      // Interrupted by a byte that cannot belong: what was typed, then that byte.
      {"InterruptedByEnter", "\x1b[1\r", {kAltBracket, K('1'), B(13)}},
      {"InterruptedByEsc", "\x1b[\x1b[A", {kAltBracket, X(Key::Up)}},
      {"Ss3InterruptedByDel", "\x1bO\x7f", {kAltO, B(8)}},
      {"Ss3InterruptedByEsc", "\x1bO\x1bOP", {kAltO, X(Key::F1)}},
      {"ModifiedSs3Interrupted", "\x1bO5\r", {kAltO, K('5'), B(13)}},
      {"ConsoleInterrupted", "\x1b[[\t", {kAltBracket, K('['), B(9)}},
      {"InterruptedByUtf8", "\x1b[\xc3\xa1", {kAltBracket, B(0xA0)}},
      {"AltPrefixedInterrupted", "\x1b\x1b[1\r", {kEsc, kAltBracket, K('1'), B(13)}},
      {"OverlongInterruptedDropped", "\x1b[" + Repeat("1;", 20) + "\r", {B(13)}},

      {"Utf8Two", "\xc3\xa1\xc3\xa9", {B(0xA0), B(0x82)}},
      {"Utf8Three", "\xe2\x96\x88", {B(0xDB)}},
      {"Utf8NotInCodePage", "\xc5\x91", {kQuestion}},
      {"Utf8FourNotInCodePage", "\xf0\x9f\x98\x80", {kQuestion}},
      {"StrayContinuation", "\x80", {kQuestion}},
      {"NeverUsedByte", "\xff", {kQuestion}},
      {"BrokenByAscii",
       "\xc3"
       "a",
       {kQuestion, K('a')}},
      {"ThreeBrokenAfterTwo",
       "\xe2\x82"
       "a",
       {kQuestion, K('a')}},
      {"BrokenByLead", "\xc3\xc3\xa1", {kQuestion, B(0xA0)}},
      {"BrokenByEscape", "\xc3\x1b[A", {kQuestion, X(Key::Up)}},
      {"Overlong", "\xc0\xaf", {kQuestion, kQuestion}},
      {"OverlongThree", "\xe0\x80\xaf", {kQuestion, kQuestion, kQuestion}},
      {"Surrogate", "\xed\xa0\x80", {kQuestion, kQuestion, kQuestion}},
      {"BeyondUnicode", "\xf4\x90\x80\x80", {kQuestion, kQuestion, kQuestion, kQuestion}},

      {"EightBitBytesAreThemselves", "\xc3\xa1\x80\xff", {B(0xC3), B(0xA1), B(0x80), B(0xFF)}, false},
      {"EightBitAfterEsc", "\x1b\xe9", {kEsc, B(0xE9)}, false},
      {"EightBitKeepsSequences", "\x1b[A\n", {X(Key::Up), B(13)}, false},
  };
  return cases;
}

// Holds no state; each test makes its own decoder, so a case cannot inherit unfinished input from
// the one before.
class CompleteInput : public testing::TestWithParam<KeyCase> {};

TEST_P(CompleteInput, YieldsItsKeysAtOnce) {
  const KeyCase& c = GetParam();
  TerminalKeyDecoder decoder(c.utf8);
  EXPECT_EQ(Feed(decoder, c.bytes), c.expected);
  // A decoder still pending here would make its reader wait for silence after a key that is
  // already complete.
  EXPECT_FALSE(decoder.Pending());
  // A separate list, so that a key released only by the flush is not mistaken for one that came at
  // once.
  Keys late;
  decoder.Flush(late);
  EXPECT_EQ(late, Keys{}) << "a flush after complete input must add nothing";
}

// Adding an entry to KeyCases is enough to get a new test; its name is appended to the suite's.
INSTANTIATE_TEST_SUITE_P(TerminalKeys, CompleteInput, testing::ValuesIn(KeyCases()), CaseName<KeyCase>);

// Input in bursts with a silence (a Flush) after each.
struct BurstCase {
  const char* name;
  // An empty string is a silence with no input before it, which must produce nothing.
  std::vector<std::string> bursts;
  // The keys of all bursts joined together, those released by the flushes included.
  Keys expected;
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

// A silence decides what an unfinished beginning was. ESC and [A in one burst are the Up key; with
// a flush between them ESC comes out alone, and [ and A are then ordinary characters. Two ESCs
// make Alt+Esc, a third starts over and is a plain Esc. A split C3 A1 gives two question marks,
// one for the lead cut short and one for the continuation left without a lead. An overlong
// sequence yields nothing even when flushed.
const std::vector<BurstCase>& BurstCases() {
  static const std::vector<BurstCase> cases = {
      {"LoneEsc", {"\x1b"}, {kEsc}},
      {"TwoEscsAreAltEsc", {"\x1b\x1b"}, {E(1)}},
      {"ThreeEscs", {"\x1b\x1b\x1b"}, {E(1), kEsc}},
      {"EscBetweenKeys", {"a\x1b", "b"}, {K('a'), kEsc, K('b')}},
      {"EscThenBracketLater", {"\x1b", "[A"}, {kEsc, K('['), K('A')}},
      {"CsiCutShortIsAltBracket", {"\x1b["}, {kAltBracket}},
      {"ParametersCutShort", {"\x1b[1;5"}, {kAltBracket, K('1'), K(';'), K('5')}},
      {"AltPrefixedCutShort", {"\x1b\x1b["}, {kEsc, kAltBracket}},
      {"Ss3CutShortIsAltO", {"\x1bO"}, {kAltO}},
      {"AltOThenLetterLater", {"\x1bO", "x"}, {kAltO, K('x')}},
      {"EscThenLetterLater", {"\x1b", "x"}, {kEsc, K('x')}},
      {"ConsoleCutShort", {"\x1b[["}, {kAltBracket, K('[')}},
      {"OverlongCutShortDropped", {"\x1b[" + Repeat("1;", 20)}, {}},
      {"Utf8CutShort", {"\xc3", "\xa1"}, {kQuestion, kQuestion}},
      {"KeysAfterCutShortSequence", {"\x1b[", "\x1b[B"}, {kAltBracket, X(Key::Down)}},
      {"NothingPending", {"a", ""}, {K('a')}},
  };
  return cases;
}

class InputCutBySilence : public testing::TestWithParam<BurstCase> {};

TEST_P(InputCutBySilence, ResolvesAtEachFlush) {
  const BurstCase& c = GetParam();
  // One decoder for all the bursts: the point is what a flush leaves behind for the next one.
  TerminalKeyDecoder decoder(true);
  Keys all;
  for (const std::string& burst : c.bursts) {
    // The keys that came out while feeding are added before the flush appends its own, which keeps
    // them in typing order.
    for (const KeyCodes& key : Feed(decoder, burst)) all.push_back(key);
    decoder.Flush(all);
    // Whatever was held back, a flush must settle it completely, or the next burst would be read
    // as its continuation.
    EXPECT_FALSE(decoder.Pending());
  }
  EXPECT_EQ(all, c.expected);
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, InputCutBySilence, testing::ValuesIn(BurstCases()), CaseName<BurstCase>);

// Pending is what makes the reader wait for silence; it must hold back exactly the
// input that may still go on.
TEST(TerminalKeyDecoder, PendingOnlyWhileInputMayContinue) {
  struct Case {
    std::string bytes;
    // Whether the bytes could still grow into a longer key: ESC [ could, ESC [ A is finished.
    bool pending;
  };
  const std::vector<Case> cases = {
      {"\x1b", true}, {"\x1b[", true},    {"\x1b[1;", true}, {"\x1bO", true}, {"\x1b[[", true},
      {"\xc3", true}, {"\xe2\x82", true}, {"\x1b[A", false}, {"a", false},    {"\xc3\xa1", false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, since the pending ones are left unfinished and would swallow the start
    // of the next.
    TerminalKeyDecoder decoder(true);
    const Keys keys = Feed(decoder, c.bytes);
    // PrintToString escapes the control bytes, which would otherwise act on the terminal showing
    // the failure.
    EXPECT_EQ(decoder.Pending(), c.pending) << testing::PrintToString(c.bytes);
    // A key handed out while the sequence may still go on could not be taken back, so nothing may
    // have come out yet. The keys of finished input are checked by the other tests.
    if (c.pending) {
      EXPECT_EQ(keys, Keys{}) << testing::PrintToString(c.bytes);
    }
  }
}

// The counterpart of the pending C3 above: with UTF-8 that byte is a lead and waits for more,
// without it the byte is a key at once.
TEST(TerminalKeyDecoder, NonUtf8HoldsNothingBackForHighBytes) {
  TerminalKeyDecoder decoder(false);
  EXPECT_EQ(Feed(decoder, "\xc3"), Keys{B(0xC3)});
  EXPECT_FALSE(decoder.Pending());
}

// The decoder's tables entry by entry: every key it knows, and every other final
// byte dropped, so no entry can go missing or change unseen.
Keys KeysFor(const std::map<int, KeyCodes>& known, int code) {
  // A code missing from the table expects an empty list, meaning the sequence is swallowed whole
  // and not that it goes unchecked.
  const auto found = known.find(code);
  return found == known.end() ? Keys{} : Keys{found->second};
}

// The range 0 to 40 takes in the numbers that stand for no key, such as 9, 10, 16, 22, 27 and 30,
// and some past the last one; with each of the four finals they must be dropped. 27 is among them
// because it opens the character code form and names no key without a code.
TEST(TerminalKeyTables, EveryNumberedKeyWithEachFinal) {
  // The codes after ~ (plain), ^ (Ctrl), @ (Ctrl+Shift) and $ (Shift).
  // clang-format off
  const std::map<int, std::array<int, 4>> keys = {
      {1, {71, 119, 119, 71}},    {2, {82, 146, 146, 82}},    {3, {83, 147, 147, 83}},    {4, {79, 117, 117, 79}},
      {5, {73, 132, 132, 73}},    {6, {81, 118, 118, 81}},    {7, {71, 119, 119, 71}},    {8, {79, 117, 117, 79}},
      {11, {59, 94, 94, 84}},     {12, {60, 95, 95, 85}},     {13, {61, 96, 96, 86}},     {14, {62, 97, 97, 87}},
      {15, {63, 98, 98, 88}},     {17, {64, 99, 99, 89}},     {18, {65, 100, 100, 90}},   {19, {66, 101, 101, 91}},
      {20, {67, 102, 102, 92}},   {21, {68, 103, 103, 93}},   {23, {133, 137, 137, 135}}, {24, {134, 138, 138, 136}},
      // F13..F20, which are Shift+F3..F10 where they are sent.
      {25, {86, 96, 96, 86}},     {26, {87, 97, 97, 87}},     {28, {88, 98, 98, 88}},     {29, {89, 99, 99, 89}},
      {31, {90, 100, 100, 90}},   {32, {91, 101, 101, 91}},   {33, {92, 102, 102, 92}},   {34, {93, 103, 103, 93}},
  };
  // clang-format on
  for (int number = 0; number <= 40; ++number) {
    const auto found = keys.find(number);
    // Walks through the finals in step with the four codes of a row, so the order of the finals
    // below must match that of the columns.
    int column = 0;
    for (const char* final : {"~", "^", "@", "$"}) {
      const std::string bytes = "\x1b[" + std::to_string(number) + final;
      // For ESC [ 11 ^ the row is 11 and the column 1, which gives 94, Ctrl+F1. A number without a
      // row expects nothing.
      const Keys expected = found == keys.end() ? Keys{} : Keys{E(found->second[static_cast<std::size_t>(column)])};
      ++column;
      // A new decoder for each sequence keeps a failure from spilling into the following ones.
      TerminalKeyDecoder decoder(true);
      EXPECT_EQ(Feed(decoder, bytes), expected) << testing::PrintToString(bytes);
      EXPECT_FALSE(decoder.Pending()) << testing::PrintToString(bytes);
    }
  }
}

// The same final can mean different keys after the two introducers, hence two tables: P is Delete
// (83) after ESC [ but F1 (59) after ESC O, and a small a is Up (72) after the one and Ctrl+Up
// (141) after the other.
TEST(TerminalKeyTables, EveryFinalOfCsiAndSs3) {
  // clang-format off
  const std::map<int, KeyCodes> csi = {
      {'A', E(72)}, {'B', E(80)}, {'C', E(77)}, {'D', E(75)}, {'H', E(71)}, {'F', E(79)}, {'Z', E(15)},
      {'a', E(72)}, {'b', E(80)}, {'c', E(77)}, {'d', E(75)},  // Shift with the arrows
      {'P', E(83)}, {'Q', E(60)}, {'R', E(61)}, {'S', E(62)},
  };
  // Besides the arrows and F1 to F4 this holds the application keypad, whose keys come out as the
  // plain characters printed on them, and Enter as 13.
  const std::map<int, KeyCodes> ss3 = {
      {'A', E(72)},  {'B', E(80)},  {'C', E(77)},  {'D', E(75)},  {'H', E(71)},  {'F', E(79)},
      {'a', E(141)}, {'b', E(145)}, {'c', E(116)}, {'d', E(115)},  // Ctrl with the arrows
      {'P', E(59)},  {'Q', E(60)},  {'R', E(61)},  {'S', E(62)},
      {'M', B(13)},  {'j', K('*')}, {'k', K('+')}, {'l', K(',')}, {'m', K('-')}, {'n', K('.')}, {'o', K('/')},
      {'X', K('=')}, {'p', K('0')}, {'q', K('1')}, {'r', K('2')}, {'s', K('3')}, {'t', K('4')}, {'u', K('5')},
      {'v', K('6')}, {'w', K('7')}, {'x', K('8')}, {'y', K('9')},
  };
  // clang-format on
  for (const auto& [introducer, known] :
       {std::pair{std::string("\x1b["), &csi}, std::pair{std::string("\x1bO"), &ss3}}) {
    // 0x40 to 0x7E are the bytes that can end a control sequence; a lower one would be a parameter
    // or an intermediate and leave the sequence open.
    for (int final = 0x40; final <= 0x7E; ++final) {
      // ESC [ [ starts a console key; ESC [ u, the character code form, needs its code.
      if (introducer == "\x1b[" && final == '[') continue;
      const std::string bytes = introducer + static_cast<char>(final);
      TerminalKeyDecoder decoder(true);
      // The tables are held by pointer in the pairs, so they are not copied for the loop.
      EXPECT_EQ(Feed(decoder, bytes), KeysFor(*known, final)) << testing::PrintToString(bytes);
      EXPECT_FALSE(decoder.Pending()) << testing::PrintToString(bytes);
    }
  }
}

// The terminals' modifier parameter, 1 to 9 (Shift 1, Alt 2, Ctrl 4, Meta 8, plus 1),
// on a cursor key, a function key and an editing key, and the PC's codes for each.
TEST(TerminalKeyTables, EveryModifierParameter) {
  struct Case {
    // The sequence up to the modifier digit, and below it what follows the digit.
    const char* before;
    const char* after;
    // Alt wins over Ctrl, and Ctrl over Shift: for Up, 6 is Shift+Ctrl and gives Ctrl's 141, while
    // 7 is Alt+Ctrl and gives Alt's 152. Meta counts as Alt. Where Shift has no code of its own,
    // as with the arrows, Delete and PageDown, the plain code is repeated.
    std::array<int, 9> codes;  // for 1 (none) to 9 (Meta)
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"\x1b[1;", "A", {72, 72, 152, 152, 141, 141, 152, 152, 152}},   // Up
      {"\x1b[1;", "D", {75, 75, 155, 155, 115, 115, 155, 155, 155}},   // Left
      {"\x1b[1;", "P", {59, 84, 104, 104, 94, 94, 104, 104, 104}},     // F1
      {"\x1b[15;", "~", {63, 88, 108, 108, 98, 98, 108, 108, 108}},    // F5
      {"\x1b[24;", "~", {134, 136, 140, 140, 138, 138, 140, 140, 140}}, // F12
      {"\x1b[3;", "~", {83, 83, 163, 163, 147, 147, 163, 163, 163}},   // Delete
      {"\x1b[6;", "~", {81, 81, 161, 161, 118, 118, 161, 161, 161}},   // PageDown
      {"\x1bO", "S", {62, 87, 107, 107, 97, 97, 107, 107, 107}},       // F4, the old way
  };
  // clang-format on
  for (const Case& c : cases) {
    for (int modifier = 1; modifier <= 9; ++modifier) {
      const std::string bytes = c.before + std::to_string(modifier) + c.after;
      TerminalKeyDecoder decoder(true);
      // The parameter starts at 1 and the array at 0. F1 with modifier 2 reads codes[1], which is
      // 84, Shift+F1.
      EXPECT_EQ(Feed(decoder, bytes), Keys{E(c.codes[static_cast<std::size_t>(modifier - 1)])})
          << testing::PrintToString(bytes);
    }
  }
}

// The key is looked at only when `known` is true, so a caller may pass any placeholder with false.
Keys KeyOrNothing(bool known, Key key) { return known ? Keys{X(key)} : Keys{}; }

// ESC [ [ takes exactly one more byte: A to E are F1 to F5, and every other final must be
// swallowed along with the introducer instead of coming out as a character.
TEST(TerminalKeyTables, EveryConsoleFunctionKey) {
  const std::map<char, Key> keys = {{'A', Key::F1}, {'B', Key::F2}, {'C', Key::F3}, {'D', Key::F4}, {'E', Key::F5}};
  for (int final = 0x40; final <= 0x7E; ++final) {
    const auto found = keys.find(static_cast<char>(final));
    const bool known = found != keys.end();
    const std::string bytes = std::string("\x1b[[") + static_cast<char>(final);
    TerminalKeyDecoder decoder(true);
    // The iterator is read only when the key was found, since end() must not be dereferenced;
    // NoCode merely fills the place.
    EXPECT_EQ(Feed(decoder, bytes), KeyOrNothing(known, known ? found->second : Key::NoCode))
        << testing::PrintToString(bytes);
  }
}

// ESC and a letter are Alt with that letter. The case must not matter, as the scan code names the
// key and not the character on it.
TEST(TerminalKeyTables, EveryAltLetterInEitherCase) {
  // The PC keyboard's scan codes, row by row: Q..P, A..L, Z..M.
  const std::map<char, int> scans = {
      {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23}, {'o', 24},
      {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37},
      {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
  };
  // A map silently ignores a repeated key, so a letter typed twice in place of another would
  // otherwise leave a gap in the test.
  ASSERT_EQ(scans.size(), 26u);
  for (const auto& [letter, scan] : scans) {
    const KeyCodes alt = KeyCodes::Extended(static_cast<std::uint8_t>(scan));
    // The distance between the cases in ASCII: 'q' - 'a' + 'A' is 'Q'.
    const char upper = static_cast<char>(letter - 'a' + 'A');
    // Letters are ASCII in both modes, so the results must not differ.
    for (const bool utf8 : {true, false}) {
      TerminalKeyDecoder decoder(utf8);
      // Followed by the plain letter, which must stay itself.
      EXPECT_EQ(Feed(decoder, std::string("\x1b") + letter + letter), (Keys{alt, K(letter)})) << letter;
      // Upper case after a silence: ESC O is Alt+O only once it cannot go on as SS3.
      Keys keys = Feed(decoder, std::string("\x1b") + upper);
      // Brings out the held back Alt+O, and must add nothing to a letter that has come out
      // already.
      decoder.Flush(keys);
      EXPECT_EQ(keys, Keys{alt}) << upper;
      EXPECT_FALSE(decoder.Pending()) << letter;
    }
  }
}

// Bytes beyond ASCII by the terminal's character set, one key each.
struct CharsetCase {
  const char* name;
  // Handed to KeyCharsetFor as it stands. Empty, unknown, multibyte and ASCII names are all
  // expected to leave the bytes as they are.
  std::string codeset;
  std::string bytes;
  // Codes in code page 437, with a question mark for a character it does not have.
  Keys expected;
};
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class InCharset : public testing::TestWithParam<CharsetCase> {};

// Goes from the name of a character set all the way to the keys, so it covers the table
// KeyCharsetFor builds as well as the decoder's use of it.
TEST_P(InCharset, EachCharacterIsOneKey) {
  const CharsetCase& c = GetParam();
  TerminalKeyDecoder decoder(KeyCharsetFor(c.codeset));
  EXPECT_EQ(Feed(decoder, c.bytes), c.expected);
  // Outside UTF-8 each high byte stands alone and may not wait for a next one; the EUC-JP pair
  // therefore comes out as two keys.
  EXPECT_FALSE(decoder.Pending());
}

// In Latin-2 the byte E1 is á, which code page 437 has at A0, so A0 is the key; F5 is ő, which it
// lacks, so a question mark takes its place. The sequence case makes sure that a character set
// changes only the high bytes and leaves ESC sequences and Alt keys alone.
INSTANTIATE_TEST_SUITE_P(
    TerminalKeys, InCharset,
    testing::Values(
        CharsetCase{"Utf8", "UTF-8", "\xc3\xa1\xc5\x91", {B(0xA0), kQuestion}},
        CharsetCase{"Utf8AnySpelling", "utf8", "\xc3\xa1", {B(0xA0)}},
        // á ö (code page 437 has them), ő (it has not), no-break space, a C1 control.
        CharsetCase{"Latin2", "ISO-8859-2", "\xe1\xf6\xf5\xa0\x85", {B(0xA0), B(0x94), kQuestion, B(0xFF), kQuestion}},
        CharsetCase{
            "Latin2KeepsSequences", "ISO-8859-2", "\x1b[A\x1bx\xe1", {X(Key::Up), KeyCodes::Extended(45), B(0xA0)}},
        // Box drawing, which code page 437 has, and a Cyrillic letter, which it has not.
        CharsetCase{"Koi8r", "KOI8-R", "\x80\xc1", {B(0xC4), kQuestion}},
        CharsetCase{"AsciiKeepsBytes", "ANSI_X3.4-1968", "\xc3\xa1", {B(0xC3), B(0xA1)}},
        CharsetCase{"CodePage437KeepsBytes", "IBM437", "\xa0", {B(0xA0)}},
        CharsetCase{"MultibyteSetKeepsBytes", "EUC-JP", "\xa4\xa2", {B(0xA4), B(0xA2)}},
        CharsetCase{"UnknownSetKeepsBytes", "NO-SUCH-SET", "\xe1", {B(0xE1)}},
        CharsetCase{"NoSetKeepsBytes", "", "\xe1", {B(0xE1)}}),
    CaseName<CharsetCase>);

// Fills the table by hand, so that the decoder's lookup is tested apart from the conversion that
// normally builds it.
TEST(TerminalKeyDecoder, SingleByteTableGivesItsCodesAndQuestionMarksForGaps) {
  KeyCharset charset;
  charset.kind = KeyCharset::Kind::SingleByte;
  // The table starts at byte 0x80, so E1 is found at E1 - 80 = 61, all in hex.
  charset.high[0x61] = 0xA0;  // byte 0xE1
  TerminalKeyDecoder decoder(charset);
  // E2 has no entry in the table and becomes a question mark. The 'a' is below 0x80 and never
  // reaches the table; it stands in a literal of its own because it would be read as one more hex
  // digit of \xe2.
  EXPECT_EQ(Feed(decoder,
                 "\xe1\xe2"
                 "a"),
            (Keys{B(0xA0), kQuestion, K('a')}));
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace platform
