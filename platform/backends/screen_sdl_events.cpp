#include "platform/backends/screen_sdl_events.h"

namespace platform {
namespace {

// The keypad's digits are cursor keys while Num Lock is off.
Key KeypadKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7: return Key::Home;
    case SDLK_KP_8: return Key::Up;
    case SDLK_KP_9: return Key::PageUp;
    case SDLK_KP_4: return Key::Left;
    case SDLK_KP_6: return Key::Right;
    case SDLK_KP_1: return Key::End;
    case SDLK_KP_2: return Key::Down;
    case SDLK_KP_3: return Key::PageDown;
    case SDLK_KP_0: return Key::Insert;
    case SDLK_KP_PERIOD: return Key::Delete;
    default: return Key::NoCode;  // the centre key
  }
}

Key KeyFromSdl(SDL_Keycode sym, Uint16 mod) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_F1: return Key::F1;
    case SDLK_F2: return Key::F2;
    case SDLK_F3: return Key::F3;
    case SDLK_F4: return Key::F4;
    case SDLK_F5: return Key::F5;
    case SDLK_F6: return Key::F6;
    case SDLK_F7: return Key::F7;
    case SDLK_F8: return Key::F8;
    case SDLK_F9: return Key::F9;
    case SDLK_F10: return Key::F10;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    case SDLK_HOME: return Key::Home;
    case SDLK_UP: return Key::Up;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_END: return Key::End;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_KP_0: case SDLK_KP_1: case SDLK_KP_2: case SDLK_KP_3: case SDLK_KP_4:
    case SDLK_KP_5: case SDLK_KP_6: case SDLK_KP_7: case SDLK_KP_8: case SDLK_KP_9:
    case SDLK_KP_PERIOD:
      return (mod & KMOD_NUM) ? Key::Character : KeypadKey(sym);
    case SDLK_KP_DIVIDE: case SDLK_KP_MULTIPLY: case SDLK_KP_MINUS: case SDLK_KP_PLUS:
      return Key::Character;
    default: break;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) return Key::Letter;
  // Keys that type a character have a Unicode keycode; the rest (modifiers, locks,
  // print screen, media keys) carry the scancode mask and have no code.
  if ((sym & SDLK_SCANCODE_MASK) == 0 && sym >= SDLK_SPACE && sym != SDLK_DELETE)
    return Key::Character;
  return Key::NoCode;
}

}  // namespace

KeyDown KeyDownFromSdl(SDL_Keycode sym, Uint16 mod) {
  KeyDown down;
  down.key = KeyFromSdl(sym, mod);
  // Keys that type a character have that character, unshifted, as their keycode.
  if ((down.key == Key::Letter || down.key == Key::Character) && (sym & SDLK_SCANCODE_MASK) == 0)
    down.character = static_cast<char32_t>(sym);
  down.ctrl = (mod & KMOD_CTRL) != 0;
  down.alt = (mod & KMOD_ALT) != 0;
  return down;
}

}  // namespace platform
