// The failure path of the range checks, kept out of line so the checks stay cheap.
#include "platform/checked.h"

#include <cinttypes>
#include <cstdio>

#include "platform/halt.h"

namespace platform {

void RangeError() {
#if defined(__EMSCRIPTEN__)
  const std::uintptr_t address = 0;  // WebAssembly's code has no address to give
#else
  // The caller's return address is the failing check in the program's code.
  const auto address = reinterpret_cast<std::uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0)));
#endif
  ReleaseAll();  // the screen closes before the line is written
  std::fprintf(stderr, "Runtime error 201 at $%016" PRIXPTR "\n", address);
  Halt(201);
}

}  // namespace platform
