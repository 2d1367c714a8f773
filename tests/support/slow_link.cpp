// One thread polls every socket and the due times of the bytes held; all sockets are
// non-blocking, so that a full buffer on one side never stalls the other.
#include "support/slow_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace wintest {
namespace {

using Clock = std::chrono::steady_clock;

// X display N is reached over TCP at port 6000 + N, so display 50 means port 6050.
constexpr int kXPort = 6000;
constexpr std::uint8_t kPutImage = 72;

// Bytes held until they are due, then written as the socket takes them.
struct Direction {
  // What one read took in, with the time it may leave. Every entry waits the same delay, so
  // entries fall due in the order they were queued.
  struct Held {
    Clock::time_point due;
    std::string bytes;
  };
  // Ordered by due time, which lets MoveDue and the timeout in Run look at the front alone.
  std::deque<Held> held;
  std::string out;  // due, not yet taken by the socket
  // Set once the side feeding this direction has ended or failed. Bytes already in held and out
  // still go on to the other side.
  bool closed = false;

  void MoveDue(Clock::time_point now) {
    while (!held.empty() && held.front().due <= now) {
      out += held.front().bytes;
      held.pop_front();
    }
  }
};

// Follows the client's requests until the first PutImage.
class RequestReader {
 public:
  // True once a PutImage has been seen.
  bool Feed(std::string_view bytes) {
    // A read may end in the middle of a header or a body, so header_ and skip_ carry the position
    // from one call to the next.
    for (const char c : bytes) {
      if (pictured_) return true;
      if (skip_ > 0) {
        --skip_;
        continue;
      }
      header_ += c;
      Parse();
    }
    return pictured_;
  }

