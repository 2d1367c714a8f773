// The program's console on Windows: while it runs, keys typed there are read unechoed,
// one at a time, by a reader thread and reach ReadKey. Ctrl+C still ends the program.
// The console's input mode is put back on every way out.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/backends/win32/terminal_win32_keys.h"
#include "platform/halt.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace platform {
namespace {

HANDLE input = nullptr;
DWORD savedMode = 0;
std::atomic<bool> claimed{false};        // one session at a time
std::atomic<bool> sessionActive{false};  // the mode is ours to put back

// For Halt, exit and the console's control events, which may come on any thread.
void RestoreIfActive() {
  if (sessionActive.exchange(false)) SetConsoleMode(input, savedMode);
}

BOOL WINAPI OnControl(DWORD) {
  RestoreIfActive();
  return FALSE;  // the default handler still ends the process
}

void ReadKeys(HANDLE stop) {
  std::array<INPUT_RECORD, 64> records{};
  const std::array<HANDLE, 2> watched{stop, input};
  ConsoleKeys keys;
  for (;;) {
    const DWORD ready = WaitForMultipleObjects(static_cast<DWORD>(watched.size()), watched.data(), FALSE, INFINITE);
    if (ready != WAIT_OBJECT_0 + 1) return;  // stopped, or the wait failed
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count)) return;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;  // mouse, focus, size, menu
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      const KeyCodes codes = keys.Read(key);
      const int repeats = key.bKeyDown && key.wRepeatCount > 1 ? key.wRepeatCount : 1;
      for (int r = 0; r < repeats; ++r) PostTerminalKey(codes);
    }
  }
}

}  // namespace

// Registered for the session's whole life; undone, and the mode put back, however
// far the start got.
struct TerminalSession::State {
  State() {
    SetConsoleCtrlHandler(OnControl, TRUE);
    AddRelease(RestoreIfActive);
  }
  ~State() {
    if (reader.joinable()) {
      SetEvent(stop);
      reader.join();
    }
    RestoreIfActive();
    RemoveRelease(RestoreIfActive);
    SetConsoleCtrlHandler(OnControl, FALSE);
    if (stop != nullptr) CloseHandle(stop);
    claimed = false;
  }
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread reader;
};

TerminalSession::TerminalSession() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  // Not a console (a file, a pipe, none): nothing is typed there.
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) return;
  if (claimed.exchange(true)) return;
  auto state = std::make_unique<State>();
  if (state->stop == nullptr) return;
  input = in;
  savedMode = mode;
  sessionActive = true;
  static std::once_flag atExitRegistered;
  std::call_once(atExitRegistered, [] { std::atexit(RestoreIfActive); });
  // Processed input stays on, so that Ctrl+C still reaches the control handler.
  const DWORD keys = (mode & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT}) | ENABLE_PROCESSED_INPUT;
  if (SetConsoleMode(in, keys) == 0) return;
  try {
    state->reader = std::thread(ReadKeys, state->stop);
  } catch (const std::system_error&) {
    return;
  }
  state_ = std::move(state);
}

TerminalSession::~TerminalSession() = default;

}  // namespace platform
