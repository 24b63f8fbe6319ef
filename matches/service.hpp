#pragma once

// Where the match browser's requests go and how they travel: the program fills this from its
// build constants, tests point it at a service of their own.

#include <chrono>
#include <memory>

#include "core/text.hpp"
#include "matches/browser.hpp"
#include "matches/fetch_call.hpp"
#include "web/http_platform.hpp"

namespace kovarra {

struct ServiceDescription {
  // Scheme and host (with a port when needed) that answer the match-list request, e.g.
  // "https://127.0.0.1:8443". Addresses composed for the built-in host are sent here instead.
  Text dataOrigin;
  web::HttpOptions http;  // trust store and time-outs
  // The platform the requests travel through; the system's when null.
  std::shared_ptr<web::HttpPlatform> platform;
};

// From KOVARRA_DATA_HOST and KOVARRA_EXTRA_CA.
ServiceDescription BuiltInService();

// An answer beyond this is a failed fetch: a page holds at most 20 matches, about 17 KB, so this
// is a thousand times the largest.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{16} << 20;

// Fetches with WebRequest (a GET, every other argument left out) over the system's platform:
// at once on the caller's thread (Fetch), or on a thread of its own that the window waits for
// (Start).
class ServiceFetcher : public MatchFetcher, public CallSource {
 public:
  explicit ServiceFetcher(const ServiceDescription& service);
  Text Fetch(const Text& url) override;
  std::shared_ptr<FetchCall> Start(const Text& url, std::function<void()> answered) override;
  // The whole transfer's bound, and a short grace for the platform to give up by itself.
  std::chrono::milliseconds Patience() const override;

 private:
  Text Address(const Text& url) const;

  Text builtInOrigin_;
  Text dataOrigin_;
  long totalTimeoutMs_;
  std::shared_ptr<web::HttpPlatform> platform_;
};

}  // namespace kovarra
