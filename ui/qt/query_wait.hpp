#pragma once

// While a query waits for its answer, the window behaves as if its thread were blocked: it takes
// no input and runs none of its handlers, and the logo strip stands still. Unlike a blocked
// thread, it keeps painting when the desktop moves, uncovers or resizes it, so the desktop never
// marks it as not responding.

#include "matches/fetch_call.hpp"

namespace kovarra {

// Starts the fetch of url and returns its answer once it is in. Meanwhile the GUI thread paints;
// input to widgets is dropped, except that Esc still asks its window to close; the controls'
// timers skip their ticks. The wait ends at the source's patience whatever the platform does:
// the fetch is then given up and the answer is empty, as for a failed fetch.
Text WaitForAnswer(CallSource& source, const Text& url);

// True while WaitForAnswer waits.
bool QueryWaiting();

}  // namespace kovarra
