/*
 * Runs key presses through libxkbcommon's compose state for one locale, so that a dead key or
 * Multi_key sequence becomes text. Press loads the table on first need, gathers each key's plain
 * text in held_ while a sequence runs, and hands back the composed text or, when cancelled, the
 * held one; either way Reset readies the state for the next sequence.
 */
#include "platform/backends/x11/x11_compose.h"

#include <utility>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/keysyms.h"
#include "platform/utf8.h"

namespace platform::x11 {
namespace {

constexpr std::uint32_t kMultiKey = 0xff20;
constexpr std::uint32_t kFirstDeadKey = 0xfe50;  // dead_grave
constexpr std::uint32_t kLastDeadKey = 0xfe93;   // dead_longsolidusoverlay

}  // namespace

std::u32string KeysymText(std::uint32_t keysym) {
  char32_t c = xkb_keysym_to_utf32(keysym);
  if (c == 0) c = DeadKeyCharacter(keysym);
  return c != 0 ? std::u32string(1, c) : std::u32string();
}

bool StartsSequence(std::uint32_t keysym) {
  return keysym == kMultiKey || (keysym >= kFirstDeadKey && keysym <= kLastDeadKey);
}

Composer::Composer(std::string locale)
    : locale_(std::move(locale)),
      context_(nullptr, xkb_context_unref),
      table_(nullptr, xkb_compose_table_unref),
      state_(nullptr, xkb_compose_state_unref) {}

Composer::~Composer() = default;

bool Composer::Load() {
  // Tried once only: after a failure state_ stays null and later calls return false at once.
  if (std::exchange(tried_, true)) return state_ != nullptr;
  // The environment counts: XCOMPOSEFILE and ~/.XCompose, as for the input method.
  context_.reset(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
  if (!context_) return false;
  xkb_context_set_log_fn(context_.get(), [](xkb_context*, xkb_log_level, const char*, va_list) {});
  table_.reset(xkb_compose_table_new_from_locale(context_.get(), locale_.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
  if (table_) state_.reset(xkb_compose_state_new(table_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
  return state_ != nullptr;
}

void Composer::Reset() {
  if (state_) xkb_compose_state_reset(state_.get());
  composing_ = false;
  held_.clear();
}

Composer::Result Composer::Press(std::uint32_t keysym, std::u32string_view alone, bool begin) {
  // Outside a sequence, a key that may not begin one returns before anything is loaded.
  if ((!composing_ && !begin) || !Load()) return {};
  if (xkb_compose_state_feed(state_.get(), keysym) == XKB_COMPOSE_FEED_IGNORED) return {};  // a modifier
  switch (xkb_compose_state_get_status(state_.get())) {
    case XKB_COMPOSE_COMPOSING:
      composing_ = true;
      held_ += alone;
      return {Step::Held, {}};
    case XKB_COMPOSE_COMPOSED: {
      char utf8[64];
      const int length = xkb_compose_state_get_utf8(state_.get(), utf8, sizeof utf8);
      Result composed{Step::Composed, {}};
      // The length returned is the full one, so 64 or more means a cut text, which is left out.
      if (length > 0 && length < int{sizeof utf8})
        for (const char32_t c : DecodeUtf8(std::string_view(utf8, static_cast<std::size_t>(length))))
          composed.text += c;
      Reset();
      return composed;
    }
    case XKB_COMPOSE_CANCELLED: {
      // Moved out before Reset clears held_; the cancelling key's own text is not in it.
      Result dropped{Step::Dropped, std::move(held_)};
      Reset();
      return dropped;
    }
    case XKB_COMPOSE_NOTHING: break;
  }
  Reset();
  return {};
}

}  // namespace platform::x11
