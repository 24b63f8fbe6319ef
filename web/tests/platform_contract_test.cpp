// What WebRequest relies on from its HTTP platform, written once and run against the platform of
// the build (platform_under_test.hpp) and the loopback peer's servers (peer.hpp). A platform's
// own documented differences, and wine's where it departs from WinInet's documentation, are its
// PlatformTraits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/codepage.hpp"
#include "platform_under_test.hpp"
#include "tests/support/peer.hpp"
#include "web/cancellable_platform.hpp"
#include "web/charset.hpp"
#include "web/web_request.hpp"

namespace kovarra::web {
namespace {

namespace peer = testing::peer;

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::size_t Count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

// A text that no other request of the run holds.
std::string Marker(int i) {
  return "m" + std::to_string(Clock::now().time_since_epoch().count()) + "x" + std::to_string(i);
}

template <typename Platform>
class PlatformContract : public ::testing::Test {
 protected:
  using Traits = PlatformTraits<Platform>;

  static HttpOptions Quick() {
    HttpOptions o;
    o.connectTimeoutMs = 3000;
    o.stallTimeoutMs = 1000;
    o.totalTimeoutMs = 4000;
    return Traits::Trusting(o);
  }

  static Text Get(const std::string& url, const HttpOptions& options = Quick()) {
    Platform platform(options);
    return WebRequest(Text(url), 0, platform);
  }

