// nagyito_xhelper: the few window-manager and desktop actions the window tests need
// and no stock tool offers without a window manager running.
//   close WINDOW                 ask WINDOW to close, as a title bar's close button does
//   describe WINDOW              print "x y width height" on the root, then _NET_WM_NAME
//   map KEYSYM...                give each keysym the keyboard lacks a spare keycode, so
//                                that xdotool need not remap keys while typing it
//   maximize WINDOW on|off       ask the window manager to maximize WINDOW or undo it;
//                                it ignores resizing a maximized window
//   await-wm                     wait until a window manager reparents and maps windows
//   await-root PROPERTY...       wait until the root has each of these properties
//   drop-first-map               be a window manager that ignores the first request to
//                                map a window and grants the later ones, until killed;
//                                prints "ready" once it has the root
//   destroy-on-map               be a window manager that destroys each window asked
//                                to be mapped, until killed; prints "ready" once it
//                                has the root
//   wm-name WINDOW               print WM_NAME's type, then its bytes
//   icon WINDOW                  print _NET_WM_ICON's width and height, then each
//                                pixel's ARGB in hex, a row a line
//   cover X Y W H PATTERN [direct]
//                                hold a window painted with PATTERN there until killed;
//                                "direct": in a DirectColor visual whose colormap
//                                reverses each channel (the pixels are stored reversed)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/pattern.h"

namespace {

int Usage() {
  std::fputs(
      "usage: nagyito_xhelper close WINDOW | describe WINDOW | map KEYSYM...\n"
      "       nagyito_xhelper maximize WINDOW on|off | await-wm | await-root PROPERTY... | drop-first-map\n"
      "       nagyito_xhelper wm-name WINDOW\n"
      "       nagyito_xhelper icon WINDOW\n"
      "       nagyito_xhelper cover X Y W H full|primaries [direct]\n",
      stderr);
  return 2;
}

Window ParseWindow(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

int Close(Display* display, Window window) {
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // A window manager only sends the message to windows that ask for it.
  Atom* listed = nullptr;
  int count = 0;
  bool asked = false;
  if (XGetWMProtocols(display, window, &listed, &count) != 0) {
    for (int i = 0; i < count; ++i) asked = asked || listed[i] == deleteWindow;
    XFree(listed);
  }
  if (!asked) {
    std::fputs("the window does not list WM_DELETE_WINDOW in WM_PROTOCOLS\n", stderr);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

int Maximize(Display* display, Window window, bool on) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // asked for by an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  return 0;
}

// A window manager that has only just started may drop a request to map a window
// (seen with openbox), which leaves a client waiting forever for its window to appear. So
// probe windows are mapped until one comes back framed by it.
int AwaitWindowManager(Display* display) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  constexpr auto kPerProbe = std::chrono::milliseconds(500);
  constexpr useconds_t kPoll = 5000;
  while (Clock::now() < deadline) {
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    XFlush(display);
    bool reparented = false, mapped = false;
    for (const auto giveUp = Clock::now() + kPerProbe; !(mapped && reparented) && Clock::now() < giveUp;) {
      XEvent event;
      while (XCheckWindowEvent(display, probe, StructureNotifyMask, &event)) {
        reparented = reparented || event.type == ReparentNotify;
        mapped = mapped || event.type == MapNotify;
      }
      usleep(kPoll);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    if (mapped && reparented) return 0;
  }
  std::fputs("no window manager frames and maps windows\n", stderr);
  return 1;
}

// Woken by the root's PropertyNotify events, selected before the first look, so that
// none set in between is missed.
int AwaitRootProperties(Display* display, const std::vector<std::string_view>& names) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, PropertyChangeMask);
  const auto missing = [&] {
    int count = 0;
    Atom* have = XListProperties(display, root, &count);
    for (const std::string_view name : names) {
      const Atom wanted = XInternAtom(display, std::string(name).c_str(), False);
      if (std::find(have, have + count, wanted) == have + count) {
        if (have != nullptr) XFree(have);
        return true;
      }
    }
    if (have != nullptr) XFree(have);
    return false;
  };
  while (missing()) {
    XEvent event;
    XWindowEvent(display, root, PropertyChangeMask, &event);
  }
  return 0;
}

int Describe(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);

  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
          Success &&
      data != nullptr) {
    std::fwrite(data, 1, items, stdout);
    XFree(data);
  }
  std::fputc('\n', stdout);
  return 0;
}

// Like a window manager that has only just started: the first map request is lost.
int DropFirstMap(Display* display) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  bool dropped = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      if (dropped) XMapWindow(display, event.xmaprequest.window);
      dropped = true;
    } else if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{request.x,     request.y,     request.width, request.height, request.border_width,
                             request.above, request.detail};
      XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
    }
    XFlush(display);
  }
}

int DestroyOnMap(Display* display) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) XDestroyWindow(display, event.xmaprequest.window);
    XFlush(display);
  }
}

int WmName(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &items, &after,
                         &data) != Success)
    return 1;
  char* typeName = type != 0 ? XGetAtomName(display, type) : nullptr;
  std::printf("%s\n", typeName != nullptr ? typeName : "None");
  if (typeName != nullptr) XFree(typeName);
  if (data != nullptr) {
    std::fwrite(data, 1, items, stdout);
    XFree(data);
  }
  std::fputc('\n', stdout);
  return 0;
}

