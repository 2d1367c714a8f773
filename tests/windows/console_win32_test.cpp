// The console line when standard output is redirected: bytes in the console's output
// code page (here a pipe stands in for a file).
#include "platform/console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

using namespace platform;

namespace {

const char kLine[] = " megfelel\x93 \xA0llom\xA0ny!";

// What WriteConsoleLine writes to a pipe put in place of standard output.
std::string RedirectedLine() {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16)) return "CreatePipe failed";
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
  WriteConsoleLine(kLine);
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(writeEnd);
  std::string out;
  char buffer[256];
  DWORD n = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(readEnd);
  return out;
}

struct CodePageCase {
  UINT codePage;
  const char* bytes;
};

TEST(ConsoleWin32Test, RedirectedOutputIsInTheConsolesCodePage) {
  const CodePageCase cases[] = {
      {437, " megfelel\x93 \xA0llom\xA0ny!\r\n"},
      {65001, " megfelel\xC3\xB4 \xC3\xA1llom\xC3\xA1ny!\r\n"},
      {1250, " megfelel\xF4 \xE1llom\xE1ny!\r\n"},
      {850, " megfelel\x93 \xA0llom\xA0ny!\r\n"},
  };
  // A console of its own when the test runs without one; output stays redirected.
  const bool allocated = GetConsoleOutputCP() == 0 && AllocConsole();
  const UINT original = GetConsoleOutputCP();
  if (original == 0) GTEST_SKIP() << "no console: its code page cannot be set";
  for (const CodePageCase& c : cases) {
    ASSERT_TRUE(SetConsoleOutputCP(c.codePage)) << c.codePage;
    EXPECT_EQ(RedirectedLine(), c.bytes) << "code page " << c.codePage;
  }
  SetConsoleOutputCP(original);
  if (allocated) FreeConsole();
}

TEST(ConsoleWin32Test, WithoutAConsoleTheAnsiCodePageIsUsed) {
  if (GetConsoleOutputCP() != 0) GTEST_SKIP() << "there is a console";
  const std::string got = RedirectedLine();
  if (GetACP() == 1252)
    EXPECT_EQ(got, " megfelel\xF4 \xE1llom\xE1ny!\r\n");
  else if (GetACP() == CP_UTF8)
    EXPECT_EQ(got, " megfelel\xC3\xB4 \xC3\xA1llom\xC3\xA1ny!\r\n");
  else
    GTEST_SKIP() << "no expectation for ANSI code page " << GetACP();
}

}  // namespace
