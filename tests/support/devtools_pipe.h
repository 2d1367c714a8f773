// A headless browser driven over its DevTools pipe: commands as NUL-terminated JSON
// written to its descriptor 3, replies and events read from its descriptor 4.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

namespace wintest {

// One JSON value as read, shared with the document it is part of. Looking up what is
// not there gives null, so a reply's shape is checked where it is used: String(),
// Number() and Bool() throw std::runtime_error on a value of another kind.
class Json {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Json() = default;  // null
  Kind kind() const;
  bool IsNull() const { return kind() == Kind::Null; }
  const std::string& String() const;
  double Number() const;
  int Int() const;  // a Number that is a whole int
  bool Bool() const;
  std::size_t size() const;  // of an array or object, else 0
  Json operator[](std::size_t index) const;
  Json operator[](std::string_view key) const;
  bool Has(std::string_view key) const { return !(*this)[key].IsNull(); }

  // Throws std::runtime_error saying where `text` stops being JSON.
  static Json Parse(std::string_view text);

 private:
  explicit Json(std::shared_ptr<const nlohmann::json> value) : value_(std::move(value)) {}
  std::shared_ptr<const nlohmann::json> value_;  // empty: null
};

// JSON text of a string, quoted and escaped.
std::string JsonQuoted(std::string_view text);

// The parameters of a command, member by member, in order: {"a": ..., "b": ...}.
class JsonObject {
 public:
  JsonObject& Str(std::string_view key, std::string_view value);
  JsonObject& Num(std::string_view key, double value);
  JsonObject& Bool(std::string_view key, bool value);
  JsonObject& Raw(std::string_view key, std::string_view json);  // an object or array already written
  std::string Text() const { return members_.dump(); }

 private:
  nlohmann::ordered_json members_ = nlohmann::ordered_json::object();
};

std::string Base64Encode(std::string_view bytes);
// Throws on a character outside the alphabet or a length that is not a multiple of 4.
std::string Base64Decode(std::string_view text);

// A command the browser answered with an error.
struct DevToolsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DevTools {
 public:
  // The browser's path, or empty when none is installed.
  static std::string Executable();

  // Starts the browser with a profile, configuration and cache in a temporary folder of
  // its own (removed at the end), so nothing of the user's applies or changes. Throws
  // when it cannot start or does not answer.
  explicit DevTools(std::vector<std::string> extraArgs = {});
  ~DevTools();  // asks the browser to close, then ends it and its children in any case
  DevTools(const DevTools&) = delete;
  DevTools& operator=(const DevTools&) = delete;

  // Sends a command (to the browser, or to a page's `session`) and waits for its reply,
  // handling events meanwhile. Returns the reply's result; throws DevToolsError on an
  // error reply, std::runtime_error when the deadline passes or the browser goes.
  Json Call(std::string_view method, const std::string& params = "{}", std::string_view session = {},
            Clock::duration timeout = kPatience);
  // Sends a command without waiting; an error reply to it is kept in Failures().
  void Post(std::string_view method, const std::string& params = "{}", std::string_view session = {});
  std::vector<std::string> Failures() const { return failures_; }

  // Called for each event as it arrives, whatever is being waited for; events are also
  // kept (the latest few hundred) for AwaitEvent.
  void OnEvent(std::function<void(const Json& event)> handler) { handler_ = std::move(handler); }
  // The first event kept of `method` (for `session`, when given) that has arrived or
  // arrives within `timeout`, taken from those kept; throws when none comes.
  Json AwaitEvent(std::string_view method, std::string_view session = {}, Clock::duration timeout = kPatience);
  // Reads and handles what arrives within `timeout`: the way to wait between polls.
  void Pump(Clock::duration timeout);

  Process& Browser() { return *browser_; }
  const std::filesystem::path& Profile() const { return profile_; }

 private:
  std::uint64_t Send(std::string_view method, const std::string& params, std::string_view session);
  void Write(const std::string& message, Clock::time_point deadline);
  // Reads for as long as `until` (or the deadline) allows, dispatching each message.
  void ReadUntil(Clock::time_point deadline, const std::function<bool()>& done);
  bool ReadSome(Clock::time_point deadline);  // false: the deadline passed first
  void Dispatch(std::string_view message);
  std::string Gone(const std::string& what);

  std::filesystem::path profile_;
  std::unique_ptr<Process> browser_;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string incoming_;
  std::size_t scanned_ = 0;  // incoming_ holds no NUL before this
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Json> replies_;        // arrived, not yet taken
  std::map<std::uint64_t, std::string> posted_;  // sent by Post: id to method
  std::vector<std::string> failures_;
  std::deque<Json> events_;
  std::function<void(const Json&)> handler_;
};

}  // namespace wintest
