#pragma once

// A fetch as the window lives it: the request runs on a thread of its own while this thread keeps
// the window painted and drops the user's input, so the window stays drawn but takes nothing
// until the answer is in; no timer tick runs meanwhile. A close request (Esc, Alt+F4, the close
// box) is passed on to the window, which carries it out once the query is over. The wait ends at
// the source's patience whatever the platform does: the fetch is then given up, as a failed one.

#include "matches/browser.hpp"
#include "matches/fetch_call.hpp"

namespace kovarra::win32 {

class BusyFetcher : public MatchFetcher {
 public:
  explicit BusyFetcher(CallSource& source) : source_(source) {}
  Text Fetch(const Text& url) override;

 private:
  CallSource& source_;
};

}  // namespace kovarra::win32
