// Which desktop the program's window opens on, on Linux: a Wayland compositor when one
// is named, else the X server; or the one NAGYITO_BACKEND names.
#pragma once

#include <memory>
#include <string_view>

#include "app/options.h"
#include "platform/screen.h"

std::unique_ptr<platform::Screen> OpenLinuxDesktop(Backend backend, std::string_view title, int scale);