int Icon(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) != Success)
    return 1;
  // Format 32 comes as longs.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  if (data == nullptr || format != 32 || items < 2 || items - 2 != values[0] * values[1]) {
    std::puts("no icon");
    if (data != nullptr) XFree(data);
    return 0;
  }
  std::printf("%lu %lu\n", values[0], values[1]);
  for (unsigned long i = 0; i < items - 2; ++i)
    std::printf("%08lx%c", values[2 + i] & 0xFFFFFFFFul, (i + 1) % values[0] == 0 ? '\n' : ' ');
  XFree(data);
  return 0;
}

// Each 8-bit channel keeps its top bits in the visual's mask.
unsigned long Place(unsigned long mask, std::uint8_t value) {
  int shift = 0, bits = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  while (((mask >> (shift + bits)) & 1) != 0) ++bits;
  return (static_cast<unsigned long>(value) >> (8 - bits)) << shift;
}

int Map(Display* display, const std::vector<std::string_view>& names) {
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
  int next = high;
  for (std::string_view name : names) {
    const KeySym keysym = XStringToKeysym(std::string(name).c_str());
    if (keysym == NoSymbol) {
      std::fprintf(stderr, "no keysym %.*s\n", static_cast<int>(name.size()), name.data());
      XFree(map);
      return 1;
    }
    if (XKeysymToKeycode(display, keysym) != 0) continue;
    auto empty = [&](int code) {
      for (int i = 0; i < perCode; ++i)
        if (map[(code - low) * perCode + i] != NoSymbol) return false;
      return true;
    };
    while (next >= low && !empty(next)) --next;
    if (next < low) {
      std::fputs("no spare keycode\n", stderr);
      XFree(map);
      return 1;
    }
    std::vector<KeySym> row(static_cast<std::size_t>(perCode), NoSymbol);
    row[0] = row[1 % perCode] = keysym;
    XChangeKeyboardMapping(display, next, perCode, row.data(), 1);
    --next;
  }
  XFree(map);
  XSync(display, False);
  return 0;
}

int Cover(Display* display, int x, int y, int width, int height, std::string_view pattern, bool direct) {
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  int depth = DefaultDepth(display, screen);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed exactly, like a menu, with or without a WM
  attributes.event_mask = ExposureMask;
  unsigned long mask = CWOverrideRedirect | CWEventMask;
  if (direct) {
    XVisualInfo info;
    if (XMatchVisualInfo(display, screen, 24, DirectColor, &info) == 0) {
      std::fputs("no 24-bit DirectColor visual\n", stderr);
      return 1;
    }
    visual = info.visual;
    depth = info.depth;
    attributes.colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocAll);
    std::vector<XColor> reversed(static_cast<std::size_t>(visual->map_entries));
    for (int i = 0; i < visual->map_entries; ++i) {
      const auto v = static_cast<std::uint8_t>(i * 255 / (visual->map_entries - 1));
      XColor& c = reversed[static_cast<std::size_t>(i)];
      c.pixel = Place(visual->red_mask, v) | Place(visual->green_mask, v) | Place(visual->blue_mask, v);
      c.red = c.green = c.blue = static_cast<unsigned short>((255 - v) * 257);
      c.flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(display, attributes.colormap, reversed.data(), visual->map_entries);
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
  } else if (visual->c_class != TrueColor) {
    std::fputs("the default visual is not TrueColor\n", stderr);
    return 1;
  }
  const Window window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask, &attributes);

  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  const auto stored = [direct](std::uint8_t v) { return direct ? static_cast<std::uint8_t>(255 - v) : v; };
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const wintest::PatternRgb c = wintest::PatternAt(pattern, x + column, y + row);
      XPutPixel(image, column, row,
                Place(visual->red_mask, stored(c.r)) | Place(visual->green_mask, stored(c.g)) |
                    Place(visual->blue_mask, stored(c.b)));
    }
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XMapRaised(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
      XFlush(display);
    }
  }
}

int Run(Display* display, const std::vector<std::string_view>& args, char** argv) {
  if (args[0] == "close" && args.size() == 2) return Close(display, ParseWindow(argv[2]));
  if (args[0] == "describe" && args.size() == 2) return Describe(display, ParseWindow(argv[2]));
  if (args[0] == "map" && args.size() >= 2) return Map(display, {args.begin() + 1, args.end()});
  if (args[0] == "await-wm" && args.size() == 1) return AwaitWindowManager(display);
  if (args[0] == "await-root" && args.size() >= 2) return AwaitRootProperties(display, {args.begin() + 1, args.end()});
  if (args[0] == "drop-first-map" && args.size() == 1) return DropFirstMap(display);
  if (args[0] == "destroy-on-map" && args.size() == 1) return DestroyOnMap(display);
  if (args[0] == "wm-name" && args.size() == 2) return WmName(display, ParseWindow(argv[2]));
  if (args[0] == "icon" && args.size() == 2) return Icon(display, ParseWindow(argv[2]));
  if (args[0] == "maximize" && args.size() == 3 && (args[2] == "on" || args[2] == "off"))
    return Maximize(display, ParseWindow(argv[2]), args[2] == "on");
  if (args[0] == "cover" && (args.size() == 6 || (args.size() == 7 && args[6] == "direct")) &&
      wintest::IsPattern(args[5]))
    return Cover(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), args[5],
                 args.size() == 7);
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("cannot open the display\n", stderr);
    return 1;
  }
  const int status = Run(display, args, argv);
  XCloseDisplay(display);  // a leak checker watches the helper too
  return status;
}
