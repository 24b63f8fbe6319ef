#pragma once

// A query as the Qt window lives it. While the answer is awaited, the window behaves as if its
// thread were blocked: it takes no input and runs none of its handlers, and the logo strip stands
// still. Unlike a blocked thread, it keeps painting when the desktop moves, uncovers or resizes
// it, so the desktop never marks it as not responding.

#include <memory>

#include "matches/browser.hpp"
#include "matches/service.hpp"

namespace kovarra::qt {

// Each fetch runs on a thread of its own (FetchCall) while the GUI thread paints with the wait
// cursor up; input to widgets is dropped, except that Esc still asks its window to close; the
// controls' timers skip their ticks. The wait ends at the service's whole-transfer bound and a
// short grace whatever the platform does: the fetch is then given up, and the answer is empty,
// as for a failed fetch. Fetch returns before the browser shows any message, so the cursor is
// back by then, on every way out.
class WaitingFetcher : public MatchFetcher {
 public:
  explicit WaitingFetcher(const ServiceDescription& service);
  Text Fetch(const Text& url) override;

 private:
  web::HttpOptions http_;
  std::shared_ptr<web::HttpPlatform> platform_;
};

// True while a WaitingFetcher waits.
bool QueryWaiting();

}  // namespace kovarra::qt
