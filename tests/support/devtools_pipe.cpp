// The browser writes replies and events on one pipe in any order, and may send an
// event (a request to fulfil, say) while a command waits, so every wait reads and
// dispatches whatever comes: replies are kept by id, events handed to the handler.
#include "support/devtools_pipe.h"

#include <fcntl.h>
#include <nettle/base64.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace wintest {

namespace {

// Deeper than any reply: a hostile one is refused before it costs much.
constexpr int kMostNested = 64;

// Indexed by the enum's value, so the names must stay in the order of Json::Kind: Array is 4 and
// gives "an array". A new kind needs a name here as well.
const char* KindName(Json::Kind kind) {
  constexpr std::array<const char*, 6> names{"null", "a bool", "a number", "a string", "an array", "an object"};
  return names[static_cast<std::size_t>(kind)];
}

}  // namespace

// An empty pointer and a JSON null both read as Null, so callers need not tell a missing member
// from a null one. The three number types of the library become one kind.
Json::Kind Json::kind() const {
  if (!value_) return Kind::Null;
  switch (value_->type()) {
    case nlohmann::json::value_t::boolean: return Kind::Bool;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return Kind::Number;
    case nlohmann::json::value_t::string: return Kind::String;
    case nlohmann::json::value_t::array: return Kind::Array;
    case nlohmann::json::value_t::object: return Kind::Object;
    default: return Kind::Null;
  }
}

// The reference points into the shared document and stays good only while some Json still holds a
// part of it.
const std::string& Json::String() const {
  if (kind() != Kind::String) throw std::runtime_error(std::string("JSON: a string expected, not ") + KindName(kind()));
  return value_->get_ref<const std::string&>();
}

double Json::Number() const {
  if (kind() != Kind::Number) throw std::runtime_error(std::string("JSON: a number expected, not ") + KindName(kind()));
  return value_->get<double>();
}

// The comparison with floor refuses fractions and the bound keeps the cast defined: 640.0 gives
// 640, 640.5 throws. The check must come before the cast, since converting a double out of range
// is undefined.
int Json::Int() const {
  const double n = Number();
  if (n != std::floor(n) || std::abs(n) > 2147483647.0) throw std::runtime_error("JSON: a whole int expected");
  return static_cast<int>(n);
}

bool Json::Bool() const {
  if (kind() != Kind::Bool) throw std::runtime_error(std::string("JSON: a bool expected, not ") + KindName(kind()));
  return value_->get<bool>();
}

std::size_t Json::size() const { return kind() == Kind::Array || kind() == Kind::Object ? value_->size() : 0; }

// The item shares the document's ownership, so it lives as long as any part of it is held.
Json Json::operator[](std::size_t index) const {
  if (kind() != Kind::Array || index >= value_->size()) return {};
  return Json(std::shared_ptr<const nlohmann::json>(value_, &(*value_)[index]));
}

// Uses find because the library's own [] on a const object requires the key to exist. Returning
// null instead lets lookups be chained through members that may be absent.
Json Json::operator[](std::string_view key) const {
  if (kind() != Kind::Object) return {};
  const auto item = value_->find(key);
  if (item == value_->end()) return {};
  return Json(std::shared_ptr<const nlohmann::json>(value_, &*item));
}

Json Json::Parse(std::string_view text) {
  // Called by the parser as it goes, so text nested too deeply is given up at the opening bracket
  // that exceeds the limit, not after the whole tree is built. Returning true keeps the value.
  const auto bounded = [](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
    if (depth > kMostNested &&
        (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start))
      throw std::runtime_error("JSON: nested more than " + std::to_string(kMostNested) + " deep");
    return true;
  };
  try {
    return Json(std::make_shared<const nlohmann::json>(nlohmann::json::parse(text, bounded)));
  } catch (const nlohmann::json::exception& e) {
    // Only the library's errors are rewrapped; the nesting error above is a runtime_error already
    // and passes through as it is.
    throw std::runtime_error(std::string("JSON: ") + e.what());
  }
}

std::string JsonQuoted(std::string_view text) { return nlohmann::json(text).dump(); }

