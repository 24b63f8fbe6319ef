#pragma once

// The match browser over the league service that the build names, owning its fetcher: what the
// kovarra program runs behind its window.

#include "ui/qt/query_wait.hpp"
#include "ui/service_browser.hpp"

namespace kovarra::qt {

using ServiceBrowser = ServiceBrowserOver<WaitingFetcher>;

}  // namespace kovarra::qt
