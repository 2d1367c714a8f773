// SDL's keyboard events as the keyboard layer's key events.
#include "platform/backends/screen_sdl_events.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "key_codes.h"

using namespace platform;

namespace {

// One expectation: the SDL keycode of the pressed key, the bit mask of modifiers held with it, and
// the key the translation must name.
struct KeyCase {
  SDL_Keycode sym;
  Uint16 mod;
  Key key;
};

// Compares just the key of the result, so a row says nothing about its character, Ctrl or Alt. A
// mismatch is reported from this one place whichever row failed, hence the keycode and modifiers
// in the message. EXPECT_EQ lets the remaining rows run after a failure.
void ExpectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeyDownFromSdl(c.sym, c.mod).key, c.key) << "keycode " << c.sym << ", mod " << c.mod;
}

}  // namespace

// Several SDL keys may share one answer: both main Enter keys and the keypad's become Key::Enter,
// the keypad's with or without Num Lock. Shift+Tab stays Key::Tab, so the Shift does not show in
// the key.
TEST(SdlEventsTest, EveryNamedKeyReadsAsTheKeyItIs) {
  ExpectKeys({
      {SDLK_RETURN, KMOD_NONE, Key::Enter},      {SDLK_RETURN2, KMOD_NONE, Key::Enter},
      {SDLK_KP_ENTER, KMOD_NONE, Key::Enter},    {SDLK_KP_ENTER, KMOD_NUM, Key::Enter},
      {SDLK_ESCAPE, KMOD_NONE, Key::Escape},     {SDLK_BACKSPACE, KMOD_NONE, Key::Backspace},
      {SDLK_TAB, KMOD_NONE, Key::Tab},           {SDLK_TAB, KMOD_LSHIFT, Key::Tab},
      {SDLK_F1, KMOD_NONE, Key::F1},             {SDLK_F2, KMOD_NONE, Key::F2},
      {SDLK_F3, KMOD_NONE, Key::F3},             {SDLK_F4, KMOD_NONE, Key::F4},
      {SDLK_F5, KMOD_NONE, Key::F5},             {SDLK_F6, KMOD_NONE, Key::F6},
      {SDLK_F7, KMOD_NONE, Key::F7},             {SDLK_F8, KMOD_NONE, Key::F8},
      {SDLK_F9, KMOD_NONE, Key::F9},             {SDLK_F10, KMOD_NONE, Key::F10},
      {SDLK_F11, KMOD_NONE, Key::F11},           {SDLK_F12, KMOD_NONE, Key::F12},
      {SDLK_HOME, KMOD_NONE, Key::Home},         {SDLK_UP, KMOD_NONE, Key::Up},
      {SDLK_PAGEUP, KMOD_NONE, Key::PageUp},     {SDLK_LEFT, KMOD_NONE, Key::Left},
      {SDLK_RIGHT, KMOD_NONE, Key::Right},       {SDLK_END, KMOD_NONE, Key::End},
      {SDLK_DOWN, KMOD_NONE, Key::Down},         {SDLK_PAGEDOWN, KMOD_NONE, Key::PageDown},
      {SDLK_INSERT, KMOD_NONE, Key::Insert},     {SDLK_DELETE, KMOD_NONE, Key::Delete},
      // Num Lock does not change the cursor block.
      {SDLK_HOME, KMOD_NUM, Key::Home},          {SDLK_DELETE, KMOD_NUM, Key::Delete},
  });
}

