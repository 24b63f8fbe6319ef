#pragma once

// A query as the Win32 window lives it: the request runs on a thread of its own (FetchCall) while
// this thread keeps the window painted and drops the user's input, so the window stays drawn but
// takes nothing until the answer is in; no timer tick runs meanwhile. A close request (Esc,
// Alt+F4, the close box) is passed on to the window, which carries it out once the query is over.
// The wait ends at the service's whole-transfer bound and a short grace whatever the platform
// does: the fetch is then given up, as a failed one.

#include <memory>

#include "matches/browser.hpp"
#include "matches/service.hpp"

namespace kovarra::win32 {

class WaitingFetcher : public MatchFetcher {
 public:
  explicit WaitingFetcher(const ServiceDescription& service);
  Text Fetch(const Text& url) override;

 private:
  web::HttpOptions http_;
  std::shared_ptr<web::HttpPlatform> platform_;
};

}  // namespace kovarra::win32
