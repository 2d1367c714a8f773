// Runs localedef for the test's locales and removes them again at exit.
#include "test_locales.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "support/process.h"

namespace wintest {
namespace {

struct Definition {
  const char* source;
  const char* charset;
  const char* name;
  const char* alias;  // the same locale under a name that gives no character set
};
constexpr Definition kDefinitions[] = {{"hu_HU", "ISO-8859-2", "hu_HU.ISO-8859-2", "hu_HU"},
                                       {"ru_RU", "KOI8-R", "ru_RU.KOI8-R", "ru_RU"}};

class Made {
 public:
  Made() {
    locales_.dir = std::filesystem::temp_directory_path() / ("nagyito-locales-" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(locales_.dir, error);
    if (error) {
      locales_.why = "cannot make " + locales_.dir.string() + ": " + error.message();
      return;
    }
    for (const Definition& d : kDefinitions) {
      // localedef warns about bits of the sources a charset lacks; the locale is still made.
      const RunResult r = RunToEnd({{"localedef", "-i", d.source, "-f", d.charset, (locales_.dir / d.name).string()}});
      if (!std::filesystem::exists(locales_.dir / d.name / "LC_CTYPE")) {
        locales_.why = std::string("localedef made no ") + d.name + " (the locales package's sources in " +
                       "/usr/share/i18n are needed):\n" + r.out + r.err;
        return;
      }
      std::filesystem::create_directory_symlink(d.name, locales_.dir / d.alias, error);
      if (error) {
        locales_.why = std::string("cannot name ") + d.name + " " + d.alias + ": " + error.message();
        return;
      }
    }
    locales_.ok = true;
  }
  ~Made() {
    std::error_code ignored;
    std::filesystem::remove_all(locales_.dir, ignored);
  }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  const TestLocales& Locales() const { return locales_; }

 private:
  TestLocales locales_;
};

}  // namespace

const TestLocales& GeneratedLocales() {
  static const Made made;
  return made.Locales();
}

}  // namespace wintest
