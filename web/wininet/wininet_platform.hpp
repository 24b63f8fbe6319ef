#pragma once

// The HTTP platform over the system's Windows Internet functions (see http_platform.hpp).

#include <cstdint>

#include "web/http_platform.hpp"

namespace kovarra::web {

// A thin translation: the handles are the library's own, and the library follows redirects,
// keeps its connections and cookies (process-wide) and applies the connect, send and receive
// time-outs of the options. What it adds: arguments that would change the request's meaning on
// the wire (a line break in a single value, a hostile host name) are refused with a null handle,
// and the object name is escaped as the request line needs.
class WinInetPlatform final : public HttpPlatform {
 public:
  explicit WinInetPlatform(HttpOptions options = {});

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
  HttpOptions options_;
};

}  // namespace kovarra::web
