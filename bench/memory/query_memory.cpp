// kovarra_query_memory ORIGIN CA [QUERIES] [bare]: asks ORIGIN's match-list service QUERIES times
// (600 when left out; the seventeen teams in turn, pages 1 to 3, 20 a page) and prints the
// resident memory after the 50th query and after the last, in KB. By default each query takes
// the program's own way (a fetch on a thread of its own, given up at the window's bound, over
// WebRequest and the system's platform); "bare" calls the system's HTTP library directly, where
// the build has such a loop (WinInet), to tell the library's own growth from the program's.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "matches/browser.hpp"
#include "matches/match_list.hpp"
#include "matches/service.hpp"

namespace kovarra {

// Resident memory of this process in KB.
long ResidentKb();
// One GET of the address through the system's HTTP library alone; false when this build has none.
bool BareFetch(const std::string& address, std::string& body);

}  // namespace kovarra

int main(int argc, char** argv) {
  using namespace kovarra;
  if (argc < 3) {
    std::fprintf(stderr, "usage: kovarra_query_memory ORIGIN CA [QUERIES] [bare]\n");
    return 2;
  }
  ServiceDescription service;
  service.dataOrigin = Text(argv[1]);
  service.http.extraCaFile = argv[2];
  const int queries = argc > 3 ? std::atoi(argv[3]) : 600;
  const bool bare = argc > 4 && std::string(argv[4]) == "bare";
  const auto platform = ServicePlatform(service);
  // The window's bound on each wait.
  const auto bound = std::chrono::milliseconds(service.http.totalTimeoutMs) + kGiveUpGrace;
  const auto& teams = TeamCatalogue();
  long at50 = 0;
  int failed = 0;
  for (int i = 1; i <= queries; ++i) {
    const Text url = ComposeMatchListUrl(service.dataOrigin, teams[i % teams.size()].teamId,
                                         Text(std::to_string(1 + i % 3)), Text("20"));
    std::size_t size = 0;
    if (bare) {
      std::string body;
      if (!BareFetch(url.str(), body)) {
        std::fprintf(stderr, "kovarra_query_memory: no bare loop in this build\n");
        return 2;
      }
      size = body.size();
    } else {
      std::promise<void> in;
      auto call = FetchCall::Start(url, platform, [&in] { in.set_value(); });
      in.get_future().wait_for(bound);
      size = call->Finish().size();
    }
    if (size == 0) ++failed;
    if (i == 50) at50 = ResidentKb();
  }
  const long atEnd = ResidentKb();
  std::printf(
      "%s: %d queries (%d failed), resident %ld KB after the 50th, %ld KB after the last, "
      "growth %ld KB\n",
      bare ? "bare" : "program", queries, failed, at50, atEnd, atEnd - at50);
  return failed == 0 ? 0 : 1;
}