 private:
  // Reads in the client's own byte order: the bytes 06 00 give 6 least significant first, and 1536
  // most significant first.
  std::uint32_t Number(std::size_t at, std::size_t width) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const auto byte = static_cast<std::uint8_t>(header_[at + (msbFirst_ ? i : width - 1 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }

  // X pads variable data to four bytes: 18 becomes 20, while 16 stays 16.
  static std::size_t Padded(std::size_t n) { return (n + 3) / 4 * 4; }

  // Called after each byte added to header_, it returns until the fixed part is complete: 12 bytes
  // for the setup, 4 for a request, 8 with the long length.
  void Parse() {
    if (!setUp_) {
      if (header_.size() < 12) return;
      // Must be set before the first Number, which depends on it. A client that sends its most
      // significant byte first opens with 'B'.
      msbFirst_ = header_[0] == 'B';
      skip_ = Padded(Number(6, 2)) + Padded(Number(8, 2));  // the authorization's name and data
      setUp_ = true;
      header_.clear();
      return;
    }
    if (header_.size() < 4) return;
    std::size_t words = Number(2, 2);
    if (words == 0) {  // BIG-REQUESTS: the length follows in 32 bits
      if (header_.size() < 8) return;
      words = Number(4, 4);
    }
    pictured_ = static_cast<std::uint8_t>(header_[0]) == kPutImage;
    // The length counts the header too: 6 words are 24 bytes, of which 4 are read, leaving 20 to
    // skip. A length no larger than the header gives 0, since the unsigned subtraction would wrap.
    skip_ = words * 4 > header_.size() ? words * 4 - header_.size() : 0;
    header_.clear();
  }

  bool setUp_ = false, msbFirst_ = false, pictured_ = false;
  std::string header_;
  std::size_t skip_ = 0;
};

struct Connection {
  // Both become -1 when the connection ends. The entry itself stays, so that its index keeps
  // matching counts.
  int client = -1, server = -1;
  Direction toServer, toClient;
  RequestReader requests;
  // When the proxy last read from the client, not when those bytes went on to the server.
  Clock::time_point lastSent{};
  // Set by each read from the client and cleared when a wait is counted, so several replies to one
  // request count once.
  bool sentSinceWait = false;
  int roundTrips = 0;
  bool pictured = false;
};

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// The thread works on this alone while it runs; the constructor fills it before the start and the
// destructor returns to it after the join. The exception is counts, which callers read meanwhile
// under countsLock.
struct SlowLink::State {
  int listener = -1, stop = -1, serverPort = 0;
  std::chrono::milliseconds delay{};
  std::vector<std::unique_ptr<Connection>> connections;
  mutable std::mutex countsLock;
  std::vector<int> counts;
  std::thread thread;

  void Run();
  void Accept();
  // Reads what `from` has; false when it has closed.
  bool Read(int from, Direction& to, Connection& c, bool fromClient, Clock::time_point now);
  void Write(int fd, Direction& d, Connection& c, bool toClient, Clock::time_point now);
  void Publish(std::size_t index, const Connection& c) {
    const std::lock_guard lock(countsLock);
    counts[index] = c.pictured ? c.roundTrips : -1;
  }
};

SlowLink::SlowLink(int serverPort, std::chrono::milliseconds delay) : state_(std::make_unique<State>()) {
  state_->serverPort = serverPort;
  state_->delay = delay;
  state_->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (state_->listener < 0) throw std::runtime_error("no socket for the slow link");
  // Tries ports 6050 to 6199. A port in use makes bind fail and the next is tried; display_
  // reaches 200 only when none could be bound.
  for (display_ = 50; display_ < 200; ++display_) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(kXPort + display_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(state_->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
  }
  if (display_ == 200 || listen(state_->listener, 8) != 0) {
    close(state_->listener);
    throw std::runtime_error("the slow link found no port to listen on");
  }
  // A client may vanish between poll and accept4, and a blocking accept would then stall every
  // connection.
  NonBlocking(state_->listener);
  state_->stop = eventfd(0, EFD_CLOEXEC);
  state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

SlowLink::~SlowLink() {
  // Makes the eventfd readable, which wakes a poll that may have no timeout. The join must come
  // before the closes, because the thread still uses these sockets.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(state_->stop, &one, sizeof one);
  state_->thread.join();
  for (const auto& c : state_->connections) {
    if (c->client >= 0) close(c->client);
    if (c->server >= 0) close(c->server);
  }
  close(state_->listener);
  close(state_->stop);
}

std::vector<int> SlowLink::RoundTripsBeforePicture() const {
  const std::lock_guard lock(state_->countsLock);
  return state_->counts;
}

void SlowLink::State::Accept() {
  const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return;
  // Connected while still blocking, so that success or failure is known here. A client whose
  // server cannot be reached is closed and gets no entry in counts.
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(serverPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(client);
    if (server >= 0) close(server);
    return;
  }
  NonBlocking(server);
  const int on = 1;  // the delay is ours alone, not Nagle's
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  auto c = std::make_unique<Connection>();
  c->client = client;
  c->server = server;
  connections.push_back(std::move(c));
  const std::lock_guard lock(countsLock);
  counts.push_back(-1);
}

bool SlowLink::State::Read(int from, Direction& to, Connection& c, bool fromClient, Clock::time_point now) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return false;
    // EAGAIN means the socket is drained. After EINTR the side also counts as open, and the next
    // poll reports whatever is left. Other errors count as a close.
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    const std::string_view bytes(buffer, static_cast<std::size_t>(got));
    to.held.push_back({now + delay, std::string(bytes)});
    if (fromClient) {
      c.lastSent = now;
      c.sentSinceWait = true;
      if (!c.pictured && c.requests.Feed(bytes)) c.pictured = true;
    }
  }
}

void SlowLink::State::Write(int fd, Direction& d, Connection& c, bool toClient, Clock::time_point now) {
  if (d.out.empty()) return;
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the test program. What the socket does not take stays in out.
  const ssize_t written = send(fd, d.out.data(), d.out.size(), MSG_NOSIGNAL);
  if (written <= 0) return;
  d.out.erase(0, static_cast<std::size_t>(written));
  // The server's bytes reach a client that has been waiting for them.
  if (toClient && c.sentSinceWait && !c.pictured && now - c.lastSent >= delay) {
    // With a delay of 50 ms, a request read at 0 and answered at once has its reply delivered at
    // about 100, and 100 >= 50 counts. Had the client sent again at 80, only 20 ms would have
    // passed and nothing would count.
    ++c.roundTrips;
    c.sentSinceWait = false;
  }
}

void SlowLink::State::Run() {
  for (;;) {
    const auto now = Clock::now();
    std::vector<pollfd> fds = {{stop, POLLIN, 0}, {listener, POLLIN, 0}};
    Clock::time_point next = Clock::time_point::max();
    for (const auto& c : connections) {
      c->toServer.MoveDue(now);
      c->toClient.MoveDue(now);
      for (const Direction* d : {&c->toServer, &c->toClient})
        if (!d->held.empty()) next = std::min(next, d->held.front().due);
      // A side that has closed is read no more; a closed connection's are -1, which poll skips.
      const short clientEvents =
          static_cast<short>((c->toServer.closed ? 0 : POLLIN) | (c->toClient.out.empty() ? 0 : POLLOUT));
      const short serverEvents =
          static_cast<short>((c->toClient.closed ? 0 : POLLIN) | (c->toServer.out.empty() ? 0 : POLLOUT));
      fds.push_back({c->client, clientEvents, 0});
      fds.push_back({c->server, serverEvents, 0});
    }
    // With nothing held, poll waits for events alone. Otherwise the wait is rounded up, 2.3 ms to
    // 3, since waking early would find nothing due and spin; it is kept at 0 or more because a
    // negative timeout means forever.
    int timeout = -1;
    if (next != Clock::time_point::max())
      timeout = static_cast<int>(
          std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    // Taken afresh, as poll may have slept long since now was read; due times and waits are
    // measured from this moment.
    const auto woken = Clock::now();
    if (fds[1].revents != 0) Accept();
    // Connection i has its client at 2 + 2i and its server right after, so connection 1 is at 4
    // and 5. One that Accept has just added has no entry in fds yet and waits for the next round.
    for (std::size_t i = 0; i < connections.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
      Connection& c = *connections[i];
      const pollfd& client = fds[2 + 2 * i];
      const pollfd& server = fds[2 + 2 * i + 1];
      if (c.client < 0) continue;
      if (!c.toServer.closed && (client.revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
          !Read(c.client, c.toServer, c, true, woken))
        c.toServer.closed = true;
      if (!c.toClient.closed && (server.revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
          !Read(c.server, c.toClient, c, false, woken))
        c.toClient.closed = true;
      c.toServer.MoveDue(woken);
      c.toClient.MoveDue(woken);
      Write(c.server, c.toServer, c, false, woken);
      Write(c.client, c.toClient, c, true, woken);
      // Done before the connection may be closed below, so its final count remains readable
      // afterwards.
      Publish(i, c);
      // A side that closed ends the connection once what it sent before has gone through.
      const auto through = [](const Direction& d) { return d.closed && d.held.empty() && d.out.empty(); };
      if (through(c.toServer) || through(c.toClient)) {
        close(c.client);
        close(c.server);
        c.client = c.server = -1;
      }
    }
  }
}

}  // namespace wintest
