/*
 * Runs two kinds of test server on 127.0.0.1. LoopbackServer runs an httplib server on a
 * background thread. ScriptedServer accepts raw TCP connections and hands each one, as a
 * RawConnection, to the script on a worker thread of its own. Every blocking read polls in short
 * steps and checks the owner's stopping_ flag, which is how Stop ends scripts that are still
 * waiting. Requests read by any worker go into one list under a mutex. Url is only meaningful
 * after Start, since the port is known once bound.
 */
#include "tests/support/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace kovarra::testing {
namespace {

// Poll interval: the longest the accept loop or a reader goes before it sees stopping_.
constexpr int kPollMs = 20;

std::string BaseUrl(bool tls, int port) {
  return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
}

// "/a" and "a" both give ".../a", and "" gives ".../".
std::string WithPath(std::string base, std::string_view path) {
  if (path.empty() || path.front() != '/') base += '/';
  base.append(path);
  return base;
}

// Content-Length of a header block, 0 when absent or unreadable.
std::size_t ContentLength(std::string_view head) {
  // Works on a lower-cased copy, so the header name matches in any case. The match needs the CRLF
  // before it, so the request line is never taken for a header.
  std::string lower(head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  // 17 is the length of the searched text. strtoul skips the space after the colon, stops at the
  // CR, and gives 0 for non-digits.
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

// --- LoopbackServer ---

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const TlsIdentity& identity)
    : server_(std::make_unique<httplib::SSLServer>(identity.serverCertPath.c_str(),
                                                   identity.serverKeyPath.c_str())),
      tls_(true) {}

LoopbackServer::~LoopbackServer() {
  Stop();
}

bool LoopbackServer::Start() {
  // Refuses a second Start, and a TLS server whose certificate or key did not load.
  if (thread_.joinable() || !server_->is_valid()) return false;
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  // Reset before the thread starts, so Stop knows the loop has yet to end.
  finished_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    finished_ = true;
  });
  // listen_after_bind runs on the thread, so wait up to 5 s for it to report running.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void LoopbackServer::Stop() {
  if (!thread_.joinable()) return;
  // A stop() that comes before the loop runs is lost: repeat it until the loop has ended.
  while (!finished_.load()) {
    server_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return WithPath(BaseUrl(tls_, port_), path);
}

// --- RawConnection ---

RawConnection::~RawConnection() {
  Close();
}

bool RawConnection::ReadMore() {
  // Returns true after one read of at least one byte. Returns false on a poll or recv error, a
  // peer close (recv of 0), a closed socket or a stopping server.
  while (fd_ >= 0 && !owner_.stopping_.load()) {
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, kPollMs);
    if (n < 0) return false;
    if (n == 0) continue;
    char chunk[65536];
    ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  return false;
}

std::string RawConnection::ReadRequest() {
  std::size_t end;
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (!ReadMore()) return {};
  }
  // The slice keeps the last header line's CRLF for the search. Example: "GET /
  // HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello" has end 33, so total is 33 + 4 + 5 = 42.
  std::size_t total = end + 4 + ContentLength(std::string_view(buffer_).substr(0, end + 2));
  while (buffer_.size() < total) {
    if (!ReadMore()) return {};
  }
  std::string request = buffer_.substr(0, total);
  // Bytes beyond this request stay buffered for the next call.
  buffer_.erase(0, total);
  owner_.Record(request);
  return request;
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty() && fd_ >= 0) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error rather than raise SIGPIPE.
    // Partial sends resume where they stopped.
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return bytes.empty();
}

void RawConnection::HoldOpen() {
  // What arrives is kept in buffer_, so pending() shows it afterwards.
  while (ReadMore()) {
  }
}

void RawConnection::Reset() {
  if (fd_ < 0) return;
  // Linger on with a zero timeout makes close drop queued data and send RST instead of FIN.
  linger l{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(fd_);
  fd_ = -1;
}

void RawConnection::Close() {
  if (fd_ < 0) return;
  // Closing with unread input would send a reset that can destroy the answer in flight, so
  // finish sending and let the peer close first (briefly).
  ::shutdown(fd_, SHUT_WR);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < deadline && ReadMore()) buffer_.clear();
  ::close(fd_);
  fd_ = -1;
}

// --- ScriptedServer ---

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {}

ScriptedServer::~ScriptedServer() {
  Stop();
}

int ListenOnLoopback(int port, int& boundPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 lets the kernel choose; getsockname reads back the port actually bound.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  boundPort = ntohs(addr.sin_port);
  return fd;
}

bool ScriptedServer::Start() {
  if (listenFd_ >= 0) return false;
  listenFd_ = ListenOnLoopback(0, port_);
  if (listenFd_ < 0) return false;
  // Cleared before the accept thread starts, so a stopped server can be started again.
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void ScriptedServer::AcceptLoop() {
  while (!stopping_.load()) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted on accept, before the script runs.
    ++connections_;
    workers_.emplace_back([this, fd] {
      // The connection lives on the worker's stack, so its destructor closes the socket when the
      // script returns.
      RawConnection connection(fd, *this);
      script_(connection);
    });
  }
}

void ScriptedServer::Stop() {
  if (listenFd_ < 0) return;
  // Makes the accept loop and every ReadMore return within about one poll interval.
  stopping_ = true;
  // The accept thread is joined first, so workers_ stops growing before it is walked.
  if (acceptThread_.joinable()) acceptThread_.join();
  for (auto& t : workers_) t.join();
  workers_.clear();
  ::close(listenFd_);
  listenFd_ = -1;
}

std::string ScriptedServer::Url(std::string_view path) const {
  return WithPath(BaseUrl(false, port_), path);
}

std::vector<std::string> ScriptedServer::Requests() const {
  std::lock_guard<std::mutex> lock(requestsMutex_);
  // Returns a copy, so callers can inspect it while workers keep recording.
  return requests_;
}

void ScriptedServer::Record(std::string request) {
  std::lock_guard<std::mutex> lock(requestsMutex_);
  requests_.push_back(std::move(request));
}

}  // namespace kovarra::testing
