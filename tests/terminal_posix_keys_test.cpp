// The terminal key decoder: bytes as terminals send them, in one go or cut short by
// silence, against the codes ReadKey must hand out.
#include "platform/backends/posix/terminal_posix_keys.h"

#include "platform/backends/posix/console_posix.h"

#include <gtest/gtest.h>

#include <map>

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

// GoogleTest finds PrintTo through the argument's own namespace, so this one stands in platform
// beside KeyCodes. In the unnamed namespace below, that lookup would miss it and a failed
// comparison would lose its readable key codes.
void PrintTo(const KeyCodes& codes, std::ostream* os) {
  *os << '{';
  // The codes go out as int because a byte-sized value streamed as it is would be written as a
  // character, unreadable for control codes. A comma precedes every code but the first.
  for (int i = 0; i < codes.count; ++i) *os << (i > 0 ? "," : "") << int{codes.code[i]};
  *os << '}';
}

namespace {

using Keys = std::vector<KeyCodes>;

// The cast goes through an unsigned byte because plain char may be signed; a character above 127
// would otherwise be negative.
KeyCodes K(char c) { return KeyCodes::One(static_cast<std::uint8_t>(c)); }
// For keys easier to name by number: codes such as 13 for Enter, or code page 437 values such as
// 0xA0. The argument must lie in 0..255, since the cast keeps just the low eight bits.
KeyCodes B(int byte) { return KeyCodes::One(static_cast<std::uint8_t>(byte)); }
// Expected values come from ExtendedCodes itself, so these tests check which Key a sequence stands
// for, not the numbers ExtendedCodes gives that Key.
KeyCodes X(Key key) { return ExtendedCodes(key); }

const KeyCodes kEsc = B(27);
const KeyCodes kQuestion = K('?');
// 24 is the scan code of the letter O, as in the Alt table further down. ESC O is also the start
// of SS3 sequences, so this key appears when such a sequence is broken off or cut short.
const KeyCodes kAltO = KeyCodes::Extended(24);
// What a zero byte must decode to: an extended code rather than a plain code of 0.
const KeyCodes kNulKey = KeyCodes::Extended(3);

// GoogleTest puts this after the test's name, so each case name must be unique within its table
// and made of letters and digits alone.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Returns the keys these bytes complete, without a Flush. The decoder is the caller's and keeps
// what it still holds back, so a second call goes on where the first stopped. Walking a
// std::string rather than a C string lets zero bytes through.
Keys Feed(TerminalKeyDecoder& decoder, const std::string& bytes) {
  Keys out;
  for (const char c : bytes) decoder.Feed(static_cast<std::uint8_t>(c), out);
  return out;
}

// Input that is complete: every key must come out without waiting for silence.
struct KeyCase {
  const char* name;
  // A std::string so that it can hold zero bytes; such cases must give the length explicitly, or
  // the literal would end at the first zero.
  std::string bytes;
  Keys expected;
  // False makes the decoder take bytes from 0x80 up as they are, one key each, instead of as parts
  // of UTF-8 characters.
  bool utf8 = true;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Builds sequences too long for the decoder to keep: Repeat("1;", 20) gives 40 parameter bytes.
// Such a sequence must vanish whole instead of being handed out as typed characters.
std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// The broken UTF-8 cases fix how many question marks come out. E2 82 followed by "a" gives one, as
// the two bytes are a valid beginning. E0 80 AF gives three, as 80 may not follow E0 and each byte
// then fails by itself. The huge number 4294967299 is 2^32 + 3, which cut to 32 bits would be 3,
// the number of Delete.
const std::vector<KeyCase>& KeyCases() {
  // Some literals are split in two because a hex escape takes in every hex digit after it: "\x1b"
  // followed directly by 1 in the same literal would be read as one escape, not as ESC and the
  // digit.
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
      {"AltX", "\x1bx\x1bX", {KeyCodes::Extended(45), KeyCodes::Extended(45)}},
      {"EscThenDigit",
       "\x1b"
       "1",
       {kEsc, K('1')}},
      {"EscThenControl", "\x1b\x1c", {kEsc, B(28)}},
      {"EscThenNul", std::string("\x1b\0", 2), {kEsc, kNulKey}},
      {"EscThenEnter", "\x1b\r", {kEsc, B(13)}},
      {"EscThenDel", "\x1b\x7f", {kEsc, B(8)}},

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

      {"CtrlUp", "\x1b[1;5A", {X(Key::Up)}},
      {"ShiftF5", "\x1b[15;2~", {X(Key::F5)}},
      {"CtrlDelete", "\x1b[3;5~", {X(Key::Delete)}},
      {"AltHome", "\x1b[1;3H", {X(Key::Home)}},
      {"ShiftF1", "\x1b[1;2P", {X(Key::F1)}},
      {"ModifiedSs3F2", "\x1bO5Q", {X(Key::F2)}},
      {"ModifierWithSubparameter", "\x1b[24;1:2~", {X(Key::F12)}},
      {"DollarShiftInsert", "\x1b[2$", {X(Key::Insert)}},
      {"CaretCtrlPageDown", "\x1b[6^", {X(Key::PageDown)}},
      {"LowerCaseShiftUp", "\x1b[a", {X(Key::Up)}},
      {"LowerCaseSs3CtrlLeft", "\x1bOd", {X(Key::Left)}},
      {"KeysBackToBack", "a\x1b[Ab\x1bOPc", {K('a'), X(Key::Up), K('b'), X(Key::F1), K('c')}},

      // Complete sequences that name no key are dropped whole, and only they.
      {"UnknownNumberDropped", "\x1b[25~x", {K('x')}},
      {"NoNumberDropped", "\x1b[~x", {K('x')}},
      {"UnknownFinalDropped", "\x1b[Zy", {K('y')}},
      {"UnknownSs3Dropped", "\x1bOxw", {K('w')}},
      {"ConsoleBeyondF5Dropped", "\x1b[[Fk", {K('k')}},
      {"DeviceReportDropped", "\x1b[?1;2cq", {K('q')}},
      {"MouseReportDropped", "\x1b[<0;10;5Mz", {K('z')}},
      {"BracketAfterParameterIsAFinal", "\x1b[1[A", {K('A')}},
      {"IntermediateDropped", "\x1b[1 qr", {K('r')}},
      {"HugeNumberDoesNotWrapToDelete", "\x1b[4294967299~", {}},
      {"OverlongDropped", "\x1b[" + Repeat("1;", 20) + "A" + "k", {K('k')}},

      // Interrupted by a byte that cannot belong: what was typed, then that byte.
      {"InterruptedByEnter", "\x1b[1\r", {kEsc, K('['), K('1'), B(13)}},
      {"InterruptedByEsc", "\x1b[\x1b[A", {kEsc, K('['), X(Key::Up)}},
      {"Ss3InterruptedByDel", "\x1bO\x7f", {kAltO, B(8)}},
      {"Ss3InterruptedByEsc", "\x1bO\x1bOP", {kAltO, X(Key::F1)}},
      {"ModifiedSs3Interrupted", "\x1bO5\r", {kAltO, K('5'), B(13)}},
      {"ConsoleInterrupted", "\x1b[[\t", {kEsc, K('['), K('['), B(9)}},
      {"InterruptedByUtf8", "\x1b[\xc3\xa1", {kEsc, K('['), B(0xA0)}},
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

class CompleteInput : public testing::TestWithParam<KeyCase> {};

// The keys must be there before any Flush. The Flush comes last and into a list of its own, so
// that a key released by silence cannot be mistaken for one given at once.
TEST_P(CompleteInput, YieldsItsKeysAtOnce) {
  const KeyCase& c = GetParam();
  TerminalKeyDecoder decoder(c.utf8);
  EXPECT_EQ(Feed(decoder, c.bytes), c.expected);
  // Pending would make the reader wait for silence after a key that is already complete.
  EXPECT_FALSE(decoder.Pending());
  Keys late;
  decoder.Flush(late);
  EXPECT_EQ(late, Keys{}) << "a flush after complete input must add nothing";
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, CompleteInput, testing::ValuesIn(KeyCases()), CaseName<KeyCase>);

// Input in bursts with a silence (a Flush) after each.
struct BurstCase {
  const char* name;
  // Each string arrives without a gap and is followed by one Flush. An empty string stands for a
  // silence with nothing typed before it.
  std::vector<std::string> bursts;
  // The keys of all bursts in one list; it does not tell which burst or Flush gave each.
  Keys expected;
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

// Where the silence falls changes the result: ESC [ A in one burst is the Up key, but ESC,
// silence, then [A is three keys, since the Flush has already settled the ESC. In the same way C3
// and A1 apart give two question marks, though together they are one character.
const std::vector<BurstCase>& BurstCases() {
  static const std::vector<BurstCase> cases = {
      {"LoneEsc", {"\x1b"}, {kEsc}},
      {"TwoEscs", {"\x1b\x1b"}, {kEsc, kEsc}},
      {"EscBetweenKeys", {"a\x1b", "b"}, {K('a'), kEsc, K('b')}},
      {"EscThenBracketLater", {"\x1b", "[A"}, {kEsc, K('['), K('A')}},
      {"CsiCutShort", {"\x1b["}, {kEsc, K('[')}},
      {"ParametersCutShort", {"\x1b[1;5"}, {kEsc, K('['), K('1'), K(';'), K('5')}},
      {"Ss3CutShortIsAltO", {"\x1bO"}, {kAltO}},
      {"AltOThenLetterLater", {"\x1bO", "x"}, {kAltO, K('x')}},
      {"EscThenLetterLater", {"\x1b", "x"}, {kEsc, K('x')}},
      {"ConsoleCutShort", {"\x1b[["}, {kEsc, K('['), K('[')}},
      {"OverlongCutShortDropped", {"\x1b[" + Repeat("1;", 20)}, {}},
      {"Utf8CutShort", {"\xc3", "\xa1"}, {kQuestion, kQuestion}},
      {"KeysAfterCutShortSequence", {"\x1b[", "\x1b[B"}, {kEsc, K('['), X(Key::Down)}},
      {"NothingPending", {"a", ""}, {K('a')}},
  };
  return cases;
}

class InputCutBySilence : public testing::TestWithParam<BurstCase> {};

TEST_P(InputCutBySilence, ResolvesAtEachFlush) {
  const BurstCase& c = GetParam();
  TerminalKeyDecoder decoder(true);
  Keys all;
  // One decoder serves all the bursts of a case, so anything a Flush failed to clear would spoil
  // the keys of the next burst.
  for (const std::string& burst : c.bursts) {
    for (const KeyCodes& key : Feed(decoder, burst)) all.push_back(key);
    // Flush appends to the list, so its keys land after those the burst completed, in typing
    // order.
    decoder.Flush(all);
    EXPECT_FALSE(decoder.Pending());
  }
  EXPECT_EQ(all, c.expected);
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, InputCutBySilence, testing::ValuesIn(BurstCases()), CaseName<BurstCase>);

// Pending is what makes the reader wait for silence; it must hold back exactly the
// input that may still go on.
TEST(TerminalKeyDecoder, PendingOnlyWhileInputMayContinue) {
  struct Case {
    // Fed in one go with no Flush after it, so Pending is seen just as the last byte leaves it.
    std::string bytes;
    bool pending;
  };
  const std::vector<Case> cases = {
      {"\x1b", true}, {"\x1b[", true},    {"\x1b[1;", true}, {"\x1bO", true}, {"\x1b[[", true},
      {"\xc3", true}, {"\xe2\x82", true}, {"\x1b[A", false}, {"a", false},    {"\xc3\xa1", false},
  };
  for (const Case& c : cases) {
    // A new decoder for each case, because the pending ones end with bytes still held back.
    TerminalKeyDecoder decoder(true);
    const Keys keys = Feed(decoder, c.bytes);
    EXPECT_EQ(decoder.Pending(), c.pending) << testing::PrintToString(c.bytes);
    // Input held back must not also have been handed out, or its keys would come twice once it is
    // settled. The complete inputs do yield keys, so they are left out here.
    if (c.pending) {
      EXPECT_EQ(keys, Keys{}) << testing::PrintToString(c.bytes);
    }
  }
}

// C3 begins a two-byte character in UTF-8 and would be held back there. With UTF-8 off it is a key
// by itself and must come out at once.
TEST(TerminalKeyDecoder, NonUtf8HoldsNothingBackForHighBytes) {
  TerminalKeyDecoder decoder(false);
  EXPECT_EQ(Feed(decoder, "\xc3"), Keys{B(0xC3)});
  EXPECT_FALSE(decoder.Pending());
}

// The decoder's tables entry by entry: every key it knows, and every other final
// byte dropped, so no entry can go missing or change unseen.
const std::map<int, Key>& NumberedKeys() {
  // Home and End each have two numbers, 1 and 7, 4 and 8. The gaps matter as much as the entries:
  // 9, 10, 16 and 22 are absent, so the test below expects nothing for them.
  static const std::map<int, Key> keys = {
      {1, Key::Home},     {2, Key::Insert}, {3, Key::Delete}, {4, Key::End},  {5, Key::PageUp},
      {6, Key::PageDown}, {7, Key::Home},   {8, Key::End},    {11, Key::F1},  {12, Key::F2},
      {13, Key::F3},      {14, Key::F4},    {15, Key::F5},    {17, Key::F6},  {18, Key::F7},
      {19, Key::F8},      {20, Key::F9},    {21, Key::F10},   {23, Key::F11}, {24, Key::F12},
  };
  return keys;
}

// Lower case counts for the four arrows alone: 'a' is Up like 'A', but 'h' or 'p' is not in the
// map and must be dropped.
const std::map<char, Key>& LetterFinals() {
  static const std::map<char, Key> keys = {
      {'A', Key::Up},    {'a', Key::Up},   {'B', Key::Down}, {'b', Key::Down}, {'C', Key::Right},
      {'c', Key::Right}, {'D', Key::Left}, {'d', Key::Left}, {'H', Key::Home}, {'F', Key::End},
      {'P', Key::F1},    {'Q', Key::F2},   {'R', Key::F3},   {'S', Key::F4},
  };
  return keys;
}

// The conditional calls X for a known key only, so the NoCode that callers pass for an unknown one
// never reaches ExtendedCodes.
Keys KeyOrNothing(bool known, Key key) { return known ? Keys{X(key)} : Keys{}; }

TEST(TerminalKeyTables, EveryNumberedKeyWithEachFinal) {
  // Runs from 0 to 30, past the last known number 24 and through the gaps, so that an entry added
  // by mistake shows up as well as a lost one.
  for (int number = 0; number <= 30; ++number) {
    const auto found = NumberedKeys().find(number);
    for (const char* final : {"~", "^", "@", "$"}) {
      const std::string bytes = "\x1b[" + std::to_string(number) + final;
      TerminalKeyDecoder decoder(true);
      // The second argument is worked out even when the number is unknown, so it needs its own
      // check before the iterator is dereferenced. Number 3 with any of the four finals must give
      // Delete; number 9 must give no key.
      EXPECT_EQ(Feed(decoder, bytes), KeyOrNothing(found != NumberedKeys().end(),
                                                   found == NumberedKeys().end() ? Key::NoCode : found->second))
          << testing::PrintToString(bytes);
      EXPECT_FALSE(decoder.Pending()) << testing::PrintToString(bytes);
    }
  }
}

TEST(TerminalKeyTables, EveryLetterFinalOfCsiAndSs3) {
  // The elements are turned into std::string so that the comparison with "\x1b[" below compares
  // the text, not two pointers.
  for (const std::string introducer : {"\x1b[", "\x1bO"}) {
    // 0x40 to 0x7E is the range of bytes that can end a CSI sequence. After ESC O the '[' is tried
    // too, and must be dropped like other unknown finals.
    for (int final = 0x40; final <= 0x7E; ++final) {
      // ESC [ [ starts a console key; ~ ^ @ end numbered keys, none without a number.
      if (introducer == "\x1b[" && final == '[') continue;
      const auto found = LetterFinals().find(static_cast<char>(final));
      const bool known = found != LetterFinals().end();
      const std::string bytes = introducer + static_cast<char>(final);
      TerminalKeyDecoder decoder(true);
      EXPECT_EQ(Feed(decoder, bytes), KeyOrNothing(known, known ? found->second : Key::NoCode))
          << testing::PrintToString(bytes);
      // A dropped sequence must be over as well: if the decoder still held it, the next key typed
      // would be taken for its continuation.
      EXPECT_FALSE(decoder.Pending()) << testing::PrintToString(bytes);
    }
  }
}

// After ESC [ [ just A to E name keys, so letters that mean something after ESC [ alone, such as F
// for End or H for Home, must yield nothing here.
TEST(TerminalKeyTables, EveryConsoleFunctionKey) {
  const std::map<char, Key> keys = {{'A', Key::F1}, {'B', Key::F2}, {'C', Key::F3}, {'D', Key::F4}, {'E', Key::F5}};
  for (int final = 0x40; final <= 0x7E; ++final) {
    const auto found = keys.find(static_cast<char>(final));
    const bool known = found != keys.end();
    // The prefix is made a std::string first; adding a char to the bare literal would move a
    // pointer instead of appending.
    const std::string bytes = std::string("\x1b[[") + static_cast<char>(final);
    TerminalKeyDecoder decoder(true);
    EXPECT_EQ(Feed(decoder, bytes), KeyOrNothing(known, known ? found->second : Key::NoCode))
        << testing::PrintToString(bytes);
  }
}

TEST(TerminalKeyTables, EveryAltLetterInEitherCase) {
  // The PC keyboard's scan codes, row by row: Q..P, A..L, Z..M.
  const std::map<char, int> scans = {
      {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23}, {'o', 24},
      {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37},
      {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
  };
  // A letter entered twice would silently leave the map one short, and a letter would go untested.
  ASSERT_EQ(scans.size(), 26u);
  for (const auto& [letter, scan] : scans) {
    const KeyCodes alt = KeyCodes::Extended(static_cast<std::uint8_t>(scan));
    // Keeps the letter's distance from 'a': 'q' is 16 places on, which gives 'Q'. Both cases must
    // give the same scan code, so Shift makes no difference to an Alt key.
    const char upper = static_cast<char>(letter - 'a' + 'A');
    for (const bool utf8 : {true, false}) {
      // The same decoder takes the lower case and then the upper case input, so the second part
      // also shows that the first left nothing behind.
      TerminalKeyDecoder decoder(utf8);
      // Followed by the plain letter, which must stay itself.
      EXPECT_EQ(Feed(decoder, std::string("\x1b") + letter + letter), (Keys{alt, K(letter)})) << letter;
      // Upper case after a silence: ESC O is Alt+O only once it cannot go on as SS3.
      Keys keys = Feed(decoder, std::string("\x1b") + upper);
      // Needed for O alone. The other letters are settled as soon as they arrive, and for them the
      // Flush must add nothing.
      decoder.Flush(keys);
      EXPECT_EQ(keys, Keys{alt}) << upper;
      EXPECT_FALSE(decoder.Pending()) << letter;
    }
  }
}

// Bytes beyond ASCII by the terminal's character set, one key each.
struct CharsetCase {
  const char* name;
  // The character set's name, handed to KeyCharsetFor, which chooses how bytes from 0x80 up are
  // read.
  std::string codeset;
  std::string bytes;
  Keys expected;
};
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class InCharset : public testing::TestWithParam<CharsetCase> {};

// Goes by the set's name, so it covers both the choice KeyCharsetFor makes and the decoding that
// follows from it.
TEST_P(InCharset, EachCharacterIsOneKey) {
  const CharsetCase& c = GetParam();
  TerminalKeyDecoder decoder(KeyCharsetFor(c.codeset));
  EXPECT_EQ(Feed(decoder, c.bytes), c.expected);
  EXPECT_FALSE(decoder.Pending());
}

// The same bytes under different names show the choice: C3 A1 is one key, 0xA0, in UTF-8, but two
// unchanged keys in plain ASCII. E1 becomes 0xA0 in ISO-8859-2 and stays E1 when the set is
// unknown or has no name.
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

// Fills the table by hand instead of through KeyCharsetFor, so the decoder's use of it is tested
// apart from how tables are made.
TEST(TerminalKeyDecoder, SingleByteTableGivesItsCodesAndQuestionMarksForGaps) {
  KeyCharset charset;
  charset.kind = KeyCharset::Kind::SingleByte;
  // The table starts at byte 0x80, so the index is the byte less 0x80: 0xE1 - 0x80 = 0x61. Byte
  // 0xE2 would use entry 0x62, which is left as constructed and must therefore come out as a
  // question mark.
  charset.high[0x61] = 0xA0;  // byte 0xE1
  TerminalKeyDecoder decoder(charset);
  // The plain "a" shows that bytes below 0x80 bypass the table. It stands in a literal of its own
  // because it is a hex digit and would be drawn into the escape before it.
  EXPECT_EQ(Feed(decoder,
                 "\xe1\xe2"
                 "a"),
            (Keys{B(0xA0), kQuestion, K('a')}));
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace platform
