#pragma once

// The fake league service gone bad, for the long window tests: HTTPS on 127.0.0.1, one request a
// connection, each answered in one of the ways a real service fails (or, now and then, well),
// drawn in the order the requests arrive from a generator seeded by the caller, so a run's fates
// can be replayed from its seed. A fixed fate instead answers every request that one way.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace kovarra::testing {

// Every fate, by the name the service logs it with:
//   page        the team's page, as the fake league answers it
//   no-match    a page with no match in it (not the no-data answer, after which the program
//               ends)
//   500         an internal server error with a short body
//   silent      no answer at all, then the connection closed (after 1-6 s; 5 s as a fixed fate)
//   past-bound  no answer for 23 s, past the window's bound, then the connection closed
//   trickle     a header promising the page, then a byte a second for 2-7 s (6 s as a fixed fate),
//   then closed cut         a header promising the page, half the page, then closed reset       a
//   TCP reset right after the request huge        a 17 MB answer
bool IsChaosFate(std::string_view name);

class ChaosService {
 public:
  // Called with one line for each request as it comes ("N GET query -> fate") and as it ends
  // ("N END"), one call at a time.
  using Log = std::function<void(const std::string&)>;

  // fate: one of the names above, or empty for a fate drawn for each request from seed.
  ChaosService(unsigned seed, std::string fate, Log log);
  ~ChaosService();
  ChaosService(const ChaosService&) = delete;
  ChaosService& operator=(const ChaosService&) = delete;

  // Listens on 127.0.0.1 (port 0: any free one) with the given PEM certificate and key.
  bool Start(const std::string& certPath, const std::string& keyPath, int port);
  // Ends the waits of the requests under way and stops taking new ones.
  void Stop();
  int Port() const { return port_; }

 private:
  struct Tls;
  void AcceptLoop();
  void Serve(int fd);
  // Sleeps, a little at a time; false when the service stops meanwhile.
  bool Wait(std::chrono::milliseconds duration) const;

  const std::string fixedFate_;
  Log log_;
  std::unique_ptr<Tls> tls_;
  std::mutex mutex_;  // the generator, the count and the log
  std::mt19937 random_;
  int requests_ = 0;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> serving_{0};
  std::thread acceptThread_;
};

}  // namespace kovarra::testing
