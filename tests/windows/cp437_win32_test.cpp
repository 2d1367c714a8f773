// Windows' own code page 437, as the window title and the console lines use it, must
// agree with the program's table on every byte.
#include "platform/backends/win32/cp437_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

using namespace platform;

namespace {

TEST(Cp437Win32Test, EveryByteIsTheCharacterOfTheProgramsTable) {
  std::string all;
  std::wstring expected;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::wstring want(1, static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(byte))));
    EXPECT_EQ(Cp437ToUtf16(one), want) << "byte 0x" << std::hex << byte;
    all += one;
    expected += want;
  }
  EXPECT_EQ(Cp437ToUtf16(all), expected) << "all bytes in one string";
}

TEST(Cp437Win32Test, TextAndTheEmptyString) {
  EXPECT_EQ(Cp437ToUtf16(" megfelel\x93 \xA0llom\xA0ny!"), L" megfelel\u00F4 \u00E1llom\u00E1ny!");
  EXPECT_EQ(Cp437ToUtf16(""), L"");
}

}  // namespace
