#pragma once

// A query as the window lives it, one class for both shells, each implementing it over its own
// message loop (ui/qt/query_wait.cpp, ui/win32/query_wait.cpp). While the answer is awaited the
// window behaves as if its thread were blocked: it takes no input and runs none of its handlers,
// and the logo strip stands still. Unlike a blocked thread, it keeps painting when the desktop
// moves, uncovers or resizes it, so the desktop never marks it as not responding.

#include <memory>

#include "matches/browser.hpp"
#include "matches/service.hpp"

namespace kovarra {

// Each fetch runs on a thread of its own (FetchCall) while the window's thread paints with the
// wait cursor up; the user's input is dropped, except that a close request (Esc, Alt+F4, the close
// box) is passed on to the window, which carries it out once the query is over; no timer ticks.
// The wait ends at the service's whole-transfer bound and a short grace whatever the platform
// does: the fetch is then given up, and the answer is empty, as for a failed fetch. Fetch returns
// before the browser shows any message, so the cursor is back by then, on every way out.
class WaitingFetcher : public MatchFetcher {
 public:
  explicit WaitingFetcher(const ServiceDescription& service);
  Text Fetch(const Text& url) override;

 private:
  web::HttpOptions http_;
  std::shared_ptr<web::HttpPlatform> platform_;
};

}  // namespace kovarra
