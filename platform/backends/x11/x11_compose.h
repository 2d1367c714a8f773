// Compose and dead-key sequences by the locale's Compose file, read through
// xkbcommon. The locale's own input method drops a sequence that fails together with
// the key that ended it, where a PC types both; following its sequences tells which
// keys it dropped. Without an input method, it is the composing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace platform::x11 {

// What a keysym types by itself: its character, a dead key's accent; "" for the rest.
std::u32string KeysymText(std::uint32_t keysym);

// Whether `keysym` begins a sequence: a dead key or Compose (Multi_key).
bool StartsSequence(std::uint32_t keysym);

class Composer {
 public:
  enum class Step : std::uint8_t {
    Passes,    // in no sequence: the key is itself
    Held,      // begins or goes on with a sequence
    Composed,  // ends one: text() is what it composed
    Dropped,   // fails one: text() is what its earlier keys type by themselves
  };
  struct Result {
    Step step = Step::Passes;
    std::u32string text;
  };

  // The Compose file of `locale` ("C.UTF-8", "hu_HU"), read when a sequence first begins.
  explicit Composer(std::string locale);
  ~Composer();
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  // `keysym` going down, typing `alone` by itself. Only a key that may `begin` one
  // starts a sequence.
  Result Press(std::uint32_t keysym, std::u32string_view alone, bool begin);
  void Reset();

 private:
  bool Load();

  std::string locale_;
  bool tried_ = false;
  bool composing_ = false;
  std::u32string held_;
  std::unique_ptr<xkb_context, void (*)(xkb_context*)> context_;
  std::unique_ptr<xkb_compose_table, void (*)(xkb_compose_table*)> table_;
  std::unique_ptr<xkb_compose_state, void (*)(xkb_compose_state*)> state_;
};

}  // namespace platform::x11
