// A slow network link between X clients and an X server: a TCP proxy on 127.0.0.1
// that holds every byte for `delay` in each direction, and counts each connection's
// round trips before its first picture.
//
// A round trip, as counted here, is a wait of the client's: the client has sent
// bytes, then sent nothing more for at least `delay`, and then bytes from the server
// reach it. Each such wait counts once, however many replies and events end it; bytes
// that reach a client which is still sending, or has been quiet for less than
// `delay`, end no wait (they come from requests sent earlier, and the client was not
// waiting for them). A client that computes for longer than `delay` between two
// requests while events arrive would be counted as waiting: the program and the floor
// compute a frame in a few milliseconds.
//
// The count ends when the client sends its first PutImage request (core opcode 72),
// the picture in its window: over TCP a client cannot share memory with the server,
// so that is how a picture is sent. The client's byte stream is followed request by
// request for it (the connection setup, then each request's length, with BIG-REQUESTS'
// longer form).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace wintest {

class SlowLink {
 public:
  // Forwards to the X server listening on 127.0.0.1:`serverPort`; listens on the first
  // free port from 6000 + 50 up. Throws when it cannot listen.
  SlowLink(int serverPort, std::chrono::milliseconds delay);
  ~SlowLink();
  SlowLink(const SlowLink&) = delete;
  SlowLink& operator=(const SlowLink&) = delete;

  int DisplayNumber() const { return display_; }
  std::string EnvDisplay() const { return "DISPLAY=127.0.0.1:" + std::to_string(display_); }

  // For each connection so far, in the order they came: its round trips before its
  // first picture, or -1 while it has sent none.
  std::vector<int> RoundTripsBeforePicture() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  int display_ = 0;
};

}  // namespace wintest
