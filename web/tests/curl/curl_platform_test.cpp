// What the libcurl platform does beyond the contract (platform_contract_test.cpp): its trust
// store, the caps on what it gathers, the header block exactly as received, and reads of at most
// 1024 bytes whatever the buffer.

#include "web/curl/curl_platform.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/peer.hpp"
#include "web/web_request.hpp"

namespace kovarra::web {
namespace {

namespace peer = testing::peer;

HttpOptions QuickOptions() {
  HttpOptions o;
  o.connectTimeoutMs = 3000;
  o.stallTimeoutMs = 1000;
  o.totalTimeoutMs = 5000;
  return o;
}

TEST(CurlPlatform, IsTheSystemPlatform) {
  auto platform = MakeSystemHttpPlatform(QuickOptions());
  EXPECT_NE(dynamic_cast<CurlPlatform*>(platform.get()), nullptr);
}

// The extra CA is trusted besides the system's store, which knows nothing of the test CA.
TEST(CurlPlatform, TheExtraCaIsTrustedBesideTheSystemStore) {
  HttpOptions withCa = QuickOptions();
  withCa.extraCaFile = peer::Read().ca;
  CurlPlatform trusting(withCa);
  CurlPlatform systemOnly(QuickOptions());
  EXPECT_EQ(WebRequest(Text(peer::Url("https", "/secret")), 0, trusting), Text("secret"));
  EXPECT_EQ(WebRequest(Text(peer::Url("https", "/secret")), 0, systemOnly), Text());
}

// libcurl gathers the answer before handing it out: beyond a cap the transfer fails as a whole,
// no body and no header text.
TEST(CurlPlatform, AnswersBeyondTheCapsFail) {
  HttpOptions smallBody = QuickOptions();
  smallBody.maxBodyBytes = 1000;
  HttpOptions smallHeader = QuickOptions();
  smallHeader.maxHeaderBytes = 40;
  CurlPlatform bodyCapped(smallBody);
  CurlPlatform headerCapped(smallHeader);

  EXPECT_EQ(WebRequest(Text(peer::Url("http", "/bytes/1000")), 0, bodyCapped).size(), 1000u);
  WebRequestArgs over;
  over.url = Text(peer::Url("http", "/bytes/1001"));
  EXPECT_EQ(WebRequest(over, bodyCapped), Text());
  EXPECT_EQ(over.rawHeaders, BlankText(5000));
  EXPECT_EQ(WebRequest(Text(peer::Url("http", "/bytes/10")), 0, headerCapped), Text());
}

TEST(CurlPlatform, HeaderBlockAsReceivedAndReadsOfAtMost1024) {
  CurlPlatform p(QuickOptions());
  InternetHandle net = p.InternetOpen("agent", INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0);
  InternetHandle con =
      p.InternetConnect(net, "127.0.0.1", peer::Port("raw"), INTERNET_SERVICE_HTTP, 0);
  InternetHandle req = p.HttpOpenRequest(con, "GET", "/fixed", "HTTP/1.1", 0);
  ASSERT_NE(req, 0u);
  p.HttpSendRequest(req, "", nullptr);
  const std::string expected =
      "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nX-A: 1\r\nConnection: close\r\n";
  char small[10];
  std::uint32_t length = sizeof small;
  EXPECT_FALSE(p.HttpQueryInfo(req, HTTP_QUERY_RAW_HEADERS_CRLF, small, length));
  EXPECT_EQ(length, expected.size() + 1);
  std::string big(length, '#');
  EXPECT_TRUE(p.HttpQueryInfo(req, HTTP_QUERY_RAW_HEADERS_CRLF, big.data(), length));
  EXPECT_EQ(std::string(big.c_str()), expected);

  unsigned char buffer[2048];
  std::uint32_t got = 0;
  std::size_t total = 0;
  int reads = 0;
  while (p.InternetReadFile(req, buffer, sizeof buffer, got) && got) {
    EXPECT_LE(got, 1024u);
    total += got;
    ++reads;
  }
  EXPECT_EQ(total, 3000u);
  EXPECT_EQ(reads, 3);
  p.InternetCloseHandle(net);
}

}  // namespace
}  // namespace kovarra::web
