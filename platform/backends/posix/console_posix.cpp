// The locale's character set, and code page 437 text and keys through iconv.
#include "platform/backends/posix/console_posix.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {
namespace {

// Upper case without '-' and '_': "utf8", "UTF-8" and "Utf_8" are one name.
std::string Folded(std::string_view name) {
  std::string folded;
  for (const char c : name)
    if (c != '-' && c != '_') folded.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return folded;
}

bool NamesUtf8(std::string_view codeset) { return Folded(codeset) == "UTF8"; }

bool NamesCp437(std::string_view codeset) {
  const std::string folded = Folded(codeset);
  return folded == "IBM437" || folded == "CP437" || folded == "437";
}

struct IconvClose {
  void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Iconv = std::unique_ptr<void, IconvClose>;

Iconv OpenIconv(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  return Iconv(reinterpret_cast<std::intptr_t>(cd) == -1 ? nullptr : cd);
}

// All of `in`, converted; nothing, errno saying why, when any of it does not convert.
std::optional<std::string> Convert(const Iconv& cd, std::string_view in) {
  iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  char* from = const_cast<char*>(in.data());  // iconv's signature; it only reads
  std::size_t fromLeft = in.size();
  std::string out;
  bool ending = false;  // all read: what returns the output to its initial shift state
  for (;;) {
    std::array<char, 256> buffer{};
    char* to = buffer.data();
    std::size_t toLeft = buffer.size();
    const std::size_t done =
        ending ? iconv(cd.get(), nullptr, nullptr, &to, &toLeft) : iconv(cd.get(), &from, &fromLeft, &to, &toLeft);
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    out.append(buffer.data(), to);
    if (done != static_cast<std::size_t>(-1) && std::exchange(ending, true)) return out;
  }
}

// `cp437Text` in `codeset`, a letter that set lacks as its closest ASCII one, as
// iconv's transliteration would give it; nothing when that set is unknown, cannot
// show even that, or is code page 437.
std::optional<std::string> TranscodeCp437(std::string_view cp437Text, const std::string& codeset) {
  if (codeset.empty() || NamesCp437(codeset)) return std::nullopt;
  if (NamesUtf8(codeset)) return Cp437ToUtf8(cp437Text);
  const Iconv cd = OpenIconv(codeset.c_str(), "UTF-8");
  if (!cd) return std::nullopt;
  // Character by character: iconv's own transliteration follows the process's locale,
  // which is C here and knows none.
  std::string out;
  for (std::size_t i = 0; i < cp437Text.size(); ++i) {
    const std::string_view character = cp437Text.substr(i, 1);
    std::optional<std::string> shown = Convert(cd, Cp437ToUtf8(character));
    if (!shown) shown = Convert(cd, Cp437ToAscii(character));
    if (!shown) return std::nullopt;
    out += *shown;
  }
  return out;
}

}  // namespace

std::string ConsoleCodeset() {
  // A locale object of our own leaves the process's C locale alone.
  if (locale_t user = newlocale(LC_CTYPE_MASK, "", nullptr); user != nullptr) {
    std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset;
  }
  // Not installed here (common over SSH and in containers), yet the terminal most
  // likely speaks the set the name gives: language_TERRITORY.codeset@modifier. The
  // variables are taken in the order POSIX gives them.
  std::string_view name;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (name.empty() && value != nullptr) name = value;
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  return NamesUtf8(codeset) ? "UTF-8" : std::string(codeset);
}

KeyCharset KeyCharsetFor(const std::string& codeset) {
  if (NamesUtf8(codeset)) return {KeyCharset::Kind::Utf8};
  if (codeset.empty() || NamesCp437(codeset)) return {};
  KeyCharset charset{KeyCharset::Kind::SingleByte};
  try {
    const Iconv cd = OpenIconv("UTF-32LE", codeset.c_str());
    if (!cd) return {};
    bool characters = false;
    for (std::size_t i = 0; i < charset.high.size(); ++i) {
      const char in = static_cast<char>(0x80 + i);
      charset.high[i] = '?';
      if (const std::optional<std::string> out = Convert(cd, std::string_view(&in, 1))) {
        characters = true;
        if (out->size() != sizeof(char32_t)) return {};  // a shift state or a sequence: not one character a byte
        char32_t character = 0;
        for (std::size_t b = sizeof(char32_t); b-- > 0;)
          character = (character << 8U) | static_cast<std::uint8_t>((*out)[b]);
        const KeyCodes key = CodesForText(character);
        if (key.count == 1) charset.high[i] = key.code[0];
      } else if (errno == EINVAL) {
        return {};  // the start of a multibyte character
      }
    }
    if (!characters) return {};  // ASCII: the high bytes are no characters of it
  } catch (const std::bad_alloc&) {
    return {};
  }
  return charset;
}

void WriteConsoleLine(std::string_view cp437Text) {
  std::optional<std::string> transcoded;
  try {
    transcoded = TranscodeCp437(cp437Text, ConsoleCodeset());
  } catch (const std::bad_alloc&) {
  }
  const std::string_view text = transcoded ? *transcoded : cp437Text;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                       std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
  // As --help says it: a line nobody can read is no reason to say nothing.
  if (!written) std::fprintf(stderr, "nagyito: write error: %s\n", std::strerror(errno));
}

}  // namespace platform
