#pragma once

// A platform that answers every request with one body, once its send has run a hook on the
// fetch's thread: for the tests of a window's wait that need no server.

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "tests/support/stub_platform.hpp"

namespace kovarra::testing {

class AnsweringPlatform final : public StubPlatform {
 public:
  AnsweringPlatform(std::string body, std::function<void()> whileSending)
      : body_(std::move(body)), whileSending_(std::move(whileSending)) {}

  web::InternetHandle HttpOpenRequest(web::InternetHandle connection, const Text& verb,
                                      const Text& path, const Text& version,
                                      std::uint32_t flags) override {
    read_ = 0;
    return StubPlatform::HttpOpenRequest(connection, verb, path, version, flags);
  }
  bool HttpSendRequest(web::InternetHandle, const Text&, const Bytes*) override {
    if (whileSending_) whileSending_();
    return true;
  }
  bool InternetReadFile(web::InternetHandle, unsigned char* buffer, std::uint32_t toRead,
                        std::uint32_t& bytesRead) override {
    bytesRead = static_cast<std::uint32_t>(std::min<std::size_t>(toRead, body_.size() - read_));
    std::memcpy(buffer, body_.data() + read_, bytesRead);
    read_ += bytesRead;
    return true;
  }

 private:
  const std::string body_;
  const std::function<void()> whileSending_;
  std::size_t read_ = 0;
};

}  // namespace kovarra::testing