// Num Lock alone decides how a keypad key reads. Shift does not reverse it: keypad 7 with left
// Shift is still Home, as it is with no modifier. Keypad 5 has no cursor key to stand for, so
// without Num Lock it must give NoCode.
TEST(SdlEventsTest, KeypadKeysAreCursorKeysWithoutNumLockAndCharactersWithIt) {
  struct Case {
    SDL_Keycode sym;
    Key withoutNumLock;
  };
  const Case cases[] = {
      {SDLK_KP_7, Key::Home},   {SDLK_KP_8, Key::Up},       {SDLK_KP_9, Key::PageUp},
      {SDLK_KP_4, Key::Left},   {SDLK_KP_5, Key::NoCode},   {SDLK_KP_6, Key::Right},
      {SDLK_KP_1, Key::End},    {SDLK_KP_2, Key::Down},     {SDLK_KP_3, Key::PageDown},
      {SDLK_KP_0, Key::Insert}, {SDLK_KP_PERIOD, Key::Delete},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDownFromSdl(c.sym, KMOD_NONE).key, c.withoutNumLock) << "keycode " << c.sym;
    EXPECT_EQ(KeyDownFromSdl(c.sym, KMOD_LSHIFT).key, c.withoutNumLock) << "keycode " << c.sym << " with Shift";
    // With Num Lock keypad 5 too becomes a Character, although it has no code without it.
    EXPECT_EQ(KeyDownFromSdl(c.sym, KMOD_NUM).key, Key::Character) << "keycode " << c.sym << " with Num Lock";
  }
  // The operators type their character either way.
  for (const SDL_Keycode sym : {SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS, SDLK_KP_PLUS})
    for (const Uint16 mod : {Uint16{KMOD_NONE}, Uint16{KMOD_NUM}})
      EXPECT_EQ(KeyDownFromSdl(sym, mod).key, Key::Character) << "keycode " << sym << ", mod " << mod;
}

// The character is the one the keycode names, not what the modifiers would make of it: Shift+Z
// still gives 'z', and M under Caps Lock gives 'm'. A key that types nothing, such as F1 or Enter,
// carries 0.
TEST(SdlEventsTest, TypingKeysCarryTheirUnshiftedCharacter) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    Key key;
    char32_t character;
  };
  // Key::Letter is expected for a, m and z, while á and ő come as Key::Character like digits and
  // signs. SDL's keycode for a printing key is its Unicode value, so 0xE1 serves for á without a
  // named constant. Keypad keys read as Character but carry 0, so a caller cannot take their text
  // from here.
  const Case cases[] = {
      {SDLK_a, KMOD_NONE, Key::Letter, U'a'},          {SDLK_z, KMOD_LSHIFT, Key::Letter, U'z'},
      {SDLK_m, KMOD_CAPS, Key::Letter, U'm'},          {SDLK_1, KMOD_NONE, Key::Character, U'1'},
      {SDLK_SPACE, KMOD_NONE, Key::Character, U' '},   {SDLK_LEFTBRACKET, KMOD_LCTRL, Key::Character, U'['},
      {SDLK_BACKSLASH, KMOD_LCTRL, Key::Character, U'\\'}, {SDLK_RIGHTBRACKET, KMOD_RCTRL, Key::Character, U']'},
      {SDLK_6, KMOD_LCTRL, Key::Character, U'6'},      {SDLK_MINUS, KMOD_LCTRL, Key::Character, U'-'},
      {SDLK_2, KMOD_LCTRL, Key::Character, U'2'},      {SDLK_AT, KMOD_LCTRL, Key::Character, U'@'},
      {SDLK_CARET, KMOD_LCTRL, Key::Character, U'^'},  {SDLK_UNDERSCORE, KMOD_LCTRL, Key::Character, U'_'},
      {SDLK_KP_8, KMOD_NUM, Key::Character, 0},        {SDLK_KP_PLUS, KMOD_NONE, Key::Character, 0},
      {0xE1 /* á */, KMOD_NONE, Key::Character, U'á'}, {0x151 /* ő */, KMOD_NONE, Key::Character, U'ő'},
      {SDLK_F1, KMOD_NONE, Key::F1, 0},                {SDLK_RETURN, KMOD_NONE, Key::Enter, 0},
  };
  for (const Case& c : cases) {
    const KeyDown down = KeyDownFromSdl(c.sym, c.mod);
    EXPECT_EQ(down.key, c.key) << "keycode " << c.sym;
    EXPECT_EQ(down.character, c.character) << "keycode " << c.sym;
  }
}

