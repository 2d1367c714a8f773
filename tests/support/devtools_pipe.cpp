// The browser writes replies and events on one pipe in any order, and may send an
// event (a request to fulfil, say) while a command waits, so every wait reads and
// dispatches whatever comes: replies are kept by id, events handed to the handler.
#include "support/devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace wintest {

// Recursive descent over the text; nesting depth is bounded, so a hostile reply
// cannot overflow the stack.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  Json Document() {
    Json value = Value(0);
    Blanks();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
  }
  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail(std::string("'") + c + "' expected");
  }
  void Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) Fail("a value expected");
    at_ += word.size();
  }

  Json Value(int depth) {
    if (depth > 64) Fail("nested too deep");
    Blanks();
    if (at_ >= text_.size()) Fail("a value expected");
    Json v;
    switch (text_[at_]) {
      case '{':
        ++at_;
        v.kind_ = Json::Kind::Object;
        if (Take('}')) return v;
        do {
          Blanks();
          v.keys_.push_back(StringBody());
          Expect(':');
          v.items_.push_back(Value(depth + 1));
        } while (Take(','));
        Expect('}');
        return v;
      case '[':
        ++at_;
        v.kind_ = Json::Kind::Array;
        if (Take(']')) return v;
        do v.items_.push_back(Value(depth + 1));
        while (Take(','));
        Expect(']');
        return v;
      case '"':
        v.kind_ = Json::Kind::String;
        v.string_ = StringBody();
        return v;
      case 't':
        Word("true");
        v.kind_ = Json::Kind::Bool;
        v.bool_ = true;
        return v;
      case 'f':
        Word("false");
        v.kind_ = Json::Kind::Bool;
        return v;
      case 'n': Word("null"); return v;
      default: {
        v.kind_ = Json::Kind::Number;
        const char* begin = text_.data() + at_;
        const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), v.number_);
        if (error != std::errc() || end == begin) Fail("a value expected");
        at_ += static_cast<std::size_t>(end - begin);
        return v;
      }
    }
  }

  unsigned Hex4() {
    if (at_ + 4 > text_.size()) Fail("a short \\u escape");
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
    if (error != std::errc() || end != text_.data() + at_ + 4) Fail("a bad \\u escape");
    at_ += 4;
    return value;
  }

  void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  std::string StringBody() {
    if (at_ >= text_.size() || text_[at_] != '"') Fail("a string expected");
    ++at_;
    std::string out;
    for (;;) {
      // The long strings (pixels, files) have no escapes: copy up to the next quote or escape.
      const std::size_t stop = text_.find_first_of("\"\\", at_);
      if (stop == std::string_view::npos) Fail("an unterminated string");
      out.append(text_.substr(at_, stop - at_));
      at_ = stop + 1;
      if (text_[stop] == '"') return out;
      if (at_ >= text_.size()) Fail("an unterminated string");
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t c = Hex4();
          if (c >= 0xD800 && c < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            const char32_t low = Hex4();
            if (low < 0xDC00 || low >= 0xE000) Fail("a lone surrogate");
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          } else if (c >= 0xD800 && c < 0xE000) {
            Fail("a lone surrogate");
          }
          AppendUtf8(out, c);
          break;
        }
        default: Fail("a bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

namespace {

const Json& NullJson() {
  static const Json null;
  return null;
}

const char* KindName(Json::Kind kind) {
  constexpr std::array<const char*, 6> names{"null", "a bool", "a number", "a string", "an array", "an object"};
  return names[static_cast<std::size_t>(kind)];
}

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

const std::string& Json::String() const {
  if (kind_ != Kind::String) throw std::runtime_error(std::string("JSON: a string expected, not ") + KindName(kind_));
  return string_;
}

double Json::Number() const {
  if (kind_ != Kind::Number) throw std::runtime_error(std::string("JSON: a number expected, not ") + KindName(kind_));
  return number_;
}

int Json::Int() const {
  const double n = Number();
  if (n != std::floor(n) || std::abs(n) > 2147483647.0) throw std::runtime_error("JSON: a whole int expected");
  return static_cast<int>(n);
}

bool Json::Bool() const {
  if (kind_ != Kind::Bool) throw std::runtime_error(std::string("JSON: a bool expected, not ") + KindName(kind_));
  return bool_;
}

const Json& Json::operator[](std::size_t index) const {
  return kind_ == Kind::Array && index < items_.size() ? items_[index] : NullJson();
}

const Json& Json::operator[](std::string_view key) const {
  if (kind_ != Kind::Object) return NullJson();
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return items_[i];
  return NullJson();
}

Json Json::Parse(std::string_view text) { return JsonReader(text).Document(); }

std::string JsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          constexpr std::string_view hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[static_cast<unsigned char>(c) >> 4];
          out += hex[c & 0xF];
        } else {
          out += c;  // UTF-8 passes through
        }
    }
  }
  return out + "\"";
}

