// The one UTF-8 decoder, for the window's text events and the terminal: well-formed
// characters of every length, and every kind of malformed input as U+FFFD, one for
// each maximal part that cannot be a character.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::DecodeUtf8;

namespace {

constexpr char32_t R = platform::kReplacementCharacter;

TEST(Utf8Test, DecodesStrictly) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> characters;
  };
  const Case cases[] = {
      {"one of each length", "a\xC3\xA1\xE2\x82\xAC\xF0\x9F\x98\x80", {U'a', U'á', U'€', U'😀'}},
      {"the edges of each length",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF",
       {0x7F, 0x80, 0x7FF, 0x800, 0xFFFD, 0x10FFFF}},
      {"nothing", "", {}},
      {"cut short at the end", "\xC3", {R}},
      {"cut short by another character", "\xC3x\xFF", {R, U'x', R}},
      {"a stray continuation",
       "\x80"
       "a",
       {R, U'a'}},
      {"bytes UTF-8 never uses", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"a surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"a lead breaking off another", "\xE2\x82\xC3\xA1", {R, U'á'}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.characters) << c.name;
}

}  // namespace
