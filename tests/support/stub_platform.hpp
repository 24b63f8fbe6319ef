#pragma once

// The part of an HTTP platform that the tests' stand-ins share: fixed handles, no header to read,
// every handle closed. A stand-in says what its send and its reads do.

#include "web/http_platform.hpp"

namespace kovarra::testing {

class StubPlatform : public web::HttpPlatform {
 public:
  web::InternetHandle InternetOpen(const Text&, int, const std::optional<Text>&,
                                   const std::optional<Text>&, std::uint32_t) override {
    return 1;
  }
  web::InternetHandle InternetConnect(web::InternetHandle, const Text&, int, int,
                                      std::uint32_t) override {
    return 2;
  }
  web::InternetHandle HttpOpenRequest(web::InternetHandle, const Text&, const Text&, const Text&,
                                      std::uint32_t) override {
    return 3;
  }
  bool HttpQueryInfo(web::InternetHandle, int, char*, std::uint32_t&) override { return false; }
  bool InternetCloseHandle(web::InternetHandle) override { return true; }
};

}  // namespace kovarra::testing