JsonObject& JsonObject::Str(std::string_view key, std::string_view value) {
  members_[std::string(key)] = value;
  return *this;
}

// A whole number is written without a fraction: 640, not 640.0.
JsonObject& JsonObject::Num(std::string_view key, double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("JSON has no infinities");
  // Below 9.0e15 a whole double is held exactly and fits an int64, so the cast loses nothing;
  // larger values are written as doubles.
  if (value == std::trunc(value) && std::abs(value) < 9.0e15)
    members_[std::string(key)] = static_cast<std::int64_t>(value);
  else
    members_[std::string(key)] = value;
  return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
  members_[std::string(key)] = value;
  return *this;
}

// The text is parsed, not pasted in, so malformed JSON throws the library's own exception here
// instead of spoiling the whole command.
JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
  members_[std::string(key)] = nlohmann::ordered_json::parse(json);
  return *this;
}

std::string Base64Encode(std::string_view bytes) {
  // Four characters for each three bytes begun, padding included: 5 bytes need 8. The encoder adds
  // no terminator, so the string is exactly filled.
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return out;
}

std::string Base64Decode(std::string_view text) {
  // Nettle's decoder also skips blanks, which a reply never has.
  if (text.size() % 4 != 0) throw std::runtime_error("base64: a length not a multiple of 4");
  base64_decode_ctx context;
  base64_decode_init(&context);
  // An upper bound, as padding yields no bytes. For "TWE=" it reserves 3, the decoder sets length
  // to 2, and the resize below cuts the string to "Ma".
  std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
  std::size_t length = out.size();
  if (base64_decode_update(&context, &length, reinterpret_cast<std::uint8_t*>(out.data()), text.size(), text.data()) ==
          0 ||
      base64_decode_final(&context) == 0)
    throw std::runtime_error("base64: a character outside the alphabet, or padding out of place");
  out.resize(length);
  return out;
}

std::string DevTools::Executable() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  // Takes the folders in PATH order, trying both names in one before the next. Without a further
  // colon, end is the string's length, and at then passes it and stops the loop. An empty entry is
  // skipped by end > at.
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::string candidate = dirs.substr(at, end - at) + "/" + name;
      if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    at = end + 1;
  }
  return "";
}

