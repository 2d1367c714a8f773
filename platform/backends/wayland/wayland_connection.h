// Reaching the compositor: the socket is found here rather than by libwayland, which
// would write its own line when XDG_RUNTIME_DIR is missing.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backends/posix/display_connection.h"
#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

using Display = Owned<wl_display>;

// WAYLAND_SOCKET: a connected descriptor handed down, for this process alone.
inline Fd InheritedSocket(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  unsetenv("WAYLAND_SOCKET");
  if (errno != 0 || end == text || *end != '\0' || fd < 0 || fd > 0x7fffffff) return Fd();
  const int flags = fcntl(static_cast<int>(fd), F_GETFD);
  if (flags < 0 || fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC) < 0) return Fd();
  return Fd(static_cast<int>(fd));
}

inline Fd NamedSocket() {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  const std::string_view name = named != nullptr && *named != '\0' ? named : "wayland-0";
  std::string path(name);
  if (name.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return Fd();
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return Fd();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd || connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return Fd();
  return fd;
}

// The compositor WAYLAND_SOCKET or WAYLAND_DISPLAY names (in XDG_RUNTIME_DIR unless
// absolute; "wayland-0" by default); null, having written nothing, when none answers.
inline Display ConnectToCompositor() {
  [[maybe_unused]] static const bool installed = [] {
    wl_log_set_handler_client([](const char*, va_list) {});
    LetOwnPipeSignalsPass();
    return true;
  }();
  const char* inherited = std::getenv("WAYLAND_SOCKET");
  Fd fd = inherited != nullptr ? InheritedSocket(inherited) : NamedSocket();
  if (!fd) return Display();
  // It closes the descriptor itself when it fails.
  return Display(wl_display_connect_to_fd(fd.Release()));
}

}  // namespace platform::wayland
