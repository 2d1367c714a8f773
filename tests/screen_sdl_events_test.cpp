// SDL's keyboard events as the keyboard layer's key events.
#include "platform/screen_sdl_events.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "key_codes.h"

using namespace platform;

TEST(SdlEventsTest, SdlKeysReadAsTheKeysTheyAre) {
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

TEST(SdlEventsTest, SdlTextSplitsIntoCharacters) {
  EXPECT_EQ(CharactersFromUtf8("a\xC3\xA1\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', U'á', U'€', U'😀'}));
  EXPECT_EQ(CharactersFromUtf8("\xC3"), (std::vector<char32_t>{0xFFFD}));
  EXPECT_EQ(CharactersFromUtf8("\xC3x\xFF"), (std::vector<char32_t>{0xFFFD, U'x', 0xFFFD}));
}
