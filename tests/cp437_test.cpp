/*
 * Checks the code page 437 conversions against fixed pairs, and bytes 0x80 to 0xFF against the
 * system's iconv. The console line is checked in a forked child, whose locale and standard output
 * can change without touching the test process; its bytes come back through a pipe.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include "death_style.h"
#include "platform/console.h"

using namespace platform;

TEST(Cp437Test, TheProgramsLettersMapBothWays) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  for (const Case& c : {Case{'A', U'A'},
                        {0x82, U'é'},
                        {0x90, U'É'},
                        {0x93, U'ô'},
                        {0x94, U'ö'},
                        {0xA0, U'á'},
                        {0xA1, U'í'},
                        {0xA2, U'ó'},
                        {0xDB, U'█'},
                        {0xFF, 0xA0}}) {
    // The int cast makes a failure print the byte as a number, not as a character.
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.byte) << int(c.byte);
  }
  EXPECT_EQ(UnicodeToCp437(U'ő'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
}

TEST(Cp437Test, TranscodesToUtf8) { EXPECT_EQ(Cp437ToUtf8("Nagy\xA1t\xA2 \x90-K \xDB"), "Nagyító É-K █"); }

// Each character as the iconv program transliterates it, which is what a user of a
// C locale would get from it.
TEST(Cp437Test, ToAsciiAsIconvTransliterates) {
  EXPECT_EQ(Cp437ToAscii("Nagy\xA1t\xA2 \x90-K \xE1 \xDB"), "Nagyito E-K ss ?");
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    // No byte from 0x80 up maps to an apostrophe, so the single quotes hold.
    const std::string command = "printf '%s' '" + utf8 + "' | LC_ALL=C.UTF-8 iconv -f UTF-8 -t ASCII//TRANSLIT";
    FILE* iconv = popen(command.c_str(), "r");
    ASSERT_NE(iconv, nullptr);
    std::string expected;
    // An int keeps EOF distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(iconv)) != EOF;) expected += static_cast<char>(c);
    ASSERT_EQ(pclose(iconv), 0) << byte;
    EXPECT_EQ(Cp437ToAscii(std::string(1, static_cast<char>(byte))), expected) << std::hex << byte;
  }
}

namespace {
std::string ConsoleLineUnder(const char* locale) {
  // A child writes the line under the given locale; the parent reads its bytes.
  std::fflush(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    setenv("LC_ALL", locale, 1);
    WriteConsoleLine(" megfelel\x93 \xA0llom\xA0ny!");
    // Ends the child without running the test library's exit handlers; stdio need not be flushed
    // here, so WriteConsoleLine must have done it.
    std::_Exit(0);
  }
  // While the parent holds a write end open, read never reports the end and the loop hangs.
  close(pipeEnds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipeEnds[0]);
  // Reaped only after the pipe is drained, so a child blocked on a full pipe cannot deadlock.
  waitpid(child, nullptr, 0);
  return out;
}
}  // namespace

TEST(ConsoleTest, WritesUtf8ForAUtf8LocaleAndTheBytesOtherwise) {
  EXPECT_EQ(ConsoleLineUnder("C.UTF-8"), " megfelelô állomány!\n");
  EXPECT_EQ(ConsoleLineUnder("C"), " megfelelo allomany!\n");
}
