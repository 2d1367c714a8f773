// The locale's character set, and code page 437 text and keys through iconv.
#include "platform/backends/posix/console_posix.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {
namespace {

constexpr std::uint8_t kFirstHigh = 0x80;
constexpr std::uint8_t kReplacement = '?';
constexpr std::size_t kUtf32Bytes = 4;
constexpr int kBitsPerByte = 8;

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

// The locale that decides the character set, as POSIX orders them.
std::string_view LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in` into `out`; false, with the reason in `error`, when any of
  // it does not convert.
  bool Convert(std::string_view in, std::string& out, int& error) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* from = const_cast<char*>(in.data());  // iconv's signature; it only reads
    std::size_t fromLeft = in.size();
    bool ending = false;  // all read: what returns the output to its initial shift state
    for (;;) {
      char buffer[256];
      char* to = buffer;
      std::size_t toLeft = sizeof buffer;
      const std::size_t done =
          ending ? iconv(cd_, nullptr, nullptr, &to, &toLeft) : iconv(cd_, &from, &fromLeft, &to, &toLeft);
      out.append(buffer, static_cast<std::size_t>(to - buffer));
      if (done == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        error = errno;
        return false;
      }
      if (ending) return true;
      ending = true;
    }
  }

 private:
  iconv_t cd_;
};

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

std::string ConsoleCodeset() {
  // A locale object of our own leaves the process's C locale alone.
  if (locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0)); user != static_cast<locale_t>(0)) {
    std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset;
  }
  // Not installed here (common over SSH and in containers), yet the terminal most
  // likely speaks the set the name gives: language_TERRITORY.codeset@modifier.
  const std::string_view name = LocaleName();
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  return NamesUtf8(codeset) ? "UTF-8" : std::string(codeset);
}

std::optional<std::string> TranscodeCp437(std::string_view cp437Text, const std::string& codeset) {
  if (codeset.empty() || NamesCp437(codeset)) return std::nullopt;
  std::string utf8 = Cp437ToUtf8(cp437Text);
  if (NamesUtf8(codeset)) return utf8;
  Converter converter(codeset.c_str(), "UTF-8");
  std::string out;
  int error = 0;
  if (!converter.Ok() || !converter.Convert(utf8, out, error)) return std::nullopt;
  return out;
}

KeyCharset KeyCharsetFor(const std::string& codeset) {
  KeyCharset charset;
  if (NamesUtf8(codeset)) {
    charset.kind = KeyCharset::Kind::Utf8;
    return charset;
  }
  if (codeset.empty() || NamesCp437(codeset)) return charset;
  try {
    Converter converter("UTF-32LE", codeset.c_str());
    if (!converter.Ok()) return charset;
    bool characters = false;
    for (int byte = kFirstHigh; byte <= 0xFF; ++byte) {
      const char in = static_cast<char>(byte);
      std::string out;
      int error = 0;
      std::uint8_t code = kReplacement;
      if (converter.Convert(std::string_view(&in, 1), out, error)) {
        characters = true;
        if (out.size() != kUtf32Bytes) return {};  // a shift state or a sequence: not one character a byte
        char32_t character = 0;
        for (std::size_t i = kUtf32Bytes; i-- > 0;)
          character = (character << kBitsPerByte) | static_cast<std::uint8_t>(out[i]);
        const KeyCodes key = CodesForText(character);
        if (key.count == 1) code = key.code[0];
      } else if (error == EINVAL) {
        return {};  // the start of a multibyte character
      }
      charset.high[byte - kFirstHigh] = code;
    }
    if (!characters) return {};  // ASCII: the high bytes are no characters of it
  } catch (const std::bad_alloc&) {
    return {};
  }
  charset.kind = KeyCharset::Kind::SingleByte;
  return charset;
}

void WriteConsoleLine(std::string_view cp437Text) {
  try {
    if (const std::optional<std::string> out = TranscodeCp437(cp437Text, ConsoleCodeset())) {
      WriteLine(*out);
      return;
    }
  } catch (const std::bad_alloc&) {
  }
  WriteLine(cp437Text);
}

}  // namespace platform
