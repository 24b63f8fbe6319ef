/*
 * Adapts the HttpPlatform interface to the system's Windows Internet library, which is loaded and
 * resolved by name on first use. Each method first obtains the function table from WinInet(). It
 * screens its arguments with the wire helpers, translates them to the library's types and calls
 * the matching function. Handles travel as integers, and Raw and Ours convert them in each
 * direction. The handle returned by InternetOpen is the parent for InternetConnect, whose result
 * is the parent for HttpOpenRequest. That request handle is then sent, read, queried and closed.
 * If the library or any one of its eight functions is missing, every method refuses with 0 or
 * false.
 */
#include "web/wininet/wininet_platform.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "web/wire.hpp"

namespace kovarra::web {
namespace {

// The library's own values for what the platform sets beyond the interface's flags.
using Hinternet = void*;
constexpr DWORD kOptionConnectTimeout = 2;  // INTERNET_OPTION_CONNECT_TIMEOUT
constexpr DWORD kOptionSendTimeout = 5;     // INTERNET_OPTION_SEND_TIMEOUT
constexpr DWORD kOptionReceiveTimeout = 6;  // INTERNET_OPTION_RECEIVE_TIMEOUT

// The functions are taken from the library by name at their first use and kept for the
// life of the process.
struct Api {
  // Each pointer stays null until Take fills it; WinInet hands the struct out only when all eight
  // are set.
  Hinternet(WINAPI* internetOpen)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD) = nullptr;
  Hinternet(WINAPI* internetConnect)(Hinternet, LPCSTR, WORD, LPCSTR, LPCSTR, DWORD, DWORD,
                                     DWORD_PTR) = nullptr;
  Hinternet(WINAPI* httpOpenRequest)(Hinternet, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                     DWORD_PTR) = nullptr;
  BOOL(WINAPI* httpSendRequest)(Hinternet, LPCSTR, DWORD, LPVOID, DWORD) = nullptr;
  BOOL(WINAPI* internetReadFile)(Hinternet, LPVOID, DWORD, LPDWORD) = nullptr;
  BOOL(WINAPI* httpQueryInfo)(Hinternet, DWORD, LPVOID, LPDWORD, LPDWORD) = nullptr;
  BOOL(WINAPI* internetCloseHandle)(Hinternet) = nullptr;
  // Beyond the seven: the time-outs, so that no wait of a request is unbounded.
  BOOL(WINAPI* internetSetOption)(Hinternet, DWORD, LPVOID, DWORD) = nullptr;
};

// Leaves out untouched on failure, so the && chain in WinInet stops at the first missing name.
template <typename F>
bool Take(HMODULE dll, const char* name, F& out) {
  FARPROC p = ::GetProcAddress(dll, name);
  if (!p) return false;
  // GetProcAddress hands out every function as the same untyped pointer.
  out = reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
  return true;
}

const Api* WinInet() {
  // The lambda runs once, guarded by the function-local static, and a failed load or lookup is
  // remembered as nullptr and never retried.
  static const Api* api = []() -> const Api* {
    HMODULE dll = ::LoadLibraryA("wininet.dll");
    if (!dll) return nullptr;
    // Static so that the returned pointer outlives the lambda.
    static Api a;
    bool ok = Take(dll, "InternetOpenA", a.internetOpen) &&
              Take(dll, "InternetConnectA", a.internetConnect) &&
              Take(dll, "HttpOpenRequestA", a.httpOpenRequest) &&
              Take(dll, "HttpSendRequestA", a.httpSendRequest) &&
              Take(dll, "InternetReadFile", a.internetReadFile) &&
              Take(dll, "HttpQueryInfoA", a.httpQueryInfo) &&
              Take(dll, "InternetCloseHandle", a.internetCloseHandle) &&
              Take(dll, "InternetSetOptionA", a.internetSetOption);
    return ok ? &a : nullptr;
  }();
  return api;
}

Hinternet Raw(InternetHandle handle) {
  // A null library handle becomes 0, the value every method here returns for refusal.
  return reinterpret_cast<Hinternet>(static_cast<std::uintptr_t>(handle));
}

InternetHandle Ours(Hinternet handle) {
  return static_cast<InternetHandle>(reinterpret_cast<std::uintptr_t>(handle));
}

// Proxy lists go to the library as C strings of their own syntax: no control byte belongs there.
bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    // Tab is let through as a separator, while every other byte below 0x20 and DEL refuses the
    // list; "a;b\tc" passes, "a\nb" does not.
    return (u < 0x20 && c != '\t') || u == 0x7f;
  });
}

void SetTimeout(Hinternet handle, DWORD option, long ms) {
  // A zero or negative option becomes 1 ms, e.g. -5 gives 1.
  DWORD value = static_cast<DWORD>(std::max(1L, ms));
  // Only HttpOpenRequest calls this, after its own api check, so WinInet() is non-null here; the
  // result of the set is not checked.
  WinInet()->internetSetOption(handle, option, &value, sizeof value);
}

}  // namespace

WinInetPlatform::WinInetPlatform(HttpOptions options) : options_(std::move(options)) {}

