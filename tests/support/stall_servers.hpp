#pragma once

// Servers on 127.0.0.1 that never finish an answer, each in its own way, for the tests of the
// window's bounded wait: a listener that never accepts (the kernel completes the connection, the
// client's TLS hello gets no answer), a TLS server that never answers a request, and one that
// sends a byte every 2 s for ever. Every path gets the same treatment.

#include <atomic>
#include <memory>
#include <string>

#include "tests/support/loopback_server.hpp"

namespace kovarra::testing {

class StallServers {
 public:
  StallServers();
  ~StallServers();
  StallServers(const StallServers&) = delete;
  StallServers& operator=(const StallServers&) = delete;

  bool Start();
  // Ends the waits of the TLS servers' handlers, so that they can stop.
  void Stop();

  int neverAcceptsPort() const { return neverAcceptsPort_; }
  int silentPort() const { return silent_.port(); }
  int tricklePort() const { return trickle_.port(); }

 private:
  std::shared_ptr<std::atomic<bool>> stopping_;
  int listenFd_ = -1;
  int neverAcceptsPort_ = -1;
  LoopbackServer silent_;
  LoopbackServer trickle_;
};

}  // namespace kovarra::testing
