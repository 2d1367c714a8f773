// The page's console speaks UTF-8. Its standard descriptors are that console and are
// always there, and it has no terminal: keys come from the page alone.
#include <cstdio>
#include <new>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/descriptors.h"
#include "platform/terminal.h"

namespace platform {
namespace {

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void WriteConsoleLine(std::string_view cp437Text) {
  try {
    WriteLine(Cp437ToUtf8(cp437Text));
    return;
  } catch (const std::bad_alloc&) {
  }
  WriteLine(cp437Text);
}

// Looking would also bring the whole file system into the page.
void KeepStandardDescriptorsOpen() {}

struct TerminalSession::State {};

TerminalSession::TerminalSession() = default;
TerminalSession::~TerminalSession() = default;

}  // namespace platform