JsonObject& JsonObject::Member(std::string_view key, std::string_view json) {
  if (!members_.empty()) members_ += ",";
  members_ += JsonQuoted(key) + ":" + std::string(json);
  return *this;
}

JsonObject& JsonObject::Str(std::string_view key, std::string_view value) { return Member(key, JsonQuoted(value)); }

JsonObject& JsonObject::Num(std::string_view key, double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("JSON has no infinities");
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return Member(key, std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) { return Member(key, value ? "true" : "false"); }

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) { return Member(key, json); }

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) throw std::runtime_error("base64: a length not a multiple of 4");
  std::array<int, 256> value;
  value.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t group = 0;
    for (int k = 0; k < 4; ++k) {
      const int v = k >= 4 - padding ? 0 : value[static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])];
      if (v < 0) throw std::runtime_error("base64: a character outside the alphabet");
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    for (int k = 0; k < 3 - padding; ++k) out += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
  }
  return out;
}

std::string DevTools::Executable() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = dirs.substr(at, end - at) + "/" + name;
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
  argv.push_back("about:blank");
  ProcessOptions options(std::move(argv),
                         {"HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config", "XDG_CACHE_HOME=" + dir + "/cache"});
  options.passFds = {commands[0], answers[1]};
  options.endWithParent = true;
  try {
    browser_ = std::make_unique<Process>(std::move(options));
  } catch (...) {
    for (const int fd : {commands[0], answers[1], toBrowser_, fromBrowser_}) close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
    throw;
  }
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
  browser_.reset();
  for (const int fd : {toBrowser_, fromBrowser_})
    if (fd >= 0) close(fd);
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
}

std::string DevTools::Gone(const std::string& what) {
  std::string err = browser_->Stderr();
  if (err.size() > 4000) err = "..." + err.substr(err.size() - 4000);
  const auto status = browser_->Poll();
  return what + " (the browser " + (status ? "ended with " + Describe(*status) : "still runs") + ")\n" + err;
}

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
      const std::string message = incoming_.substr(0, end);
      incoming_.erase(0, end + 1);
      scanned_ = 0;
      Dispatch(message);
      if (done()) return;
    }
    scanned_ = incoming_.size();
    if (done() || !ReadSome(deadline)) return;
  }
}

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
  return json["result"];
}

void DevTools::Post(std::string_view method, const std::string& params, std::string_view session) {
  posted_.emplace(Send(method, params, session), std::string(method));
}

Json DevTools::AwaitEvent(std::string_view method, std::string_view session, Clock::duration timeout) {
  const auto matches = [&](const Json& e) {
    return e["method"].kind() == Json::Kind::String && e["method"].String() == method &&
           (session.empty() || (e["sessionId"].kind() == Json::Kind::String && e["sessionId"].String() == session));
  };
  std::deque<Json>::iterator found;
  const auto arrived = [&] { return (found = std::find_if(events_.begin(), events_.end(), matches)) != events_.end(); };
  ReadUntil(Clock::now() + timeout, arrived);
  if (!arrived()) throw std::runtime_error(Gone("no " + std::string(method) + " event in time"));
  Json event = std::move(*found);
  events_.erase(found);
  return event;
}

void DevTools::Pump(Clock::duration timeout) {
  ReadUntil(Clock::now() + timeout, [] { return false; });
}

}  // namespace wintest
