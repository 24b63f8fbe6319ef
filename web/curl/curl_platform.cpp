#include "web/curl/curl_platform.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "web/handle_table.hpp"
#include "web/wire.hpp"

namespace kovarra::web {
namespace {

using wire::HasLineBreak;
using wire::StartsWithNoCase;

constexpr std::uint32_t kIgnoreRedirectToHttp = 0x8000u;  // INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP
constexpr long kMaxRedirects = 10;

// The three kinds of handle, and the answer a request holds.
struct Internet {
  std::string userAgent, httpProxy, noProxy;  // no httpProxy: direct
};
struct Connection {
  InternetHandle internet = 0;
  std::string host;
  int port = 0;
};
// What one transfer leaves behind, read out afterwards.
struct Response {
  std::string headers;  // status line and header lines, each ended by "\r\n"
  std::string body;
  std::size_t bodyRead = 0;  // what the reads have handed out of it
  bool headersComplete = false;
  bool delivered = false;
};
struct Request {
  InternetHandle connection = 0;
  std::string verb;
  std::string object;
  std::uint32_t flags = 0;
  std::shared_ptr<Response> response;
};

struct EasyFree {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;

struct CurlSlist {
  curl_slist* list = nullptr;
  ~CurlSlist() { curl_slist_free_all(list); }
  bool Add(std::string_view line) {
    curl_slist* next = curl_slist_append(list, std::string(line).c_str());
    if (!next) return false;
    list = next;
    return true;
  }
};

// What each request's easy handle leaves to the next: connections, DNS answers, TLS sessions,
// and cookies for the share that keeps them. Several threads may use one, hence the locks.
class Share {
 public:
  explicit Share(bool cookies) : handle_(curl_share_init()) {
    if (!handle_) return;
    curl_share_setopt(handle_, CURLSHOPT_LOCKFUNC, &Share::Lock);
    curl_share_setopt(handle_, CURLSHOPT_UNLOCKFUNC, &Share::Unlock);
    curl_share_setopt(handle_, CURLSHOPT_USERDATA, this);
    if (cookies) curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~Share() {
    if (handle_) curl_share_cleanup(handle_);
  }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  CURLSH* get() const { return handle_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) static_cast<Share*>(self)->locks_[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) static_cast<Share*>(self)->locks_[data].unlock();
  }
  CURLSH* handle_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};

// The trusted certificates, read once for the process and shared by every connection: the
// system's bundle and the extra CA beside it, not in its place. A new connection would otherwise
// read and parse the whole bundle again (some 140 certificates): time, and memory the C library's
// heaps keep, that a user pays each time the service closes a connection.
class TrustStore {
 public:
  explicit TrustStore(const std::string& extraCaFile) : store_(X509_STORE_new()) {
    Easy probe(curl_easy_init());
    char* defaultFile = nullptr;
    if (probe) curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &defaultFile);
    bool loaded = defaultFile && X509_STORE_load_file(store_, defaultFile) == 1;
    if (!extraCaFile.empty())
      loaded = X509_STORE_load_file(store_, extraCaFile.c_str()) == 1 || loaded;
    if (!loaded) {  // curl's own then
      X509_STORE_free(store_);
      store_ = nullptr;
      return;
    }
    // As curl sets up a store of its own.
    X509_STORE_set_flags(store_, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  }
  ~TrustStore() { X509_STORE_free(store_); }
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // In place of curl's reading of its files.
  void Use(CURL* e) {
    if (!store_) return;
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &TrustStore::Install);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
  }

 private:
  static CURLcode Install(CURL*, void* context, void* self) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(context), static_cast<TrustStore*>(self)->store_);
    return CURLE_OK;
  }

  X509_STORE* store_ = nullptr;
};

// Made at the first request that needs it, not at start-up, and never destroyed: a fetch given
// up may still use it while the program ends.
TrustStore& SharedTrust(const std::string& extraCaFile) {
  static std::mutex mutex;
  static auto* stores = new std::map<std::string, std::unique_ptr<TrustStore>>;
  std::lock_guard<std::mutex> lock(mutex);
  auto& store = (*stores)[extraCaFile];
  if (!store) store = std::make_unique<TrustStore>(extraCaFile);
  return *store;
}

// Where the callbacks of one transfer write, within the caps of the options.
struct Sink {
  Response& out;
  const HttpOptions& options;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& [out, options] = *static_cast<Sink*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (StartsWithNoCase(line, "HTTP/")) {
    // Each response (after a redirect, after "100 Continue") starts afresh: only the final
    // one is handed out.
    out.headers.clear();
    out.body.clear();
    out.headersComplete = false;
  }
  if (line.empty()) {
    out.headersComplete = !out.headers.empty();
    return n;
  }
  if (out.headers.size() + line.size() + 2 > options.maxHeaderBytes) {
    return 0;  // ends the transfer with a write error
  }
  out.headers.append(line).append("\r\n");
  return n;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& [out, options] = *static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (out.body.size() + n > options.maxBodyBytes) {
    return 0;
  }
  out.body.append(data, n);
  return n;
}