  // How many requests that reached the raw server held the text.
  static std::string SeenOnTheWire(const std::string& text) {
    return Get(peer::Url("raw", "/count?text=" + text)).str();
  }
};

TYPED_TEST_SUITE(PlatformContract, PlatformsUnderTest);

TEST(HttpOptionsDefaults, BoundEveryWait) {
  const HttpOptions o;
  EXPECT_EQ(o.connectTimeoutMs, 10000);
  EXPECT_EQ(o.stallTimeoutMs, 10000);
  EXPECT_EQ(o.totalTimeoutMs, 20000);
}

TYPED_TEST(PlatformContract, HeaderTextAsSent) {
  TypeParam platform(this->Quick());
  WebRequestArgs get;
  get.url = Text(peer::Url("raw", "/echo?q=1"));
  std::string sent = WebRequest(get, platform).str();
  EXPECT_THAT(sent, StartsWith("GET /echo?q=1 HTTP/1.1\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nReferer: " + get.url.str() + "\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nAccept: */*\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nAccept-Language: zh-cn\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nUser-Agent: " + DefaultUserAgent().str() + "\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nHost: 127.0.0.1:"));
  EXPECT_THAT(sent, Not(HasSubstr("Accept-Encoding")));
  EXPECT_THAT(sent, Not(HasSubstr("Expect:")));
  EXPECT_EQ(sent.find("\r\n\r\n"), sent.size() - 4) << sent;  // no body

  WebRequestArgs post;
  post.url = Text(peer::Url("raw", "/echo?q=2"));
  post.headers = Text("X-First: 1\r\n");  // the routine's own lines follow an empty line
  post.method = 1;
  post.postText = Text("a=1");
  sent = WebRequest(post, platform).str();
  EXPECT_THAT(sent, StartsWith("POST /echo?q=2 HTTP/1.1\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nX-First: 1\r\nReferer: " + post.url.str() + "\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nAccept-Language: zh-cn\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nUser-Agent: " + DefaultUserAgent().str() + "\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nHost: 127.0.0.1:"));
  EXPECT_THAT(sent, Not(HasSubstr("Accept-Encoding")));
  EXPECT_THAT(sent, Not(HasSubstr("Expect:")));
  EXPECT_EQ(sent.find("\r\n\r\n"), sent.size() - 4 - 3) << sent;  // one header block, the body
  EXPECT_THAT(sent, HasSubstr("\r\nContent-Length: 3\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\n\r\na=1"));
  EXPECT_THAT(post.rawHeaders.str(), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TYPED_TEST(PlatformContract, VerbAndBodyOnTheWire) {
  struct Case {
    const char* name;
    int method;
    const char* postText;
    const char* requestLine;
    const char* contentLength;  // nullptr: no such line
  };
  const Case cases[] = {
      {"get", 0, "ignored", "GET /echo HTTP/1.1\r\n", nullptr},
      {"post", 1, "a=1", "POST /echo HTTP/1.1\r\n", "3"},
      {"post without a body", 1, "", "POST /echo HTTP/1.1\r\n", "0"},
      {"get with a body", 2, "q", "GET /echo HTTP/1.1\r\n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam platform(this->Quick());
    WebRequestArgs args;
    args.url = Text(peer::Url("raw", "/echo"));
    args.method = c.method;
    args.postText = Text(c.postText);
    const std::string sent = WebRequest(args, platform).str();
    EXPECT_THAT(sent, StartsWith(c.requestLine));
    if (c.contentLength) {
      EXPECT_THAT(sent, HasSubstr(std::string("\r\nContent-Length: ") + c.contentLength + "\r\n"));
      EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4), c.method == 0 ? "" : c.postText);
    } else {
      EXPECT_THAT(sent, Not(HasSubstr("Content-Length")));
    }
    // The routine's own Content-Type line alone, none of the platform's beside it.
    EXPECT_EQ(Count(sent, "Content-Type"), 1u) << sent;
  }
}

// Every value but the header text is refused whole when it holds a line break, and nothing is
// sent; the header text is lines, split at every CR or LF.
TYPED_TEST(PlatformContract, LineBreaksNeverReachTheWire) {
  struct Case {
    const char* name;
    const char* path;  // after "/echo/" and the case's marker
    const char* headers;
    const char* cookies;      // nullptr: left out
    const char* proxySuffix;  // appended to a working proxy; nullptr: no proxy
    const char* sent;         // what the request holds; nullptr: refused, nothing sent
  };
  const Case cases[] = {
      {"agent from a header text ending in User-Agent:", "",
       "X-A: 1\r\nUser-Agent:\r\n\r\nGET /smuggled HTTP/1.1", nullptr, nullptr, nullptr},
      {"path", "\r\nX-Evil: 1", "", nullptr, nullptr, nullptr},
      {"lone LF in the path", "\nb", "", nullptr, nullptr, nullptr},
      {"cookie text", "", "", "a=1\r\nX-Evil: 1", nullptr, nullptr},
      {"proxy", "", "", nullptr, "\r\nX-Evil: 1", nullptr},
      {"header lines split at any break", "", "X-A: 1\nX-B: 2\r\rX-C: 3\r\n\r\nX-D: 4", nullptr,
       nullptr, "\r\nX-A: 1\r\nX-B: 2\r\nX-C: 3\r\nX-D: 4\r\n"},
      {"blanks in the path escaped", " b", "", nullptr, nullptr, "%20b HTTP/1.1\r\n"},
      {"working proxy", "", "", nullptr, "", "GET http://league.invalid"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string marker = Marker(i++);
    const std::string path = "/echo/" + marker + c.path;
    TypeParam platform(this->Quick());
    WebRequestArgs args;
    args.url = Text(peer::Url("raw", path));
    args.headers = Text(c.headers);
    if (c.cookies) args.cookies = Text(c.cookies);
    if (c.proxySuffix) {
      args.url = Text("http://league.invalid" + path);
      args.proxy = Text("127.0.0.1:" + std::to_string(peer::Port("raw")) + c.proxySuffix);
    }
    const std::string sent = WebRequest(args, platform).str();
    if (!c.sent) {
      EXPECT_EQ(sent, "");
      EXPECT_EQ(this->SeenOnTheWire(marker), "0");
      continue;
    }
    EXPECT_THAT(sent, HasSubstr(c.sent));
    EXPECT_EQ(sent.find("\r\n\r\n"), sent.size() - 4) << sent;  // one header block
    EXPECT_EQ(this->SeenOnTheWire(marker), "1");
  }
}

TYPED_TEST(PlatformContract, QueryAndReadFollowTheContract) {
  TypeParam p(this->Quick());
  InternetHandle net = p.InternetOpen("agent", INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0);
  InternetHandle con =
      p.InternetConnect(net, "127.0.0.1", peer::Port("raw"), INTERNET_SERVICE_HTTP, 0);
  InternetHandle req = p.HttpOpenRequest(con, "GET", "/echo", "HTTP/1.1", 0);
  ASSERT_NE(req, 0u);
  // Single values that would change the request's meaning are refused, as a bad host is.
  EXPECT_EQ(p.InternetConnect(net, "bad/host", 80, INTERNET_SERVICE_HTTP, 0), 0u);
  EXPECT_EQ(p.InternetOpen("a\r\nX: 1", INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0), 0u);
  EXPECT_EQ(p.InternetOpen("a", INTERNET_OPEN_TYPE_PROXY, Text("a\r\nb"), {}, 0), 0u);
  EXPECT_EQ(p.InternetOpen("a", INTERNET_OPEN_TYPE_PROXY, Text("http=h:1"), Text("x\ny"), 0), 0u);
  EXPECT_EQ(p.HttpOpenRequest(con, "G T", "/x", "HTTP/1.1", 0), 0u);
  EXPECT_EQ(p.HttpOpenRequest(con, "GET\r\nX: 1", "/x", "HTTP/1.1", 0), 0u);
  EXPECT_EQ(p.HttpOpenRequest(con, "GET", "/x", "HTTP/1.1\r\nX: 1", 0), 0u);
  EXPECT_EQ(p.HttpOpenRequest(con, "GET", "/echo a\r\nX-Evil-Object: 1", "HTTP/1.1", 0), 0u);
  EXPECT_EQ(p.HttpOpenRequest(con, "GET", "/echo\nb", "HTTP/1.1", 0), 0u);

  EXPECT_TRUE(p.HttpSendRequest(req, "", nullptr));
  // Too small a buffer: nothing written, the length needed (with the zero byte) handed back.
  char small[10];
  std::memset(small, '#', sizeof small);
  std::uint32_t length = sizeof small;
  EXPECT_FALSE(p.HttpQueryInfo(req, HTTP_QUERY_RAW_HEADERS_CRLF, small, length));
  EXPECT_EQ(std::string(small, sizeof small), std::string(10, '#'));
  std::string headers(length, '#');
  EXPECT_TRUE(p.HttpQueryInfo(req, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), length));
  EXPECT_EQ(length + 1, headers.size());  // the text's length, then its zero byte
  EXPECT_EQ(headers.back(), '\0');
  headers.pop_back();
  EXPECT_THAT(headers, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(headers, HasSubstr("\r\nContent-Length: "));
  EXPECT_EQ(headers.substr(headers.size() - 2), "\r\n");

  unsigned char buffer[1024];
  std::uint32_t got = 0;
  std::string body;
  while (p.InternetReadFile(req, buffer, sizeof buffer, got) && got) {
    body.append(reinterpret_cast<char*>(buffer), got);
  }
  EXPECT_THAT(body, StartsWith("GET /echo HTTP/1.1\r\n"));  // the request, as it came
  EXPECT_THAT(body, HasSubstr("\r\nUser-Agent: agent\r\n"));

  // Closing the Internet handle takes its connection and request along.
  EXPECT_TRUE(p.InternetCloseHandle(net));
  EXPECT_FALSE(p.InternetCloseHandle(req));
  EXPECT_FALSE(p.InternetReadFile(req, buffer, sizeof buffer, got));
  EXPECT_EQ(got, 0u);
}

TYPED_TEST(PlatformContract, CookiesKeptOnlyWithoutNoCookies) {
  using Traits = typename TestFixture::Traits;
  // WinInet's cookie store lives as long as the process: a name of this run's own.
  const std::string name = Marker(0);
  TypeParam platform(this->Quick());
  EXPECT_EQ(WebRequest(Text(peer::Url("http", "/set-cookie?name=" + name)), 0, platform),
            Text("set"));
  const std::string kept = WebRequest(Text(peer::Url("http", "/cookie")), 0, platform).str();
  if (Traits::kCookieStorePerObject) {
    EXPECT_EQ(kept, "[" + name + "=42]");
  } else {
    EXPECT_THAT(kept, HasSubstr(name + "=42"));
  }

  WebRequestArgs own;  // the caller's cookies: the platform's store stays out
  own.url = Text(peer::Url("http", "/cookie"));
  own.cookies = Text();
  EXPECT_EQ(WebRequest(own, platform), Text("[]"));
  WebRequestArgs given;
  given.url = own.url;
  given.cookies = Text("a=1");
  EXPECT_EQ(WebRequest(given, platform), Text("[a=1]"));

  TypeParam fresh(this->Quick());
  const std::string seen = WebRequest(Text(peer::Url("http", "/cookie")), 0, fresh).str();
  if (Traits::kCookieStorePerObject) {
    EXPECT_EQ(seen, "[]");
  } else {
    EXPECT_THAT(seen, HasSubstr(name + "=42"));
  }
}

TYPED_TEST(PlatformContract, FollowedRedirectGivesTheFinalResponse) {
  TypeParam platform(this->Quick());
  WebRequestArgs args;
  args.url = Text(peer::Url("http", "/redirect"));
  EXPECT_EQ(WebRequest(args, platform), Text("final"));
  EXPECT_THAT(args.rawHeaders.str(), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(args.rawHeaders.str(), HasSubstr("X-Final: 1\r\n"));
  EXPECT_THAT(args.rawHeaders.str(), Not(HasSubstr("X-First")));

  WebRequestArgs held;
  held.url = args.url;
  held.noRedirect = true;
  WebRequest(held, platform);
  EXPECT_THAT(held.rawHeaders.str(), StartsWith("HTTP/1.1 302"));
  EXPECT_EQ(held.location, Text("/final"));

  WebRequestArgs post;  // a POST answered by 302 goes on as GET
  post.url = args.url;
  post.method = 1;
  post.postText = Text("a=1");
  EXPECT_EQ(WebRequest(post, platform), Text("final"));
}

TYPED_TEST(PlatformContract, RedirectsToHttpAddressesOnly) {
  using Traits = typename TestFixture::Traits;
  const std::string toHttp = "http://localhost:" + std::to_string(peer::Port("http")) + "/text";
  struct Case {
    const char* name;
    std::string url;
    bool followed;
    const char* body;      // the answer when followed
    std::string location;  // the Location seen when not
  };
  const Case cases[] = {
      {"http to https", peer::Url("http", "/to-https", "localhost"), true, "secret", ""},
      {"file target", peer::Url("raw", "/to-file"), false, "", "file:///etc/hostname"},
      {"https to http", peer::SecureUrl("https", "/to-http"), Traits::kFollowsHttpsToHttp,
       "plain text", toHttp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam platform(this->Quick());
    WebRequestArgs args;
    args.url = Text(c.url);
    const Text answer = WebRequest(args, platform);
    if (c.followed) {
      EXPECT_EQ(answer, Text(c.body));
    } else {
      EXPECT_EQ(answer, Text());
      EXPECT_THAT(args.rawHeaders.str(), StartsWith("HTTP/1.1 302 Found\r\n"));
      EXPECT_EQ(args.location, Text(c.location));
    }
  }
}

TYPED_TEST(PlatformContract, Utf8AnswersAreConverted) {
  struct Case {
    const char* name;
    std::string body;
    const char* gbk;  // what the answer holds, in UTF-8 here
  };
  const Case cases[] = {
      {"mapped", "charset=utf-8 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC", "中文"},
      {"unmappable", "charset=utf-8 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xE2\x82\xA9", "中"},
      {"invalid", "charset=utf-8 ok \xC3 \xFF\xFE \xE4\xB8 \xED\xA0\x80 end", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hex;
    for (unsigned char b : c.body) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    const Text got = this->Get(peer::Url("http", "/utf8?hex=" + hex));
    EXPECT_EQ(got, BytesToText(ConvertCharset(Bytes(c.body))));
    EXPECT_THAT(got.str(), HasSubstr(Gbk(c.gbk).str()));
  }
}

TYPED_TEST(PlatformContract, TenMegabytesArriveWhole) {
  const std::size_t size = 10 << 20;
  const Text got = this->Get(peer::Url("http", "/bytes/" + std::to_string(size)));
  ASSERT_EQ(got.size(), size);
  bool same = true;
  for (std::size_t i = 0; i < size && same; ++i) same = got.byte(i) == 'a' + i % 26;
  EXPECT_TRUE(same);
}

TYPED_TEST(PlatformContract, OddlyCutAnswers) {
  using Traits = typename TestFixture::Traits;
  EXPECT_EQ(this->Get(peer::Url("raw", "/chunked")), Text("hello0123456789abcdef"));

  TypeParam platform(this->Quick());
  WebRequestArgs reset;  // 4000 bytes of 10000, then a reset: the bytes so far
  reset.url = Text(peer::Url("raw", "/reset"));
  const std::string cut = WebRequest(reset, platform).str();
  if (Traits::kResetKeepsEveryByte) {
    EXPECT_EQ(cut, std::string(4000, 'a'));
  } else {
    EXPECT_EQ(cut, std::string(3072, 'a'));
  }
  EXPECT_THAT(reset.rawHeaders.str(), StartsWith("HTTP/1.1 200 OK\r\n"));

  WebRequestArgs longHeader;  // too long for the routine's header buffer, the body still comes
  longHeader.url = Text(peer::Url("raw", "/long-header"));
  EXPECT_EQ(WebRequest(longHeader, platform), Text("the body"));
  EXPECT_EQ(longHeader.rawHeaders, BlankText(5000));
}

TYPED_TEST(PlatformContract, AnswersBeyondWebRequestsCapFail) {
  TypeParam platform(this->Quick());
  for (const int size : {1000, 1001}) {
    WebRequestArgs args;
    args.url = Text(peer::Url("http", "/bytes/" + std::to_string(size)));
    args.maxBodyBytes = 1000;
    EXPECT_EQ(WebRequest(args, platform).size(), size == 1000 ? 1000u : 0u) << size;
  }
}

TYPED_TEST(PlatformContract, RefusedConnectionGivesAnEmptyAnswer) {
  using Traits = typename TestFixture::Traits;
  TypeParam platform(this->Quick());
  WebRequestArgs args;
  args.url = Text(peer::Url("dead", "/x"));
  const auto start = Clock::now();
  EXPECT_EQ(WebRequest(args, platform), Text());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(args.rawHeaders, Traits::kBlankHeadersAfterFailedSend ? BlankText(5000) : Text("\r\n"));
}

// Each wait ends within its bound. Where the stall bound is a rate over a few seconds (libcurl's
// low-speed rule, checked once a second), a silence after a burst counts only once the burst has
// left that window, and the total bound may come first.
TYPED_TEST(PlatformContract, EveryWaitEndsWithinItsBound) {
  using Traits = typename TestFixture::Traits;
  HttpOptions options;
  options.connectTimeoutMs = 1000;
  options.stallTimeoutMs = 1000;
  options.totalTimeoutMs = 4000;
  options = Traits::Trusting(options);
  const milliseconds connect(options.connectTimeoutMs);
  const milliseconds stall(options.stallTimeoutMs);
  const milliseconds total(options.totalTimeoutMs);
  const milliseconds tick(1000);    // the rate rule's look, once a second
  const milliseconds margin(1000);  // room for a busy machine
  const milliseconds afterBurst = Traits::kStallCountsFromLastByte ? stall + tick : total;
  struct Case {
    const char* name;
    std::string url;
    milliseconds atLeast;
    milliseconds atMost;
    char fill;  // what the answer is made of, when some came; 0: nothing comes
  };
  std::vector<Case> cases = {
      {"a request never answered", peer::Url("raw", "/silent"), stall, stall + tick + margin, 0},
      {"TLS done, then no answer", peer::SecureUrl("silent", "/"), stall, stall + tick + margin, 0},
      {"a megabyte, then silence", peer::Url("raw", "/stall"), stall, afterBurst + margin, 'y'},
  };
  if (Traits::kBoundsTheHandshake) {
    cases.push_back({"a handshake never answered", peer::SecureUrl("never-accepts", "/"), connect,
                     connect + margin, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam platform(options);
    const auto start = Clock::now();
    const std::string answer = WebRequest(Text(c.url), 0, platform).str();
    const auto took = Clock::now() - start;
    EXPECT_GE(took, c.atLeast - milliseconds(20));
    EXPECT_LT(took, c.atMost);
    if (c.fill) {
      EXPECT_GT(answer.size(), 0u);
      EXPECT_LE(answer.size(), 1u << 20);
      EXPECT_EQ(answer, std::string(answer.size(), c.fill));
    } else {
      EXPECT_EQ(answer, "");
    }
  }
}

// Ten bytes over a second, none of the waits between them long: the whole answer.
TYPED_TEST(PlatformContract, ASlowAnswerThatKeepsComingArrivesWhole) {
  EXPECT_EQ(this->Get(peer::Url("raw", "/slow")), Text("xxxxxxxxxx"));
}

// A byte every 100 ms for ever never meets the stall bound.
TYPED_TEST(PlatformContract, ATrickleEndsAtTheTotalBound) {
  using Traits = typename TestFixture::Traits;
  if (!Traits::kHasTotalBound) {
    GTEST_SKIP() << "no whole-transfer bound: the caller gives the request up, as "
                    "AnEndlessWaitIsGivenUpByClosingItsHandlesFromOutside checks";
  }
  const HttpOptions options = this->Quick();
  const milliseconds total(options.totalTimeoutMs);
  const auto start = Clock::now();
  const std::string answer = this->Get(peer::Url("raw", "/trickle"), options).str();
  const auto took = Clock::now() - start;
  EXPECT_GE(took, total - milliseconds(20));
  EXPECT_LT(took, total + milliseconds(1000));
  EXPECT_THAT(answer, StartsWith("xxxxxxxx"));
}

// The caller gives a request up by closing its handles from another thread: the close returns at
// once and the request's later calls fail (the window's bounded wait rests on this), for a trickle
// that no stall bound ends and for a handshake that wine never bounds. WinInet documents that the
// close also ends a call waiting on the handles; wine's goes on waiting, and libcurl's transfer
// runs to its own bound, so the waiting call is left to end when it will.
TYPED_TEST(PlatformContract, AnEndlessWaitIsGivenUpByClosingItsHandlesFromOutside) {
  const std::string urls[] = {peer::Url("raw", "/trickle"), peer::SecureUrl("never-accepts", "/")};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    auto shared = std::make_shared<TypeParam>(this->Quick());
    auto request = std::make_shared<CancellablePlatform>(shared);
    auto done = std::make_shared<std::promise<Text>>();
    std::future<Text> answer = done->get_future();
    std::thread([request, done, url] {
      done->set_value(WebRequest(Text(url), 0, *request));
    }).detach();
    EXPECT_EQ(answer.wait_for(milliseconds(1500)), std::future_status::timeout);
    const auto cancelled = Clock::now();
    request->Cancel();
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(1));
    EXPECT_EQ(request->InternetOpen("agent", INTERNET_OPEN_TYPE_DIRECT, {}, {}, 0), 0u);
  }
}

TYPED_TEST(PlatformContract, TrustDecidesTheAnswer) {
  using Traits = typename TestFixture::Traits;
  EXPECT_EQ(this->Get(peer::SecureUrl("https", "/secret")), Text("secret"));
  EXPECT_EQ(this->Get(peer::SecureUrl("untrusted", "/secret")), Text());
  // The test CA's certificate, for another host.
  EXPECT_EQ(this->Get(peer::SecureUrl("misnamed", "/secret")), Text());
  // A certificate that names the address.
  EXPECT_EQ(this->Get(peer::Url("https", "/secret")),
            Traits::kTrustsCertificateForIpAddress ? Text("secret") : Text());
}

TYPED_TEST(PlatformContract, ProxyServesHttpAddresses) {
  using Traits = typename TestFixture::Traits;
  TypeParam platform(this->Quick());
  WebRequestArgs plain;
  plain.url = Text("http://league.invalid/echo?x=1");
  plain.proxy = Text("127.0.0.1:" + std::to_string(peer::Port("raw")));
  const std::string sent = WebRequest(plain, platform).str();
  EXPECT_THAT(sent, StartsWith("GET http://league.invalid"));
  EXPECT_THAT(sent, HasSubstr("/echo?x=1 HTTP/1.1\r\n"));

  WebRequestArgs tls;
  tls.url = Text(peer::SecureUrl("https", "/secret"));
  tls.proxy = plain.proxy;
  EXPECT_EQ(WebRequest(tls, platform), Traits::kProxyServesHttpOnly ? Text("secret") : Text());
}

}  // namespace
}  // namespace kovarra::web
