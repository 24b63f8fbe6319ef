// WebRequest over CurlPlatform beside a bare libcurl fetch of the same loopback answers: bulk
// answers over plain HTTP, and a page over HTTPS warm (the connection and TLS session kept from
// the request before) and cold (a new platform, so a new connection and handshake). The page
// figures mean most at a real round trip: scripts/bench-web-rtt.sh runs them at one.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "tests/support/loopback_server.hpp"
#include "tests/support/tls_identity.hpp"
#include "web/curl/curl_platform.hpp"
#include "web/web_request.hpp"

namespace {

using kovarra::Text;
using kovarra::testing::LoopbackServer;
using kovarra::testing::TestTlsIdentity;

// Plain ASCII answers without any charset mention, so no conversion runs.
std::string Payload(std::size_t size) {
  std::string s(size, ' ');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

LoopbackServer& Server() {
  static LoopbackServer* server = [] {
    auto* s = new LoopbackServer;
    static const std::string small = Payload(50 << 10);
    static const std::string large = Payload(10 << 20);
    s->server().Get("/50k", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(small, "text/plain");
    });
    s->server().Get("/10m", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(large, "text/plain");
    });
    s->Start();
    return s;
  }();
  return *server;
}

// The size of a 20-match page.
constexpr std::size_t kPageBytes = 17 << 10;

LoopbackServer& SecureServer() {
  static LoopbackServer* server = [] {
    auto* s = new LoopbackServer(TestTlsIdentity());
    static const std::string page = Payload(kPageBytes);
    s->server().Get("/page", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(page, "text/plain");
    });
    s->server().set_keep_alive_max_count(1 << 20);  // warm stays warm
    // Headers and body go in two writes: without this the second waits for a delayed ACK.
    s->server().set_tcp_nodelay(true);
    s->Start();
    return s;
  }();
  return *server;
}

kovarra::web::HttpOptions TrustingTestCa() {
  kovarra::web::HttpOptions options;
  options.extraCaFile = TestTlsIdentity().caCertPath;
  return options;
}

void WebRequestFetch(benchmark::State& state, const char* path) {
  kovarra::web::CurlPlatform platform;
  const Text url(Server().Url(path));
  std::size_t bytes = 0;
  for (auto _ : state) {
    Text body = kovarra::web::WebRequest(url, 0, platform);
    bytes += body.size();
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BareCurlFetch(benchmark::State& state, const char* path) {
  const std::string url = Server().Url(path);
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string body;
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("fetch failed");
    bytes += body.size();
    benchmark::DoNotOptimize(body);
  }
  curl_easy_cleanup(easy);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_WebRequestPageWarm(benchmark::State& state) {
  kovarra::web::CurlPlatform platform(TrustingTestCa());
  const Text url(SecureServer().Url("/page"));
  kovarra::web::WebRequest(url, 0, platform);
  for (auto _ : state) {
    if (kovarra::web::WebRequest(url, 0, platform).size() != kPageBytes)
      return state.SkipWithError("short answer");
  }
}

void BM_WebRequestPageCold(benchmark::State& state) {
  const Text url(SecureServer().Url("/page"));
  const kovarra::web::HttpOptions options = TrustingTestCa();
  for (auto _ : state) {
    kovarra::web::CurlPlatform platform(options);
    if (kovarra::web::WebRequest(url, 0, platform).size() != kPageBytes)
      return state.SkipWithError("short answer");
  }
}

struct EasyFree {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;

Easy PageHandle(const std::string& url, std::string& body) {
  Easy easy(curl_easy_init());
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(easy.get(), CURLOPT_CAINFO, TestTlsIdentity().caCertPath.c_str());
  return easy;
}

// The page through one easy handle kept for every fetch (warm) or made for each (cold).
void BareCurlPage(benchmark::State& state, bool warm) {
  const std::string url = SecureServer().Url("/page");
  std::string body;
  Easy kept = warm ? PageHandle(url, body) : nullptr;
  if (kept) curl_easy_perform(kept.get());
  for (auto _ : state) {
    body.clear();
    Easy fresh = kept ? nullptr : PageHandle(url, body);
    if (curl_easy_perform(kept ? kept.get() : fresh.get()) != CURLE_OK || body.size() != kPageBytes)
      return state.SkipWithError("fetch failed");
  }
}

void BM_BareCurlPageWarm(benchmark::State& state) {
  BareCurlPage(state, true);
}
void BM_BareCurlPageCold(benchmark::State& state) {
  BareCurlPage(state, false);
}

void BM_WebRequest50K(benchmark::State& state) {
  WebRequestFetch(state, "/50k");
}
void BM_BareCurl50K(benchmark::State& state) {
  BareCurlFetch(state, "/50k");
}
void BM_WebRequest10M(benchmark::State& state) {
  WebRequestFetch(state, "/10m");
}
void BM_BareCurl10M(benchmark::State& state) {
  BareCurlFetch(state, "/10m");
}

BENCHMARK(BM_WebRequest50K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurl50K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WebRequest10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCurl10M)->Unit(benchmark::kMillisecond);
// Mostly waiting for the network: timed by the clock on the wall.
BENCHMARK(BM_WebRequestPageWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareCurlPageWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebRequestPageCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareCurlPageCold)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
