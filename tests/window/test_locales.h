// Locales in single-byte character sets, made once per test run with localedef into a
// private folder (LOCPATH), since a build machine has few installed.
#pragma once

#include <filesystem>
#include <string>

namespace wintest {

struct TestLocales {
  bool ok = false;
  std::string why;            // what went wrong when not ok
  std::filesystem::path dir;  // hu_HU.ISO-8859-2 and ru_RU.KOI8-R, also as hu_HU and ru_RU
};

// Made on first use, removed when the test program ends.
const TestLocales& GeneratedLocales();

}  // namespace wintest
