#include "platform/keys.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "key_codes.h"
#include "platform/screen_sdl_events.h"

using namespace platform;

TEST(KeysTest, EachWindowKeyYieldsItsPcCodes) {
  struct Case {
    const char* name;
    KeyDown down;
    KeyCodes codes;
  };
  const Case cases[] = {
      {"Enter", {Key::Enter}, Codes({13})},
      {"Esc", {Key::Escape}, Codes({27})},
      {"Backspace", {Key::Backspace}, Codes({8})},
      {"Tab", {Key::Tab}, Codes({9})},
      {"Ctrl+A", {Key::Letter, 'a', true, false}, Codes({1})},
      {"Ctrl+Z", {Key::Letter, 'z', true, false}, Codes({26})},
      {"a (text follows)", {Key::Letter, 'a'}, Codes({})},
      {"Ctrl+Alt+A (AltGr text follows)", {Key::Letter, 'a', true, true}, Codes({})},
      {"1 (text follows)", {Key::Character}, Codes({})},
      {"Shift alone", {Key::NoCode}, Codes({})},
      {"F1", {Key::F1}, Codes({0, 59})},
      {"F10", {Key::F10}, Codes({0, 68})},
      {"F11", {Key::F11}, Codes({0, 133})},
      {"F12", {Key::F12}, Codes({0, 134})},
      {"Home", {Key::Home}, Codes({0, 71})},
      {"Up", {Key::Up}, Codes({0, 72})},
      {"PgUp", {Key::PageUp}, Codes({0, 73})},
      {"Left", {Key::Left}, Codes({0, 75})},
      {"Right", {Key::Right}, Codes({0, 77})},
      {"End", {Key::End}, Codes({0, 79})},
      {"Down", {Key::Down}, Codes({0, 80})},
      {"PgDn", {Key::PageDown}, Codes({0, 81})},
      {"Ins", {Key::Insert}, Codes({0, 82})},
      {"Del", {Key::Delete}, Codes({0, 83})},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesFor(c.down), c.codes) << c.name;
}

TEST(KeysTest, TypedCharactersYieldTheirCodePage437Byte) {
  EXPECT_EQ(CodesForText(U'x'), Codes({'x'}));
  EXPECT_EQ(CodesForText(U' '), Codes({' '}));
  EXPECT_EQ(CodesForText(U'á'), Codes({0xA0}));
  EXPECT_EQ(CodesForText(U'É'), Codes({0x90}));
  EXPECT_EQ(CodesForText(U'ő'), Codes({'?'}));  // no such letter in the code page
  EXPECT_EQ(CodesForText(U'\r'), Codes({}));    // control characters come as keys
}

TEST(KeysTest, SdlKeysReadAsTheKeysTheyAre) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    Key key;
  };
  const Case cases[] = {
      {SDLK_a, KMOD_NONE, Key::Letter},          {SDLK_z, KMOD_LSHIFT, Key::Letter},
      {SDLK_1, KMOD_NONE, Key::Character},       {SDLK_SPACE, KMOD_NONE, Key::Character},
      {0xE1 /* á */, KMOD_NONE, Key::Character}, {SDLK_RETURN, KMOD_NONE, Key::Enter},
      {SDLK_KP_ENTER, KMOD_NONE, Key::Enter},    {SDLK_ESCAPE, KMOD_NONE, Key::Escape},
      {SDLK_BACKSPACE, KMOD_NONE, Key::Backspace}, {SDLK_TAB, KMOD_NONE, Key::Tab},
      {SDLK_F1, KMOD_NONE, Key::F1},             {SDLK_F12, KMOD_NONE, Key::F12},
      {SDLK_DELETE, KMOD_NONE, Key::Delete},     {SDLK_PAGEDOWN, KMOD_NONE, Key::PageDown},
      {SDLK_KP_8, KMOD_NONE, Key::Up},           {SDLK_KP_8, KMOD_NUM, Key::Character},
      {SDLK_KP_PERIOD, KMOD_NONE, Key::Delete},  {SDLK_KP_5, KMOD_NONE, Key::NoCode},
      {SDLK_LSHIFT, KMOD_LSHIFT, Key::NoCode},   {SDLK_RCTRL, KMOD_RCTRL, Key::NoCode},
      {SDLK_LALT, KMOD_LALT, Key::NoCode},       {SDLK_LGUI, KMOD_NONE, Key::NoCode},
      {SDLK_CAPSLOCK, KMOD_NONE, Key::NoCode},   {SDLK_NUMLOCKCLEAR, KMOD_NONE, Key::NoCode},
      {SDLK_PRINTSCREEN, KMOD_NONE, Key::NoCode}, {SDLK_MODE, KMOD_NONE, Key::NoCode},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyDownFromSdl(c.sym, c.mod).key, c.key) << c.sym;

  const KeyDown ctrlC = KeyDownFromSdl(SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(CodesFor(ctrlC), Codes({3}));
  EXPECT_EQ(CodesFor(KeyDownFromSdl(SDLK_F1, KMOD_NONE)), Codes({0, 59}));
}

TEST(KeysTest, SdlTextSplitsIntoCharacters) {
  EXPECT_EQ(CharactersFromUtf8("a\xC3\xA1\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', U'á', U'€', U'😀'}));
  EXPECT_EQ(CharactersFromUtf8("\xC3"), (std::vector<char32_t>{0xFFFD}));
  EXPECT_EQ(CharactersFromUtf8("\xC3x\xFF"), (std::vector<char32_t>{0xFFFD, U'x', 0xFFFD}));
}
