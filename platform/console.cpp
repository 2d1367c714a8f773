#include "platform/console.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"

namespace platform {

bool ConsoleIsUtf8() {
  // A locale object of our own leaves the process's C locale alone.
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;  // an unknown locale: assume bytes
  const std::string codeset = nl_langinfo_l(CODESET, user);
  freelocale(user);
  return codeset == "UTF-8";
}

void WriteConsoleLine(std::string_view cp437Text) {
  const std::string out = ConsoleIsUtf8() ? Cp437ToUtf8(cp437Text) : std::string(cp437Text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace platform
