// The fake league service on its own, to try the program offline:
//   fake_league_service [--port 8443] [--dir fake_league_certs] [--empty] [--keep-alive N]
//                       [--chaos SEED | --fate NAME]
// The first start writes a fresh CA and server certificate into the directory; later starts
// reuse them, so a build pointed at the CA file (KOVARRA_EXTRA_CA) keeps working. It prints
// its address once it listens, then each query it answers, and stops on SIGINT or SIGTERM.
// With --empty it knows no matches at all and gives every query the no-data answer. A kept
// connection serves 5 requests, or N with --keep-alive N. Port 0 is any free one.
// With --chaos it fails at random, one request a connection, each request's fate drawn from
// SEED and logged with it (tests/fake_league/chaos_service.hpp); --fate gives every request the
// one fate named.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "tests/fake_league/chaos_service.hpp"
#include "tests/fake_league/fake_league.hpp"
#include "tests/support/tls_identity.hpp"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8443;
  fs::path dir = "fake_league_certs";
  bool empty = false;
  int keepAlive = 5;
  bool chaos = false;
  unsigned seed = 0;
  std::string fate;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg == "--empty") {
      empty = true;
    } else if (arg == "--keep-alive" && i + 1 < argc) {
      keepAlive = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--chaos" && i + 1 < argc) {
      chaos = true;
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--fate" && i + 1 < argc && kovarra::testing::IsChaosFate(argv[i + 1])) {
      chaos = true;
      fate = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--port N] [--dir DIRECTORY] [--empty] [--keep-alive N]"
                   " [--chaos SEED | --fate NAME]\n",
                   argv[0]);
      return 2;
    }
  }
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "fake_league_service: bad port\n");
    return 2;
  }

  const fs::path ca = dir / "ca.pem", cert = dir / "server.pem", key = dir / "server-key.pem";
  std::error_code error;
  if (!fs::exists(ca) || !fs::exists(cert) || !fs::exists(key)) {
    const auto& identity = kovarra::testing::TestTlsIdentity();
    fs::create_directories(dir, error);
    const auto copy = fs::copy_options::overwrite_existing;
    if (error || !fs::copy_file(identity.caCertPath, ca, copy, error) ||
        !fs::copy_file(identity.serverCertPath, cert, copy, error) ||
        !fs::copy_file(identity.serverKeyPath, key, copy, error)) {
      std::fprintf(stderr, "fake_league_service: cannot write the certificates into %s\n",
                   dir.c_str());
      return 1;
    }
  }

  // Handlers go in before the server's threads start, so a stop signal never finds the default
  // action and the temporary files of a fresh certificate are removed on the way out.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);

  kovarra::testing::FakeLeagueService service;
  kovarra::testing::ChaosService chaosService(seed, fate, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  const int wanted = port;
  bool started;
  if (chaos) {
    started = chaosService.Start(cert.string(), key.string(), port);
    port = chaosService.Port();
  } else {
    service.SetEmpty(empty);
    service.SetRequestsPerConnection(keepAlive);
    service.OnQuery([](const std::string& query) {
      std::printf("GET %s?%s\n", kovarra::testing::kMatchListPath, query.c_str());
      std::fflush(stdout);
    });
    started = service.Start(cert.string(), key.string(), port);
    port = service.Port();
  }
  if (!started) {
    std::fprintf(stderr, "fake_league_service: cannot listen on 127.0.0.1:%d\n", wanted);
    return 1;
  }
  std::printf("fake league service: https://127.0.0.1:%d%s\n", port,
              kovarra::testing::kMatchListPath);
  if (chaos)
    std::printf("fates: %s\n",
                fate.empty() ? ("seed " + std::to_string(seed)).c_str() : fate.c_str());
  std::printf("CA certificate to trust: %s\n", fs::absolute(ca).c_str());
  std::fflush(stdout);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  service.Stop();
  chaosService.Stop();
  return 0;
}
