// The font library is opened here, not linked: without it (or with decorations drawn
// by the compositor) nothing is loaded, and its own initialisation is shared by every
// user in the process, so the plugin's later call finds the work done.
#include "platform/backends/wayland/wayland_font_warmup.h"

#include <dlfcn.h>

namespace platform::wayland {

FontWarmup::FontWarmup()
    : thread_([this] {
        library_ = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (library_ == nullptr) return;
        using Init = int (*)();
        if (auto init = reinterpret_cast<Init>(dlsym(library_, "FcInit"))) init();
      }) {}

FontWarmup::~FontWarmup() {
  thread_.join();
  if (library_ != nullptr) dlclose(library_);
}

}  // namespace platform::wayland
