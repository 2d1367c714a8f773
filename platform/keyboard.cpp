// ReadKey's one blocking point is the screen's event wait; keys from the terminal
// reader thread are queued here and wake that wait.
#include "platform/keyboard.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <type_traits>
#include <variant>

#include "platform/graph_screen.h"
#include "platform/halt.h"

namespace platform {
namespace {

std::deque<std::uint8_t> pendingCodes;  // the drawing thread's own

std::mutex terminalMutex;
std::condition_variable terminalSignal;
// Guarded by terminalMutex, unlike pendingCodes, which has no lock.
std::deque<KeyCodes> terminalKeys;

void Queue(KeyCodes codes) {
  for (int i = 0; i < codes.count; ++i) pendingCodes.push_back(codes.code[i]);
}

// Moves every waiting key into pendingCodes, so only the thread that calls ReadKey may call it.
// With `wait` it blocks until there is a key; the predicate also covers keys posted before the
// wait began.
bool TakeTerminalKeys(bool wait) {
  std::unique_lock lock(terminalMutex);
  if (wait) terminalSignal.wait(lock, [] { return !terminalKeys.empty(); });
  if (terminalKeys.empty()) return false;
  for (const KeyCodes& codes : terminalKeys) Queue(codes);
  terminalKeys.clear();
  return true;
}

void Handle(const ScreenEvent& event) {
  std::visit(
      [](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyDown>) Queue(CodesFor(e));
        if constexpr (std::is_same_v<E, TextInput>) Queue(CodesForText(e.character));
        // Forced, because the surface itself may not have changed since it was last shown.
        if constexpr (std::is_same_v<E, Repaint>) PresentSurface(true);
        if constexpr (std::is_same_v<E, CloseRequest>) Halt(0);  // closes the screen first
      },
      event);
}

}  // namespace

std::uint8_t ReadKey() {
  while (pendingCodes.empty()) {
    if (TakeTerminalKeys(false)) continue;
    Screen* screen = GraphScreen();
    if (screen == nullptr) {
      TakeTerminalKeys(true);
      continue;
    }
    // Shows finished drawing before blocking. An event may queue no codes, so the loop then checks
    // both sources again.
    PresentSurface();
    Handle(screen->NextEvent());
  }
  // A key with two codes leaves its second here for the next call, which returns it without
  // presenting or waiting.
  const std::uint8_t code = pendingCodes.front();
  pendingCodes.pop_front();
  return code;
}

void PostTerminalKey(KeyCodes codes) {
  if (codes.count == 0) return;
  {
    std::lock_guard lock(terminalMutex);
    terminalKeys.push_back(codes);
  }
  // ReadKey may be blocked on either wait, so both are woken, after terminalMutex is released.
  terminalSignal.notify_one();
  WakeGraphScreen();
}

}  // namespace platform
