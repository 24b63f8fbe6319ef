/*
 * Win32 side of the memory probe: the working set from the process memory counters, and a bare
 * WinInet GET that splits the address, opens a session, a connection and a request, reads the body
 * in 1 KB pieces and closes the handles again.
 */
#include <windows.h>

#include <psapi.h>
#include <wininet.h>

#include <string>

namespace kovarra {

long ResidentKb() {
  PROCESS_MEMORY_COUNTERS counters{};
  // cb must carry the struct size before the call; when the call fails, 0 KB is returned.
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.WorkingSetSize / 1024);
}

// The same request as the program's WebRequest makes: the same flags, read 1 KB at a time.
bool BareFetch(const std::string& address, std::string& body) {
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  char host[256] = {}, path[2048] = {};
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  char extra[2048] = {};
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  if (!InternetCrackUrlA(address.c_str(), 0, 0, &parts)) return true;
  // Path and query go back together as the object to request, while host and port go to the
  // connection.
  const std::string object = std::string(path) + extra;
  HINTERNET internet = InternetOpenA("bare", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection =
      InternetConnectA(internet, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request =
      HttpOpenRequestA(connection, "GET", object.c_str(), "HTTP/1.1", nullptr, nullptr,
                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE | INTERNET_FLAG_SECURE, 0);
  // A failed open or send leaves body empty, which the query loop counts as a failed query.
  if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
    char buffer[1024];
    DWORD got = 0;
    while (InternetReadFile(request, buffer, sizeof buffer, &got) && got) body.append(buffer, got);
  }
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
  if (internet) InternetCloseHandle(internet);
  return true;
}

}  // namespace kovarra