DevTools::DevTools(std::vector<std::string> extraArgs) {
  const std::string executable = Executable();
  if (executable.empty()) throw std::runtime_error("no chromium in PATH");
  // A browser that has gone makes a write fail instead of ending the tests (the
  // children start with the default again).
  std::signal(SIGPIPE, SIG_IGN);
  // mkdtemp writes the real name over the X's, so the folder's name may be used only after it
  // returns.
  std::string dir = (std::filesystem::temp_directory_path() / "nagyito-browser-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  profile_ = dir;
  int commands[2], answers[2];
  if (pipe2(commands, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  if (pipe2(answers, O_CLOEXEC) != 0) {
    close(commands[0]);
    close(commands[1]);
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  // Each pipe has one end for us and one for the browser. Non-blocking mode is set on our two ends
  // only; the browser's ends keep blocking as usual.
  toBrowser_ = commands[1];
  fromBrowser_ = answers[0];
  // Ours never block: every wait is a poll with a deadline.
  fcntl(toBrowser_, F_SETFL, O_NONBLOCK);
  fcntl(fromBrowser_, F_SETFL, O_NONBLOCK);
  std::vector<std::string> argv = {executable,
                                   "--headless=new",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--remote-debugging-pipe",
                                   "--no-first-run",
                                   "--user-data-dir=" + (profile_ / "profile").string()};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.emplace_back("about:blank");
  ProcessOptions options(std::move(argv),
                         {"HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config", "XDG_CACHE_HOME=" + dir + "/cache"});
  // The order matters: the browser reads commands from descriptor 3 and answers on 4, so the read
  // end of the commands comes first. O_CLOEXEC above keeps the other ends from being inherited
  // across exec.
  options.passFds = {commands[0], answers[1]};
  options.endWithParent = true;
  // The destructor does not run when a constructor throws, so the pipes and the folder are cleared
  // here by hand.
  try {
    browser_ = std::make_unique<Process>(std::move(options));
  } catch (...) {
    for (const int fd : {commands[0], answers[1], toBrowser_, fromBrowser_}) close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
    throw;
  }
  // Our copies of the browser's ends must go: while we held the write end of the answers, its exit
  // would never show as end of file in ReadSome.
  close(commands[0]);
  close(answers[1]);
  Call("Browser.getVersion");  // it answers once it listens
}

DevTools::~DevTools() {
  try {
    if (browser_ && !browser_->Poll()) {
      Send("Browser.close", "{}", {});
      browser_->Wait(std::chrono::seconds(5));
    }
  } catch (const std::exception&) {
    // Gone already: the process's own end sees to the rest.
  }
  // The process goes before its profile, or a browser still running could write into the folder
  // while it is being removed.
  browser_.reset();
  for (const int fd : {toBrowser_, fromBrowser_})
    if (fd >= 0) close(fd);
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
}

// Builds an error text with the browser's state and the last 4000 bytes of its stderr. It uses
// browser_, so it may be called only once the process has started.
std::string DevTools::Gone(const std::string& what) {
  std::string err = browser_->Stderr();
  if (err.size() > 4000) err = "..." + err.substr(err.size() - 4000);
  const auto status = browser_->Poll();
  return what + " (the browser " + (status ? "ended with " + Describe(*status) : "still runs") + ")\n" + err;
}

// The params go in as they are and must already be JSON. The first command becomes
// {"id":1,"method":"Browser.getVersion","params":{}} and a NUL. Quoting escapes a NUL inside a
// string, so the terminator stays unambiguous.
std::uint64_t DevTools::Send(std::string_view method, const std::string& params, std::string_view session) {
  const std::uint64_t id = nextId_++;
  std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonQuoted(method) + ",\"params\":" + params;
  if (!session.empty()) message += ",\"sessionId\":" + JsonQuoted(session);
  message += "}";
  message += '\0';
  Write(message, Clock::now() + kPatience);
  return id;
}

void DevTools::Write(const std::string& message, Clock::time_point deadline) {
  std::size_t written = 0;
  while (written < message.size()) {
    const ssize_t n = write(toBrowser_, message.data() + written, message.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) throw std::runtime_error(Gone("cannot write to the browser"));
    // Full: read meanwhile, into the buffer only, in case the browser waits for us to.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw std::runtime_error(Gone("the browser does not read its commands"));
    std::array<pollfd, 2> fds{{{toBrowser_, POLLOUT, 0}, {fromBrowser_, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR)
      throw std::runtime_error("poll: " + std::string(std::strerror(errno)));
    // Nothing is dispatched here: a handler could send a command of its own, which would land in
    // the middle of this half-written one. The bytes wait for the next ReadUntil.
    if (fds[1].revents != 0) {
      char buffer[65536];
      const ssize_t got = read(fromBrowser_, buffer, sizeof buffer);
      if (got > 0) incoming_.append(buffer, static_cast<std::size_t>(got));
    }
  }
}

bool DevTools::ReadSome(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  pollfd fd{fromBrowser_, POLLIN, 0};
  // One poll lasts a minute at most; with 150 seconds left, ReadUntil calls again after 60 and
  // 120. A deadline already past still polls once with 0, so bytes that are waiting get read.
  const int ready = poll(&fd, 1, static_cast<int>(std::clamp<long long>(left, 0, 60000)));
  if (ready < 0 && errno != EINTR) throw std::runtime_error("poll: " + std::string(std::strerror(errno)));
  if (ready <= 0) return Clock::now() < deadline;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fromBrowser_, buffer, sizeof buffer);
    if (n > 0) {
      incoming_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) throw std::runtime_error(Gone("the browser closed its pipe"));
    if (errno == EAGAIN) return true;
    if (errno != EINTR) throw std::runtime_error(Gone("cannot read from the browser"));
  }
}

void DevTools::ReadUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  for (;;) {
    // What is already buffered first: a message may have come in beside another.
    for (std::size_t end; (end = incoming_.find('\0', scanned_)) != std::string::npos;) {
      // Copied out and removed from the buffer before the dispatch, because a handler that sends
      // or waits may change incoming_ meanwhile.
      const std::string message = incoming_.substr(0, end);
      incoming_.erase(0, end + 1);
      scanned_ = 0;
      Dispatch(message);
      if (done()) return;
    }
    // What remains is the start of a message. Remembering its length spares searching it again:
    // after "A", NUL, "B", the A is dispatched and the next search starts at 1, behind the B.
    scanned_ = incoming_.size();
    if (done() || !ReadSome(deadline)) return;
  }
}

// A message with an id is a reply, any other an event. Replies to Post are dropped here, their
// errors noted; the rest wait in replies_ for their Call. An event reaches the handler before it
// is kept, and the 501st pushes out the oldest.
void DevTools::Dispatch(std::string_view message) {
  Json json = Json::Parse(message);
  if (json.Has("id")) {
    const auto id = static_cast<std::uint64_t>(json["id"].Number());
    const auto posted = posted_.find(id);
    if (posted == posted_.end()) {
      replies_.emplace(id, std::move(json));
      return;
    }
    if (json.Has("error")) failures_.push_back(posted->second + ": " + std::string(message));
    posted_.erase(posted);
    return;
  }
  if (handler_) handler_(json);
  events_.push_back(std::move(json));
  if (events_.size() > 500) events_.pop_front();
}

// The timeout starts once the command is written. Replies to other commands met meanwhile stay in
// replies_, and since ids are not reused, a late reply cannot pass for that of a later command.
Json DevTools::Call(std::string_view method, const std::string& params, std::string_view session,
                    Clock::duration timeout) {
  const std::uint64_t id = Send(method, params, session);
  ReadUntil(Clock::now() + timeout, [&] { return replies_.count(id) != 0; });
  const auto reply = replies_.find(id);
  if (reply == replies_.end()) throw std::runtime_error(Gone("no reply to " + std::string(method) + " in time"));
  const Json json = std::move(reply->second);
  replies_.erase(reply);
  if (json.Has("error")) {
    const Json& error = json["error"];
    throw DevToolsError(std::string(method) + ": " +
                        (error["message"].kind() == Json::Kind::String ? error["message"].String() : "an error") +
                        (error["data"].kind() == Json::Kind::String ? " (" + error["data"].String() + ")" : ""));
  }
  // The result shares ownership of the whole reply, so it outlives the entry erased above. A reply
  // without a result gives null.
  return json["result"];
}

void DevTools::Post(std::string_view method, const std::string& params, std::string_view session) {
  // The id is noted only after the send, which works because Write does not dispatch: the reply
  // cannot be sorted before its id is in posted_.
  posted_.emplace(Send(method, params, session), std::string(method));
}

Json DevTools::AwaitEvent(std::string_view method, std::string_view session, Clock::duration timeout) {
  const auto matches = [&](const Json& e) {
    return e["method"].kind() == Json::Kind::String && e["method"].String() == method &&
           (session.empty() || (e["sessionId"].kind() == Json::Kind::String && e["sessionId"].String() == session));
  };
  std::deque<Json>::iterator found;
  // Searches afresh at each call, as an event added to the deque invalidates iterators. The call
  // after ReadUntil therefore both tells success from timeout and leaves found valid for the
  // erase. An event already kept is found without reading the pipe.
  const auto arrived = [&] { return (found = std::find_if(events_.begin(), events_.end(), matches)) != events_.end(); };
  ReadUntil(Clock::now() + timeout, arrived);
  if (!arrived()) throw std::runtime_error(Gone("no " + std::string(method) + " event in time"));
  Json event = std::move(*found);
  events_.erase(found);
  return event;
}

// The condition is never met, so this uses the full timeout unless an error is thrown.
void DevTools::Pump(Clock::duration timeout) {
  ReadUntil(Clock::now() + timeout, [] { return false; });
}

}  // namespace wintest
