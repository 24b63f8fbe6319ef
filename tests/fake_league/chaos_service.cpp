/*
 * Runs a loopback TLS server that answers each GET with a "fate": a real page, an empty result, a
 * 500, silence, a slow trickle, a cut body, a reset or an oversized body. The fate is either fixed
 * at construction or drawn by weight from a seeded engine. Start loads the certificate and key,
 * listens, and runs an accept thread that hands each connection to a detached Serve thread.
 * serving_ counts those threads so Stop can wait for them. The request counter, the random engine
 * and the log are shared under mutex_.
 */
#include "tests/fake_league/chaos_service.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

#include "tests/fake_league/fake_league.hpp"
#include "tests/support/loopback_server.hpp"

namespace kovarra::testing {

namespace {

using namespace std::chrono_literals;

// A fate name and its relative weight; the weights sum to 17, so "page" is drawn 3 times in 17.
struct Weighted {
  const char* fate;
  int weight;
};

// Mostly failures, quick ones the most, so that a minute of presses sees many queries.
constexpr std::array<Weighted, 9> kFates = {{{"page", 3},
                                             {"no-match", 2},
                                             {"500", 2},
                                             {"silent", 2},
                                             {"past-bound", 1},
                                             {"trickle", 2},
                                             {"cut", 2},
                                             {"reset", 2},
                                             {"huge", 1}}};

// 17 << 20 is 17,825,792 bytes.
constexpr std::size_t kHugeSize = 17u << 20;

// Connection: close and an exact Content-Length let the client tell a complete body from a cut
// one.
std::string Head(const char* status, std::size_t length) {
  return std::string("HTTP/1.1 ") + status +
         "\r\nContent-Type: application/x-javascript; charset=utf-8\r\nContent-Length: " +
         std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

}  // namespace

// Only the names listed in kFates count, so a caller can check a fixed fate before passing it in.
bool IsChaosFate(std::string_view name) {
  for (const Weighted& w : kFates) {
    if (name == w.fate) return true;
  }
  return false;
}

struct ChaosService::Tls {
  SSL_CTX* context = nullptr;
  ~Tls() { SSL_CTX_free(context); }
};

// An empty fate means a weighted random draw per request; the same seed repeats the same draws for
// the same order of requests.
ChaosService::ChaosService(unsigned seed, std::string fate, Log log)
    : fixedFate_(std::move(fate)),
      log_(std::move(log)),
      tls_(std::make_unique<Tls>()),
      random_(seed) {}

ChaosService::~ChaosService() {
  Stop();
}

bool ChaosService::Start(const std::string& certPath, const std::string& keyPath, int port) {
  tls_->context = SSL_CTX_new(TLS_server_method());
  if (!tls_->context || SSL_CTX_use_certificate_chain_file(tls_->context, certPath.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls_->context, keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
    return false;
  }
  listenFd_ = ListenOnLoopback(port, port_);
  if (listenFd_ < 0) return false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

// The accept thread is joined first so no new Serve threads start. Then Stop waits for serving_ to
// reach zero, because those threads use this object and its TLS context.
void ChaosService::Stop() {
  stopping_ = true;
  if (acceptThread_.joinable()) acceptThread_.join();
  // The requests under way notice within a poll or a sleep step.
  while (serving_ > 0) std::this_thread::sleep_for(10ms);
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

// Sleeps in 20 ms steps and returns false as soon as stopping_ is set, so long fates end early on
// Stop.
bool ChaosService::Wait(std::chrono::milliseconds duration) const {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!stopping_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  return !stopping_;
}

void ChaosService::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms poll time-out lets the loop see stopping_ without a pending connection.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // The counter is raised before the thread exists, so Stop cannot see zero while a Serve thread
    // is about to start.
    ++serving_;
    std::thread([this, fd] { Serve(fd); }).detach();
  }
}

void ChaosService::Serve(int fd) {
  // A client that stops mid-handshake or mid-request does not hold the thread for long.
  timeval patience{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  SSL* ssl = SSL_new(tls_->context);
  SSL_set_fd(ssl, fd);
  std::string request;
  if (SSL_accept(ssl) == 1) {
    char buffer[4096];
    // Reads only up to the blank line that ends the headers, at most about 64 KiB; any body is
    // ignored.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
  }
  const std::size_t lineEnd = request.find("\r\n");
  const std::size_t pathEnd = request.find(' ', 4);
  // A request that is not a GET, has no line end, or has no space on its first line (npos exceeds
  // lineEnd) is dropped without a reply.
  if (request.rfind("GET ", 0) != 0 || lineEnd == std::string::npos || pathEnd > lineEnd) {
    SSL_free(ssl);
    ::close(fd);
    --serving_;
    return;
  }
  // For "GET /x?a=1 HTTP/1.1", target is "/x?a=1" and query is "a=1".
  const std::string target = request.substr(4, pathEnd - 4);
  const std::size_t mark = target.find('?');
  const std::string query = mark == std::string::npos ? "" : target.substr(mark + 1);

  // A fixed fate keeps the 5 s pause; drawn fates get a pause from 1000 to 6000 ms.
  std::string fate = fixedFate_;
  int number = 0;
  std::chrono::milliseconds pause = 5s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    number = ++requests_;
    if (fate.empty()) {
      int total = 0;
      for (const Weighted& w : kFates) total += w.weight;
      // The walk subtracts weights in order. For example, pick 4 passes "page" (4 - 3 = 1), and 1
      // < 2 selects "no-match".
      int pick = std::uniform_int_distribution<int>(0, total - 1)(random_);
      for (const Weighted& w : kFates) {
        if (pick < w.weight) {
          fate = w.fate;
          break;
        }
        pick -= w.weight;
      }
      pause = std::chrono::milliseconds(std::uniform_int_distribution<int>(1000, 6000)(random_));
    }
    // Logging under the lock keeps lines from different threads whole and in request-number order.
    if (log_) log_(std::to_string(number) + " GET " + query + " -> " + fate);
  }

  // Writes in chunks of at most 1 MiB and loops on partial writes; a failed write returns false.
  const auto send = [ssl](std::string_view bytes) {
    while (!bytes.empty()) {
      const int n = SSL_write(ssl, bytes.data(),
                              static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 20)));
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };
  bool orderly = true;
  const std::string page = FakeLeagueAnswer(query);
  if (fate == "page") {
    send(Head("200 OK", page.size()) + page);
  } else if (fate == "no-match") {
    // The page's frame with no match in it: not the no-data answer, which ends the program.
    const std::string body =
        "var MatchList = {\"status\":\"0\",\"msg\":{\"total\":3,\"page\":1,"
        "\"pagesize\":5,\"result\":[],\"totalpage\":1}}";
    send(Head("200 OK", body.size()) + body);
  } else if (fate == "500") {
    const std::string body = "<html><body>Internal Server Error</body></html>";
    send(Head("500 Internal Server Error", body.size()) + body);
  } else if (fate == "silent") {
    Wait(pause);
  } else if (fate == "past-bound") {
    Wait(23s);
  } else if (fate == "trickle") {
    // A byte a second: each keeps a read's own time-out from running out.
    if (send(Head("200 OK", page.size()))) {
      // Sends pause/1000 + 1 bytes, so a 3500 ms pause sends 4 bytes over about 4 s and never
      // finishes the page.
      for (std::size_t i = 0; i < static_cast<std::size_t>(pause.count() / 1000 + 1); ++i) {
        if (!Wait(1s) || !send(std::string_view(page).substr(i, 1))) break;
      }
    }
  } else if (fate == "cut") {
    // Content-Length promises the whole page but only half is sent before the close.
    send(Head("200 OK", page.size()) + page.substr(0, page.size() / 2));
  } else if (fate == "reset") {
    // Skipping SSL_shutdown and setting a zero linger below makes close abort with a reset instead
    // of an orderly end.
    orderly = false;
  } else if (fate == "huge") {
    std::string body = "var MatchList = ";
    body.resize(kHugeSize, ' ');
    send(Head("200 OK", body.size()) + body);
  }
  if (orderly) {
    SSL_shutdown(ssl);
  } else {
    linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  SSL_free(ssl);
  ::close(fd);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (log_) log_(std::to_string(number) + " END");
  }
  // Decremented last, so Stop returns only after this socket is closed and the END line is logged.
  --serving_;
}

}  // namespace kovarra::testing
