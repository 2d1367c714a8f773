// An X key press as the keyboard layer's events: the input method's text, the key's
// keysym (the keypad's as Num Lock and Shift choose it), Ctrl, Alt and Shift from its state.
#include "platform/backends/x11/x11_keyboard.h"

#include <algorithm>
#include <clocale>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_press.h"
#include "platform/keysyms.h"
#include "platform/utf8.h"

#include <X11/XKBlib.h>
#include <X11/Xlocale.h>
#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

struct InputMethod {
  ImPtr im;
  bool local = false;
  std::string locale;  // the one it follows
};

// Whether modifiers such as "@im=ibus" leave keys to the locale's own input method.
bool NamesLocalMethod(std::string_view modifiers) {
  const std::size_t at = modifiers.find("@im=");
  if (at == std::string_view::npos) return true;
  std::string_view name = modifiers.substr(at + 4);
  name = name.substr(0, name.find('@'));
  return name.empty() || name == "none" || name == "local";
}

// The input method follows the locale current when it opens; the process itself
// stays in the C locale, so the user's is set only for the opening.
InputMethod OpenInputMethod(Display* display) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
  InputMethod method;
  method.locale = std::setlocale(LC_CTYPE, nullptr);
  // The user's XMODIFIERS names the input method; "" reads it.
  const char* modifiers = XSetLocaleModifiers("");
  method.local = modifiers == nullptr || NamesLocalMethod(modifiers);
  const auto open = [display] {
    return ImPtr(XOpenIM(display, nullptr, const_cast<char*>("nagyito"), const_cast<char*>("nagyito")));
  };
  method.im = open();
  if (!method.im && !method.local) {
    // Desktops name theirs for every program, whether it runs or not: the locale's
    // own still composes. The first @im in the list counts.
    XSetLocaleModifiers("@im=none");
    method.local = true;
    method.im = open();
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return method;
}

bool SupportsRootStyle(XIM im) {
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) return false;
  const std::span<const XIMStyle> supported(styles->supported_styles, styles->count_styles);
  const bool found = std::ranges::find(supported, XIMPreeditNothing | XIMStatusNothing) != supported.end();
  XFree(styles);
  return found;
}

// The keysym `key` chooses with modifiers `state`, as the core keymap has it.
std::uint32_t Chosen(const XKeyEvent& key, unsigned state) {
  XKeyEvent with = key;
  with.state = state;
  KeySym chosen = NoSymbol;
  char ignored[8];
  XLookupString(&with, ignored, sizeof ignored, &chosen, nullptr);
  return static_cast<std::uint32_t>(chosen);
}

}  // namespace

// An input method server that goes away takes its structures with it: they are not
// ours to close any more, and keys fall back on their keysyms.
void Keyboard::InputMethodGone(XIM, XPointer self, XPointer) {
  auto* keyboard = reinterpret_cast<Keyboard*>(self);
  [[maybe_unused]] XIC ic = keyboard->ic_.release();
  [[maybe_unused]] XIM im = keyboard->im_.release();
  keyboard->composer_->Reset();
}

long Keyboard::Open(Window window) {
  opened_ = true;
  InputMethod method = OpenInputMethod(display_);
  composer_.emplace(method.locale);
  localMethod_ = method.local;
  im_ = std::move(method.im);
  if (!im_) return 0;
  XIMCallback gone{reinterpret_cast<XPointer>(this), &Keyboard::InputMethodGone};
  XSetIMValues(im_.get(), XNDestroyCallback, &gone, nullptr);
  if (SupportsRootStyle(im_.get()))
    ic_.reset(XCreateIC(im_.get(), XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                        XNFocusWindow, window, nullptr));
  if (!ic_) {
    im_.reset();
    return 0;
  }
  unsigned long wanted = 0;
  if (XGetICValues(ic_.get(), XNFilterEvents, &wanted, nullptr) != nullptr) wanted = 0;
  XSetICFocus(ic_.get());
  return static_cast<long>(wanted);
}

