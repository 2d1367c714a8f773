// The font library is opened here, not linked: it is loaded only where libdecor is to
// draw (for nothing, some 1.4 MiB, when libdecor then finds no plugin), and its own
// initialisation is shared by every user in the process, so the plugin's finds it done.
#include "platform/backends/wayland/wayland_font_warmup.h"

#include <dlfcn.h>

#include <system_error>

namespace platform::wayland {

FontWarmup::FontWarmup() {
  try {
    thread_ = std::thread([this] {
      library_ = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
      if (library_ == nullptr) return;
      using Init = int (*)();
      if (auto init = reinterpret_cast<Init>(dlsym(library_, "FcInit"))) init();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the plugin reads the configuration itself, only later.
  }
}

FontWarmup::~FontWarmup() {
  Wait();
  if (library_ != nullptr) dlclose(library_);
}

void FontWarmup::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform::wayland
