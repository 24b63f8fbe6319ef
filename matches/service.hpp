#pragma once

// Where the match browser's requests go and how they travel: the program fills the description
// from its build constants, tests point it at a service of their own. Each request runs as a
// FetchCall, on a thread of its own, so that the window can wait for it and give it up.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "core/text.hpp"
#include "web/cancellable_platform.hpp"
#include "web/http_platform.hpp"

namespace kovarra {

struct ServiceDescription {
  // Scheme and host (with a port when needed) that answer the match-list request, e.g.
  // "https://127.0.0.1:8443": the addresses are composed with it.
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

// The platform that the service's requests share (its connections and TLS sessions): the one
// the description names, else the system's with its options, answers capped as above.
std::shared_ptr<web::HttpPlatform> ServicePlatform(const ServiceDescription& service);

// How much longer than the whole transfer's bound a window waits, so that a platform that keeps
// that bound itself fails the fetch on its own first.
inline constexpr std::chrono::milliseconds kGiveUpGrace{1000};

// One GET of a match-list address under way (WebRequest, every other argument left out), on a
// thread of its own, which the window waiting for it may give up whatever the platform does.
class FetchCall {
 public:
  // `answered` runs on the fetch's thread once the answer is in, unless Finish came first. When
  // no thread can be had, the GET runs here and now.
  static std::shared_ptr<FetchCall> Start(const Text& url,
                                          std::shared_ptr<web::HttpPlatform> platform,
                                          std::function<void()> answered);

  // The answer when it is in. Otherwise the fetch is given up: the handles it holds are closed
  // and it is left to end on its own, its answer dropped, and the result is empty, as for a
  // failed fetch. Once this has returned, `answered` never runs.
  Text Finish();

  // For Start alone (through make_shared).
  FetchCall(const Text& url, std::shared_ptr<web::HttpPlatform> platform,
            std::function<void()> answered);

 private:
  void Run();

  const Text url_;
  // The request's own view of the shared platform, which Finish may cancel from the window's
  // thread.
  web::CancellablePlatform platform_;
  const std::function<void()> answered_;
  std::mutex mutex_;
  bool in_ = false;        // the answer is in
  bool finished_ = false;  // the window has stopped waiting
  Text answer_;
};

}  // namespace kovarra