std::string UrlOf(const Connection& connection, const Request& request) {
  const bool secure = (request.flags & INTERNET_FLAG_SECURE) != 0;
  std::string host = connection.host;
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  const int port = connection.port != 0 ? connection.port : (secure ? 443 : 80);
  return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
         request.object;
}

// A POST always carries a body, an empty one when none is given (Content-Length: 0); without
// one curl would send a GET.
bool SendsBody(const Request& request, const Bytes* body) {
  return body != nullptr || request.verb == "POST";
}

// The caller's lines, then blanks for the headers of curl's own that the platform would not send.
bool HeaderList(std::string_view text, bool sendsBody, CurlSlist& lines) {
  bool hasAccept = false, hasContentType = false, hasExpect = false;
  for (std::string_view line : wire::HeaderLines(text)) {
    hasAccept = hasAccept || StartsWithNoCase(line, "Accept:");
    hasContentType = hasContentType || StartsWithNoCase(line, "Content-Type:");
    hasExpect = hasExpect || StartsWithNoCase(line, "Expect:");
    if (!lines.Add(line)) return false;
  }
  return (hasAccept || lines.Add("Accept:")) && (hasExpect || lines.Add("Expect:")) &&
         (hasContentType || !sendsBody || lines.Add("Content-Type:"));
}

void SetRequest(CURL* e, const std::string& url, const Internet& internet, const CurlSlist& lines,
                Sink& sink) {
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, lines.list);
  if (!internet.userAgent.empty())
    curl_easy_setopt(e, CURLOPT_USERAGENT, internet.userAgent.c_str());
  // Bodies are handed out as the server sent them: no Accept-Encoding, no decoding.
  curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
}

// libcurl's own bounds. Its low-speed rule takes the rate over the last few seconds, so a
// silence after a burst of bytes counts from when the burst has left that window, and a trickle
// of a byte a second or more runs until the total bound.
void SetTimeouts(CURL* e, const HttpOptions& options) {
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, (options.stallTimeoutMs + 999) / 1000));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
}

void SetTrust(CURL* e, TrustStore& trust) {
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  trust.Use(e);
}

void SetRedirects(CURL* e, std::uint32_t flags) {
  if (flags & INTERNET_FLAG_NO_AUTO_REDIRECT) return;
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  // http may move on to https; https stays on https unless the caller allows the step down.
  const bool downgrade = !(flags & INTERNET_FLAG_SECURE) || (flags & kIgnoreRedirectToHttp);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, downgrade ? "http,https" : "https");
}

void SetRoute(CURL* e, const Internet& internet, bool secure, const Share& share, bool cookies) {
  // The proxy serves http addresses only. Direct means direct: none from the environment either.
  curl_easy_setopt(e, CURLOPT_PROXY, secure ? "" : internet.httpProxy.c_str());
  if (!internet.noProxy.empty()) curl_easy_setopt(e, CURLOPT_NOPROXY, internet.noProxy.c_str());
  if (share.get()) curl_easy_setopt(e, CURLOPT_SHARE, share.get());
  if (cookies) curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // the engine on, no file read
}

// INTERNET_FLAG_RELOAD asks for nothing here: there is no cache, and no validator header is
// ever added, so every answer comes from the origin.
void SetVerbAndBody(CURL* e, const Request& request, const Bytes* body) {
  const std::string& verb = request.verb;
  if (verb == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (verb != "GET" && verb != "POST") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str());
  } else if (verb == "GET" && body) {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");  // a body would make it a POST
  }
  if (!SendsBody(request, body)) return;
  const bool empty = !body || body->empty();
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(empty ? 0 : body->size()));
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, empty ? "" : body->str().data());
}

// A whole answer is handed out, and so is one cut off (or a redirect not followed) after its
// header block, as far as it came; not one beyond the caps, which ends in a write error.
bool HandOver(CURLcode rc, Response& out) {
  const bool cut = rc == CURLE_RECV_ERROR || rc == CURLE_PARTIAL_FILE ||
                   rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_GOT_NOTHING ||
                   rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_TOO_MANY_REDIRECTS;
  out.delivered = rc == CURLE_OK || (cut && out.headersComplete);
  if (!out.delivered) {
    out.headers = {};
    out.body.clear();
  }
  return out.delivered;
}

}  // namespace

struct CurlPlatform::State {
  explicit State(HttpOptions o) : options(std::move(o)) {}

  HttpOptions options;
  Share withCookies{true};
  Share withoutCookies{false};
  HandleTable<Internet, Connection, Request> handles;
};

CurlPlatform::CurlPlatform(HttpOptions options) {
  [[maybe_unused]] static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);  // once
  state_ = std::make_unique<State>(std::move(options));
}