bool Keyboard::Filter(XEvent& event, std::deque<ScreenEvent>& events) {
  if (!ic_) return false;
  // The input method may make the event its own (one that ends a sequence).
  XKeyEvent key = event.xkey;
  const bool filtered = XFilterEvent(&event, None) == True;
  // The presses an input method puts back have no key code: they carry its text.
  if (key.type != KeyPress || key.keycode == 0 || !localMethod_) return filtered;
  const std::uint32_t keysym = Chosen(key, key.state);
  const Composer::Result result = composer_->Press(keysym, KeysymText(keysym), filtered);
  if (result.step == Composer::Step::Dropped && filtered)
    Alone(key, result.text, events);
  else if (result.step == Composer::Step::Held && !filtered)
    composer_->Reset();  // out of step with the input method: it knows best
  return filtered;
}

void Keyboard::Focus(bool in) {
  if (ic_) (in ? XSetICFocus : XUnsetICFocus)(ic_.get());
}

KeyDown Keyboard::Down(XKeyEvent& key, std::u32string& text) {
  const auto unshifted = static_cast<std::uint32_t>(XLookupKeysym(&key, 0));
  const auto shifted = static_cast<std::uint32_t>(XLookupKeysym(&key, 1));
  const bool ctrl = (key.state & ControlMask) != 0;
  const bool alt = (key.state & Mod1Mask) != 0;
  const bool shift = (key.state & ShiftMask) != 0;
  std::uint32_t keysym = KeyKeysym(unshifted, shifted);
  if (IsKeypadKeysym(unshifted)) {
    // A PC's Shift inverts Num Lock there, which X leaves to the layout.
    const bool numLock = (key.state & XkbKeysymToModifiers(display_, XK_Num_Lock)) != 0;
    keysym = KeypadKeysym(unshifted, shifted, numLock, shift);
    text = KeysymText(keysym);
  }
  // Alt that chose no other symbol is Alt, not AltGr: the key's codes alone count, as
  // on a PC, whatever its level typed (Alt with the French 1 key, '&').
  if (alt && !ctrl && key.keycode != 0 && Chosen(key, key.state) == Chosen(key, key.state & ~Mod1Mask)) text.clear();
  // Key codes are evdev's, 8 up.
  return ByPlaceWithAlt(KeyDownFromKeysym(keysym, ctrl, alt, shift), key.keycode - 8);
}

void Keyboard::Alone(XKeyEvent& key, std::u32string_view held, std::deque<ScreenEvent>& events) {
  std::u32string text = KeysymText(Chosen(key, key.state));
  const KeyDown down = Down(key, text);
  if (down.key < Key::Enter)
    for (const char32_t c : held) events.emplace_back(TextInput{c});
  QueueKeyPress(down, text, events);
}

void Keyboard::Translate(XKeyEvent& key, std::deque<ScreenEvent>& events) {
  if (!ic_) {
    const std::uint32_t keysym = Chosen(key, key.state);
    Composer::Result result;
    if (composer_) result = composer_->Press(keysym, KeysymText(keysym), StartsSequence(keysym));
    if (result.step == Composer::Step::Held) return;
    if (result.step == Composer::Step::Composed) {
      for (const char32_t c : result.text) events.emplace_back(TextInput{c});
      return;
    }
    Alone(key, result.text, events);
    return;
  }
  std::u32string text;
  Status status = 0;
  KeySym chosen = NoSymbol;
  int length = Xutf8LookupString(ic_.get(), &key, text_.data(), static_cast<int>(text_.size()), &chosen, &status);
  if (status == XBufferOverflow) {
    text_.resize(static_cast<std::size_t>(length) + 1);
    length = Xutf8LookupString(ic_.get(), &key, text_.data(), static_cast<int>(text_.size()), &chosen, &status);
  }
  if (status == XLookupChars || status == XLookupBoth)
    for (const char32_t c : DecodeUtf8(std::string_view(text_.data(), static_cast<std::size_t>(length)))) text += c;
  const KeyDown down = Down(key, text);
  QueueKeyPress(down, text, events);
}

}  // namespace platform::x11
