#pragma once

// One request's own view of a shared platform, which another thread may cancel: the handles the
// request still holds are closed then, newest first, and every later call of it fails. For a
// request that a waiting window gives up on: its thread finds its calls failing and ends on its
// own, and nothing it opened outlives it.

#include <memory>
#include <mutex>
#include <vector>

#include "web/http_platform.hpp"

namespace kovarra::web {

class CancellablePlatform final : public HttpPlatform {
 public:
  explicit CancellablePlatform(std::shared_ptr<HttpPlatform> inner) : inner_(std::move(inner)) {}
  ~CancellablePlatform() override { Cancel(); }
  CancellablePlatform(const CancellablePlatform&) = delete;
  CancellablePlatform& operator=(const CancellablePlatform&) = delete;

  // Safe from any thread, and more than once. A call waiting in the platform on one of the
  // handles gives up as the platform gives up on a handle closed under it.
  void Cancel();

  InternetHandle InternetOpen(const Text& userAgent, int accessType,
                              const std::optional<Text>& proxy,
                              const std::optional<Text>& proxyBypass, std::uint32_t flags) override;
  InternetHandle InternetConnect(InternetHandle internet, const Text& serverName, int port,
                                 int service, std::uint32_t flags) override;
  InternetHandle HttpOpenRequest(InternetHandle connection, const Text& verb,
                                 const Text& objectName, const Text& version,
                                 std::uint32_t flags) override;
  bool HttpSendRequest(InternetHandle request, const Text& headers, const Bytes* body) override;
  bool InternetReadFile(InternetHandle request, unsigned char* buffer, std::uint32_t toRead,
                        std::uint32_t& bytesRead) override;
  bool HttpQueryInfo(InternetHandle request, int infoLevel, char* buffer,
                     std::uint32_t& length) override;
  bool InternetCloseHandle(InternetHandle handle) override;

 private:
  // Keeps a handle the inner platform opened, or closes it at once when cancelled meanwhile.
  InternetHandle Keep(InternetHandle handle);
  bool Holds(InternetHandle handle);

  std::shared_ptr<HttpPlatform> inner_;
  std::mutex mutex_;
  std::vector<InternetHandle> open_;
  bool cancelled_ = false;
};

}  // namespace kovarra::web