InternetHandle WinInetPlatform::InternetOpen(const Text& userAgent, int accessType,
                                             const std::optional<Text>& proxy,
                                             const std::optional<Text>& proxyBypass,
                                             std::uint32_t flags) {
  const Api* api = WinInet();
  if (!api || wire::HasLineBreak(userAgent.view())) return 0;
  if (proxy && HasControl(proxy->view())) return 0;
  if (proxyBypass && HasControl(proxyBypass->view())) return 0;
  // Any access type other than direct or named proxy is refused with 0.
  if (accessType != INTERNET_OPEN_TYPE_DIRECT && accessType != INTERNET_OPEN_TYPE_PROXY) return 0;
  return Ours(api->internetOpen(userAgent.c_str(), static_cast<DWORD>(accessType),
                                proxy ? proxy->c_str() : nullptr,
                                proxyBypass ? proxyBypass->c_str() : nullptr, flags));
}

InternetHandle WinInetPlatform::InternetConnect(InternetHandle internet, const Text& serverName,
                                                int port, int service, std::uint32_t flags) {
  const Api* api = WinInet();
  // The range check comes before the WORD cast, so port 70000 is refused instead of wrapping to
  // 4464.
  if (!api || port < 0 || port > 65535 || !wire::IsSafeHost(serverName.view())) return 0;
  std::string host = serverName.str();
  // A bracketed literal such as "[::1]" goes to the library as "::1"; "[]" is too short and stays
  // as given.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return Ours(api->internetConnect(Raw(internet), host.c_str(), static_cast<WORD>(port), nullptr,
                                   nullptr, static_cast<DWORD>(service), flags, 0));
}

InternetHandle WinInetPlatform::HttpOpenRequest(InternetHandle connection, const Text& verb,
                                                const Text& objectName, const Text& version,
                                                std::uint32_t flags) {
  const Api* api = WinInet();
  if (!api) return 0;
  // An empty verb goes to the library as null, leaving it the library's default verb.
  if (!verb.empty() && !wire::IsToken(verb.view())) return 0;
  // Checked on the raw name, before escaping, because EscapeObject would turn a CR into %0D; a
  // line break is refused, not escaped.
  if (wire::HasLineBreak(objectName.view()) || wire::HasLineBreak(version.view())) return 0;
  const std::string object = wire::EscapeObject(objectName.view());
  Hinternet request =
      api->httpOpenRequest(Raw(connection), verb.empty() ? nullptr : verb.c_str(), object.c_str(),
                           version.empty() ? nullptr : version.c_str(), nullptr, nullptr, flags, 0);
  if (!request) return 0;
  // Set on the request itself, where every version of the library reads them.
  SetTimeout(request, kOptionConnectTimeout, options_.connectTimeoutMs);
  // One stall value serves as both the send and the receive time-out.
  SetTimeout(request, kOptionSendTimeout, options_.stallTimeoutMs);
  SetTimeout(request, kOptionReceiveTimeout, options_.stallTimeoutMs);
  return Ours(request);
}

bool WinInetPlatform::HttpSendRequest(InternetHandle request, const Text& headers,
                                      const Bytes* body) {
  const Api* api = WinInet();
  if (!api) return false;
  // HeaderLines drops blank lines, and each kept line gets CRLF again, e.g. "A: 1\n\nB: 2" becomes
  // "A: 1\r\nB: 2\r\n".
  std::string lines;
  for (std::string_view line : wire::HeaderLines(headers.view())) {
    lines.append(line);
    lines.append("\r\n");
  }
  // The library takes a non-const pointer, hence the const_cast; an empty or missing body goes as
  // null with length 0.
  void* data = body && !body->empty() ? const_cast<unsigned char*>(body->data()) : nullptr;
  return api->httpSendRequest(Raw(request), lines.empty() ? nullptr : lines.c_str(),
                              static_cast<DWORD>(lines.size()), data,
                              data ? static_cast<DWORD>(body->size()) : 0) != FALSE;
}

bool WinInetPlatform::InternetReadFile(InternetHandle request, unsigned char* buffer,
                                       std::uint32_t toRead, std::uint32_t& bytesRead) {
  // Zeroed first so that every failure path, including a refused call, reports 0 bytes.
  bytesRead = 0;
  const Api* api = WinInet();
  if (!api || !buffer) return false;
  DWORD got = 0;
  const bool ok = api->internetReadFile(Raw(request), buffer, toRead, &got) != FALSE;
  bytesRead = ok ? got : 0;
  return ok;
}

bool WinInetPlatform::HttpQueryInfo(InternetHandle request, int infoLevel, char* buffer,
                                    std::uint32_t& length) {
  const Api* api = WinInet();
  if (!api) return false;
  // In and out: the caller's capacity goes in, and the library's written or needed size comes
  // back, even on failure.
  DWORD size = length;
  const bool ok =
      api->httpQueryInfo(Raw(request), static_cast<DWORD>(infoLevel), buffer, &size, nullptr);
  length = size;
  return ok;
}

bool WinInetPlatform::InternetCloseHandle(InternetHandle handle) {
  const Api* api = WinInet();
  // A 0 handle is refused without calling the library.
  return api && handle != 0 && api->internetCloseHandle(Raw(handle)) != FALSE;
}

std::unique_ptr<HttpPlatform> MakeSystemHttpPlatform(const HttpOptions& options) {
  return std::make_unique<WinInetPlatform>(options);
}

}  // namespace kovarra::web
