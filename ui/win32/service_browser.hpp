#pragma once

// The match browser over the league service that the build names, owning its fetcher: what
// kovarra.exe runs behind its window.

#include "ui/service_browser.hpp"
#include "ui/win32/query_wait.hpp"

namespace kovarra::win32 {

using ServiceBrowser = ServiceBrowserOver<WaitingFetcher>;

}  // namespace kovarra::win32
