#pragma once

// The Qt window's side of a query's wait (WaitingFetcher, ui/waiting_fetcher.hpp).

#include "ui/waiting_fetcher.hpp"

namespace kovarra::qt {

// True while a WaitingFetcher waits.
bool QueryWaiting();

}  // namespace kovarra::qt
