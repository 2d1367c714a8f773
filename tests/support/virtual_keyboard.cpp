/*
 * Types keys into a Wayland compositor over a client connection of its own. The constructor
 * connects to the socket, binds the seat and the keyboard manager announced by the registry, makes
 * the keyboard and hands over a US keymap in a memory file. Press then looks each keysym up in
 * that same keymap and sends bare key codes, so both sides must hold the same map for the right
 * key to come out. Requests only queue up in the client until Roundtrip sends them and waits for
 * the compositor.
 */
#include "support/virtual_keyboard.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace wintest {

// Every pointer starts null and is tested on the way out, because the constructor can throw at any
// step and the Parts made so far are then destroyed half filled.
struct VirtualKeyboard::Parts {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
  zwp_virtual_keyboard_v1* keyboard = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;

  // The proxies go before the display they belong to; disconnecting first would leave them
  // pointing at a freed connection.
  ~Parts() {
    if (keymap != nullptr) xkb_keymap_unref(keymap);
    if (context != nullptr) xkb_context_unref(context);
    // Only the client's side of them: the compositor forgets them with the connection.
    if (keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard);
    if (manager != nullptr) zwp_virtual_keyboard_manager_v1_destroy(manager);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (display != nullptr) wl_display_disconnect(display);
  }

  // Blocks until the compositor has answered a request sent after all the queued ones, so those
  // have been read and the events sent before the answer have been dispatched.
  void Roundtrip() const {
    if (wl_display_roundtrip(display) < 0) throw std::runtime_error("the compositor went away");
  }

  // The evdev code of the key that gives `keysym` unshifted in the keymap.
  std::uint32_t CodeOf(const std::string& name) const {
    const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
      const xkb_keysym_t* syms = nullptr;
      // Only the first level of the first layout counts: "a" is found, "A" needs Shift and throws.
      // XKB key codes lie 8 above the evdev ones the protocol wants, so code 38 goes out as 30.
      if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) == 1 && syms[0] == wanted) return code - 8;
    }
    throw std::runtime_error("no key gives " + name);
  }

  // Runs once per global while the constructor's first Roundtrip dispatches; with several seats
  // the first is kept.
  static inline const wl_registry_listener kRegistry = {
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto* parts = static_cast<Parts*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && parts->seat == nullptr)
          parts->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
          parts->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
              wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
      },
      [](void*, wl_registry*, std::uint32_t) {},
  };
};

namespace {

// Wayland timestamps have no fixed starting point, so the wrap of 32-bit milliseconds after some
// 49 days does no harm.
std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(const std::string& socket) : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed, and one byte is left over, so the path stays terminated.
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot connect to " + socket);
  }
  // The display owns the descriptor from here on and closes it when it disconnects.
  p.display = wl_display_connect_to_fd(fd);
  if (p.display == nullptr) throw std::runtime_error("cannot speak Wayland on " + socket);
  p.registry = wl_display_get_registry(p.display);
  // The listener must be in place before the roundtrip, or the announced globals would be dropped
  // unseen.
  wl_registry_add_listener(p.registry, &Parts::kRegistry, &p);
  p.Roundtrip();
  if (p.seat == nullptr || p.manager == nullptr) throw std::runtime_error("no seat or no virtual keyboard");
  p.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(p.manager, p.seat);

  // Keeps XKB settings in the test's environment from changing the layout.
  p.context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  const xkb_rule_names us = {"evdev", "pc105", "us", "", ""};
  p.keymap = p.context != nullptr ? xkb_keymap_new_from_names(p.context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (p.keymap == nullptr) throw std::runtime_error("no US keymap");
  char* text = xkb_keymap_get_as_string(p.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  // The size handed over counts the terminating zero.
  const std::size_t size = std::strlen(text) + 1;
  const int keymapFd = memfd_create("nagyito-test-keymap", MFD_CLOEXEC);
  const bool written = keymapFd >= 0 && write(keymapFd, text, size) == static_cast<ssize_t>(size);
  std::free(text);
  if (!written) throw std::runtime_error("cannot hand over the keymap");
  zwp_virtual_keyboard_v1_keymap(p.keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymapFd, size);
  // The queued request holds its own duplicate of the descriptor, so this one can be closed before
  // anything is sent.
  close(keymapFd);
  // Keys sent with the keymap still unread reach no client.
  p.Roundtrip();
}

// Defaulted here, where Parts is complete, as unique_ptr needs that to delete it.
VirtualKeyboard::~VirtualKeyboard() = default;

void VirtualKeyboard::Press(const std::string& keysyms) {
  std::istringstream names(keysyms);
  for (std::string name; names >> name;) {
    // An unknown name throws before its own key is queued; the keys named before it are queued
    // already.
    const std::uint32_t code = parts_->CodeOf(name);
    zwp_virtual_keyboard_v1_key(parts_->keyboard, NowMs(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(parts_->keyboard, NowMs(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
  }
  parts_->Roundtrip();
}

}  // namespace wintest
