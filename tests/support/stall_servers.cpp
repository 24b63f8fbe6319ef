/*
 * Starts three stalling servers that share one stop flag: a bare listener, and two TLS
 * LoopbackServers whose handlers loop until the flag is set. Start opens them in order and gives
 * up at the first failure. Stop sets the flag before stopping the TLS servers, so that their
 * handlers can return.
 */
#include "tests/support/stall_servers.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kovarra::testing {
namespace {

using namespace std::chrono_literals;

// Bound and listening, with room in the backlog, but never accepting.
int ListenWithoutAccepting(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The zeroed address leaves port 0, so the kernel picks a free one. Connections queue in the
  // backlog of 64 with no accept.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

StallServers::StallServers()
    : stopping_(std::make_shared<std::atomic<bool>>(false)),
      silent_(TestTlsIdentity()),
      trickle_(TestTlsIdentity()) {
  // Each handler holds its own copy of the shared pointer, so the flag lives as long as they do.
  auto stopping = stopping_;
  silent_.server().Get(".*", [stopping](const httplib::Request&, httplib::Response&) {
    while (!*stopping) std::this_thread::sleep_for(20ms);
  });
  trickle_.server().Get(".*", [stopping](const httplib::Request&, httplib::Response& r) {
    r.set_chunked_content_provider("text/html; charset=utf-8",
                                   [stopping](std::size_t, httplib::DataSink& sink) {
                                     // Each call waits 100 × 20 ms = 2 s, checking the flag at
                                     // every step, then writes one byte. Returning false ends the
                                     // response.
                                     for (int i = 0; i < 100 && !*stopping; ++i) {
                                       std::this_thread::sleep_for(20ms);
                                     }
                                     return !*stopping && sink.write("x", 1);
                                   });
  });
}

StallServers::~StallServers() {
  Stop();
}

bool StallServers::Start() {
  listenFd_ = ListenWithoutAccepting(neverAcceptsPort_);
  return listenFd_ >= 0 && silent_.Start() && trickle_.Start();
}

void StallServers::Stop() {
  *stopping_ = true;
  silent_.Stop();
  trickle_.Stop();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

}  // namespace kovarra::testing
