#pragma once

// The services that never finish an answer, as both shells' tests of the window's bounded wait
// run them: from the press of a logo, the failure message must come within the case's total
// bound and a short grace, and the window must then close with exit code 0 on Esc.

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include "tests/support/stub_platform.hpp"

namespace kovarra::testing {

struct StallCase {
  const char* name;
  // "never-accepts", "silent" or "trickle": the server of StallServers (tests/loopback_peer
  // under wine); "lookup": a name whose look-up never answers (tests/isolated_lookup.sh makes
  // such a resolver; elsewhere the case is left out); "hanging": a platform whose send never
  // returns, whatever is closed under it.
  const char* service;
  long connectMs;
  long stallMs;
  long totalMs;
};

inline constexpr StallCase kStallCases[] = {
    {"a listener that never accepts", "never-accepts", 1000, 1000, 3000},
    {"TLS done, then no answer", "silent", 1000, 1000, 3000},
    {"a byte every 2 s for ever", "trickle", 1000, 3000, 4000},
    {"a name whose look-up never answers", "lookup", 1000, 1000, 3000},
    {"a platform whose send never returns", "hanging", 1000, 1000, 3000},
    {"a byte every 2 s for ever, at the real bounds", "trickle", 10000, 10000, 20000},
};

// The name that lookup cases ask for.
inline constexpr const char* kUnanswered = "https://kovarra-lookup.test";

// Whether look-ups here go to tests/isolated_lookup.sh's silent resolver, going by the resolver's
// settings at path (/etc/resolv.conf, as the system at hand names it).
inline bool LookupsNeverAnswer(const char* path) {
  std::ifstream conf(path);
  std::string line;
  while (std::getline(conf, line)) {
    if (line.rfind("nameserver", 0) == 0) return line.find("127.0.0.1") != std::string::npos;
  }
  return false;
}

// The failure message's latest time after the press: the bound, and a little for the message.
inline std::chrono::milliseconds LatestFailure(const StallCase& c) {
  return std::chrono::milliseconds(c.totalMs + 2000);
}

// A platform whose send never returns until the test lets it go, whatever is closed under it.
class HangingPlatform final : public StubPlatform {
 public:
  ~HangingPlatform() override { Release(); }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }
  bool HttpSendRequest(web::InternetHandle, const Text&, const Bytes*) override {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return released_; });
    return false;
  }
  bool InternetReadFile(web::InternetHandle, unsigned char*, std::uint32_t,
                        std::uint32_t& bytesRead) override {
    bytesRead = 0;
    return false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
};

}  // namespace kovarra::testing