// Modifier and lock keys pressed by themselves must give NoCode, even when their own bit is
// already set in the mask, as with left Shift. F13 marks the end of the function keys that are
// recognised, F12 being the last.
TEST(SdlEventsTest, KeysWithoutACodeCountForNothing) {
  ExpectKeys({
      {SDLK_LSHIFT, KMOD_LSHIFT, Key::NoCode},   {SDLK_RSHIFT, KMOD_RSHIFT, Key::NoCode},
      {SDLK_LCTRL, KMOD_LCTRL, Key::NoCode},     {SDLK_RCTRL, KMOD_RCTRL, Key::NoCode},
      {SDLK_LALT, KMOD_LALT, Key::NoCode},       {SDLK_RALT, KMOD_RALT, Key::NoCode},
      {SDLK_LGUI, KMOD_NONE, Key::NoCode},       {SDLK_MODE, KMOD_MODE, Key::NoCode},
      {SDLK_CAPSLOCK, KMOD_NONE, Key::NoCode},   {SDLK_NUMLOCKCLEAR, KMOD_NONE, Key::NoCode},
      {SDLK_SCROLLLOCK, KMOD_NONE, Key::NoCode}, {SDLK_PRINTSCREEN, KMOD_NONE, Key::NoCode},
      {SDLK_PAUSE, KMOD_NONE, Key::NoCode},      {SDLK_AUDIOMUTE, KMOD_NONE, Key::NoCode},
      {SDLK_F13, KMOD_NONE, Key::NoCode},        {SDLK_UNKNOWN, KMOD_NONE, Key::NoCode},
  });
}

// The key stays x while the mask varies. The left and right variants must set the same flag, the
// two flags are independent (left Ctrl with right Alt sets both), and Shift, Num Lock and Caps
// Lock must set neither.
TEST(SdlEventsTest, ModifiersReachTheKey) {
  struct Case {
    Uint16 mod;
    bool ctrl, alt;
  };
  const Case cases[] = {
      {KMOD_NONE, false, false},  {KMOD_LCTRL, true, false}, {KMOD_RCTRL, true, false},
      {KMOD_LALT, false, true},   {KMOD_RALT, false, true},  {KMOD_LCTRL | KMOD_RALT, true, true},
      {KMOD_LSHIFT | KMOD_NUM | KMOD_CAPS, false, false},
  };
  for (const Case& c : cases) {
    const KeyDown down = KeyDownFromSdl(SDLK_x, c.mod);
    EXPECT_EQ(down.ctrl, c.ctrl) << c.mod;
    EXPECT_EQ(down.alt, c.alt) << c.mod;
  }
}

// Runs both steps together: the SDL key becomes a KeyDown, and CodesFor turns that into the codes
// a program reads. An empty list means the key gives no codes by this route, as for a plain x or
// keypad 4 under Num Lock.
TEST(SdlEventsTest, WindowKeysGiveThePcCodes) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    platform::KeyCodes codes;
  };
  // Ctrl codes follow ASCII, the sign's value less 64: '[' is 91, so Ctrl+[ gives 27. Ctrl+6 and
  // Ctrl+- give 30 and 31, the codes of '^' and '_'. The leading 0 matters: Ctrl+C is the single
  // code 3, while Ctrl+2, Ctrl+Space and Ctrl+@ give 0 and then 3.
  const Case cases[] = {
      {SDLK_c, KMOD_LCTRL, Codes({3})},         {SDLK_x, KMOD_LALT, Codes({0, 45})},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, Codes({27})}, {SDLK_BACKSLASH, KMOD_LCTRL, Codes({28})},
      {SDLK_RIGHTBRACKET, KMOD_LCTRL, Codes({29})}, {SDLK_6, KMOD_LCTRL, Codes({30})},
      {SDLK_MINUS, KMOD_RCTRL, Codes({31})},    {SDLK_2, KMOD_LCTRL, Codes({0, 3})},
      {SDLK_SPACE, KMOD_LCTRL, Codes({0, 3})},  {SDLK_AT, KMOD_LCTRL, Codes({0, 3})},
      {SDLK_F1, KMOD_NONE, Codes({0, 59})},     {SDLK_KP_4, KMOD_NONE, Codes({0, 75})},
      {SDLK_KP_4, KMOD_NUM, Codes({})},         {SDLK_x, KMOD_NONE, Codes({})},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesFor(KeyDownFromSdl(c.sym, c.mod)), c.codes) << "keycode " << c.sym;
}
