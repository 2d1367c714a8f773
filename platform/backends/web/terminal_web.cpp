// The page has no terminal: keys come from the page alone.
#include "platform/terminal.h"

namespace platform {

struct TerminalSession::State {};

TerminalSession::TerminalSession() = default;
TerminalSession::~TerminalSession() = default;

}  // namespace platform