CurlPlatform::~CurlPlatform() = default;

InternetHandle CurlPlatform::InternetOpen(const Text& userAgent, int accessType,
                                          const std::optional<Text>& proxy,
                                          const std::optional<Text>& proxyBypass,
                                          std::uint32_t /*flags*/) {
  if (HasLineBreak(userAgent.view()) || (proxy && HasLineBreak(proxy->view())) ||
      (proxyBypass && HasLineBreak(proxyBypass->view())))
    return 0;
  Internet internet;
  internet.userAgent = userAgent.str();
  if (accessType == INTERNET_OPEN_TYPE_PROXY) {
    if (!proxy) return 0;
    internet.httpProxy = wire::HttpProxyOf(proxy->view());
    if (proxyBypass) internet.noProxy = wire::NoProxyOf(proxyBypass->view());
  } else if (accessType != INTERNET_OPEN_TYPE_DIRECT && accessType != 0) {
    return 0;  // preconfigured and other modes have no meaning here
  }
  return state_->handles.Add(std::move(internet));
}

InternetHandle CurlPlatform::InternetConnect(InternetHandle internet, const Text& serverName,
                                             int port, int service, std::uint32_t /*flags*/) {
  if (service != INTERNET_SERVICE_HTTP || port < 0 || port > 65535) return 0;
  if (!wire::IsSafeHost(serverName.view())) return 0;
  if (!state_->handles.Has<Internet>(internet)) return 0;
  return state_->handles.Add(Connection{internet, serverName.str(), port});
}

InternetHandle CurlPlatform::HttpOpenRequest(InternetHandle connection, const Text& verb,
                                             const Text& objectName, const Text& version,
                                             std::uint32_t flags) {
  std::string method = verb.empty() ? std::string("GET") : verb.str();
  // The version is never sent as given (every request goes as HTTP/1.1), but it obeys the rule.
  if (!wire::IsToken(method) || HasLineBreak(objectName.view()) || HasLineBreak(version.view()))
    return 0;
  if (!state_->handles.Has<Connection>(connection)) return 0;
  return state_->handles.Add(Request{connection, std::move(method),
                                     wire::EscapeObject(objectName.view()), flags,
                                     std::make_shared<Response>()});
}

// One easy handle for one send, over the share that fits its cookie flag.
bool CurlPlatform::HttpSendRequest(InternetHandle request, const Text& headers, const Bytes* body) {
  Internet internet;
  Connection connection;
  Request sent;
  if (!state_->handles.StartSend(request, internet, connection, sent)) return false;
  const bool cookies = (sent.flags & INTERNET_FLAG_NO_COOKIES) == 0;
  const bool secure = (sent.flags & INTERNET_FLAG_SECURE) != 0;
  CurlSlist lines;
  Easy easy(curl_easy_init());
  if (!easy || !HeaderList(headers.view(), SendsBody(sent, body), lines)) return false;
  const std::string url = UrlOf(connection, sent);
  Sink sink{*sent.response, state_->options};
  CURL* e = easy.get();
  SetRequest(e, url, internet, lines, sink);
  SetTimeouts(e, state_->options);
  SetTrust(e, SharedTrust(state_->options.extraCaFile));
  SetRedirects(e, sent.flags);
  SetRoute(e, internet, secure, cookies ? state_->withCookies : state_->withoutCookies, cookies);
  SetVerbAndBody(e, sent, body);
  return HandOver(curl_easy_perform(e), *sent.response);
}

bool CurlPlatform::InternetReadFile(InternetHandle request, unsigned char* buffer,
                                    std::uint32_t toRead, std::uint32_t& bytesRead) {
  bytesRead = 0;
  const std::shared_ptr<Response> response = state_->handles.ResponseOf(request);
  if (!response || !buffer) return false;
  constexpr std::uint32_t kChunk = 1024;
  const std::size_t left = response->body.size() - response->bodyRead;
  bytesRead = static_cast<std::uint32_t>(std::min<std::size_t>({toRead, kChunk, left}));
  std::memcpy(buffer, response->body.data() + response->bodyRead, bytesRead);
  response->bodyRead += bytesRead;
  return response->delivered;
}

bool CurlPlatform::HttpQueryInfo(InternetHandle request, int infoLevel, char* buffer,
                                 std::uint32_t& length) {
  if (infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF) return false;
  const std::shared_ptr<Response> response = state_->handles.ResponseOf(request);
  if (!response || !response->delivered) return false;
  return wire::CopyRawHeaders(response->headers, buffer, length);
}

bool CurlPlatform::InternetCloseHandle(InternetHandle handle) {
  return state_->handles.Close(handle);
}

std::unique_ptr<HttpPlatform> MakeSystemHttpPlatform(const HttpOptions& options) {
  return std::make_unique<CurlPlatform>(options);
}

}  // namespace kovarra::web
