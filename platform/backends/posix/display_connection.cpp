/*
 * Lets the process outlive SIGPIPE from its own writes, ends it with one line when the display is
 * lost, and mutes standard error for a scope. The muting object publishes its saved descriptor in
 * heldStderr, where the ending function looks before falling back to descriptor 2.
 */
#include "platform/backends/posix/display_connection.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/halt.h"

namespace platform {
namespace {

struct sigaction previousPipeAction {};
std::atomic<bool> lost{false};
// Standard error itself while a StderrHeld sends it to /dev/null: a connection lost
// meanwhile still says so.
std::atomic<int> heldStderr{-1};

void OnPipe(int signal, siginfo_t* info, void* context) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
  if ((previousPipeAction.sa_flags & SA_SIGINFO) != 0) {
    if (previousPipeAction.sa_sigaction != nullptr) previousPipeAction.sa_sigaction(signal, info, context);
  } else if (previousPipeAction.sa_handler == SIG_DFL) {
    // The default action cannot be called, so it is put back and the signal raised again; blocked
    // while this handler runs, it takes effect on return.
    std::signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
  } else if (previousPipeAction.sa_handler != SIG_IGN) {
    previousPipeAction.sa_handler(signal);
  }
}

}  // namespace

void LetOwnPipeSignalsPass() {
  // A second sigaction would save OnPipe as its own predecessor, and a forwarded signal would
  // recurse without end.
  [[maybe_unused]] static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnPipe;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGPIPE, &action, &previousPipeAction) == 0;
  }();
}

void EndDisplayLost(const char* line) {
  if (lost.exchange(true))
    for (;;) pause();
  if (line == nullptr) line = "nagyito: lost the connection to the display\n";
  const int held = heldStderr.load();
  [[maybe_unused]] const ssize_t written = write(held >= 0 ? held : STDERR_FILENO, line, std::strlen(line));
  HaltDisplayLost(1);
}

StderrHeld::StderrHeld() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
  if (saved_ < 0) return;
  // Published before descriptor 2 is redirected, so a loss in between still finds the real one.
  heldStderr = saved_;
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
}

StderrHeld::~StderrHeld() {
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  // Cleared after descriptor 2 is restored but before saved_ closes, so later loads never get a
  // closed number.
  heldStderr = -1;
  close(saved_);
}

}  // namespace platform
