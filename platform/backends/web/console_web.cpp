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

void WriteConsoleLine(std::string_view cp437Text) {
  std::string utf8;
  try {
    utf8 = Cp437ToUtf8(cp437Text);
  } catch (const std::bad_alloc&) {
  }
  // Out of memory, the bytes as they are; only empty text converts to nothing.
  const std::string_view line = utf8.empty() ? cp437Text : utf8;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Looking would also bring the whole file system into the page.
void KeepStandardDescriptorsOpen() {}

struct TerminalSession::State {};

TerminalSession::TerminalSession() = default;
TerminalSession::~TerminalSession() = default;

}  // namespace platform
