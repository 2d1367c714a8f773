// An X key press as the keyboard layer's events: the input method's text, the key's
// level-0 keysym (the keypad's as Num Lock chose it), Ctrl and Alt from its state.
#include "platform/backends/x11/x11_keyboard.h"

#include <algorithm>
#include <clocale>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_press.h"
#include "platform/keysyms.h"
#include "platform/utf8.h"

#include <X11/Xlocale.h>
#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

// The input method follows the locale current when it opens; the process itself
// stays in the C locale, so the user's is set only for the opening.
ImPtr OpenInputMethod(Display* display) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
  // The user's XMODIFIERS names the input method; "" reads it.
  XSetLocaleModifiers("");
  ImPtr im(XOpenIM(display, nullptr, const_cast<char*>("nagyito"), const_cast<char*>("nagyito")));
  std::setlocale(LC_CTYPE, previous.c_str());
  return im;
}

bool SupportsRootStyle(XIM im) {
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) return false;
  const std::span<const XIMStyle> supported(styles->supported_styles, styles->count_styles);
  const bool found = std::ranges::find(supported, XIMPreeditNothing | XIMStatusNothing) != supported.end();
  XFree(styles);
  return found;
}

}  // namespace

// An input method server that goes away takes its structures with it: they are not
// ours to close any more, and keys fall back on XLookupString.
void Keyboard::InputMethodGone(XIM, XPointer self, XPointer) {
  auto* keyboard = reinterpret_cast<Keyboard*>(self);
  [[maybe_unused]] XIC ic = keyboard->ic_.release();
  [[maybe_unused]] XIM im = keyboard->im_.release();
}

long Keyboard::Open(Window window) {
  opened_ = true;
  im_ = OpenInputMethod(display_);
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

bool Keyboard::Filter(XEvent& event) { return ic_ && XFilterEvent(&event, None) == True; }

void Keyboard::Focus(bool in) {
  if (ic_) (in ? XSetICFocus : XUnsetICFocus)(ic_.get());
}

void Keyboard::Translate(XKeyEvent& key, std::deque<ScreenEvent>& events) {
  KeySym chosen = NoSymbol;
  std::u32string text;
  bool haveChosen = false;
  if (ic_) {
    Status status = 0;
    int length = Xutf8LookupString(ic_.get(), &key, text_.data(), static_cast<int>(text_.size()), &chosen, &status);
    if (status == XBufferOverflow) {
      text_.resize(static_cast<std::size_t>(length) + 1);
      length = Xutf8LookupString(ic_.get(), &key, text_.data(), static_cast<int>(text_.size()), &chosen, &status);
    }
    if (status == XLookupChars || status == XLookupBoth)
      for (const char32_t c : DecodeUtf8(std::string_view(text_.data(), static_cast<std::size_t>(length)))) text += c;
    haveChosen = status == XLookupKeySym || status == XLookupBoth;
  } else {
    const int length = XLookupString(&key, text_.data(), static_cast<int>(text_.size()), &chosen, nullptr);
    for (int i = 0; i < length; ++i) text += static_cast<char32_t>(static_cast<unsigned char>(text_[i]));  // Latin-1
    haveChosen = true;
  }
  const KeySym unshifted = XLookupKeysym(&key, 0);
  KeySym keysym = unshifted;
  if (IsKeypadKeysym(static_cast<std::uint32_t>(unshifted))) {
    // Num Lock decides between a digit and a cursor key.
    char ignored[8];
    if (!haveChosen) XLookupString(&key, ignored, sizeof ignored, &chosen, nullptr);
    keysym = chosen;
  }
  const KeyDown down = KeyDownFromKeysym(static_cast<std::uint32_t>(keysym), (key.state & ControlMask) != 0,
                                         (key.state & Mod1Mask) != 0);
  QueueKeyPress(down, text, events);
}

}  // namespace platform::x11
