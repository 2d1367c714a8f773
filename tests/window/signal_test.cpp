// Every signal that ends a process, sent to the program or typed at its terminal: it
// dies of that signal, the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>

#include "fault_on_a_terminal.h"

namespace wintest {
namespace {

struct SignalCase {
  const char* name;
  int sent;           // by kill, or 0
  std::string typed;  // by the terminal itself
  int expected;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class Signalled : public FaultOnATerminal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(Signalled, DiesOfItWithTheTerminalRestored) {
  const SignalCase& c = GetParam();
  if (c.sent != 0)
    program_->Signal(c.sent);
  else
    program_->Type(c.typed);
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(ExitStatus{false, c.expected}));
  EXPECT_EQ(program_->Stderr(), "");
}

// Every kind of signal that ends a process: the common ones, the crashes (sent, not
// caused) and the real-time ones at both ends and one between.
INSTANTIATE_TEST_SUITE_P(
    Fault, Signalled,
    ::testing::Values(SignalCase{"Sigterm", SIGTERM, "", SIGTERM}, SignalCase{"Sigint", SIGINT, "", SIGINT},
                      SignalCase{"TypedCtrlC", 0, "\x03", SIGINT}, SignalCase{"Sighup", SIGHUP, "", SIGHUP},
                      SignalCase{"Sigquit", SIGQUIT, "", SIGQUIT}, SignalCase{"Sigusr1", SIGUSR1, "", SIGUSR1},
                      SignalCase{"Sigusr2", SIGUSR2, "", SIGUSR2}, SignalCase{"Sigalrm", SIGALRM, "", SIGALRM},
                      SignalCase{"Sigpipe", SIGPIPE, "", SIGPIPE}, SignalCase{"Sigvtalrm", SIGVTALRM, "", SIGVTALRM},
                      SignalCase{"Sigprof", SIGPROF, "", SIGPROF}, SignalCase{"Sigxcpu", SIGXCPU, "", SIGXCPU},
                      SignalCase{"Sigxfsz", SIGXFSZ, "", SIGXFSZ}, SignalCase{"Sigsys", SIGSYS, "", SIGSYS},
                      SignalCase{"Sigstkflt", SIGSTKFLT, "", SIGSTKFLT}, SignalCase{"Sigio", SIGIO, "", SIGIO},
                      SignalCase{"Sigpwr", SIGPWR, "", SIGPWR}, SignalCase{"Sigabrt", SIGABRT, "", SIGABRT},
                      SignalCase{"Sigsegv", SIGSEGV, "", SIGSEGV}, SignalCase{"Sigbus", SIGBUS, "", SIGBUS},
                      SignalCase{"Sigfpe", SIGFPE, "", SIGFPE}, SignalCase{"Sigill", SIGILL, "", SIGILL},
                      SignalCase{"Sigtrap", SIGTRAP, "", SIGTRAP}, SignalCase{"Sigrtmin", SIGRTMIN, "", SIGRTMIN},
                      SignalCase{"Sigrtmin5", SIGRTMIN + 5, "", SIGRTMIN + 5},
                      SignalCase{"Sigrtmax", SIGRTMAX, "", SIGRTMAX}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
