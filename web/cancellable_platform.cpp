#include "web/cancellable_platform.hpp"

#include <algorithm>
#include <utility>

namespace kovarra::web {

void CancellablePlatform::Cancel() {
  std::vector<InternetHandle> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    closing.swap(open_);
  }
  // Outside the lock: closing may wait for the platform to let go of a call under way.
  for (auto it = closing.rbegin(); it != closing.rend(); ++it) inner_->InternetCloseHandle(*it);
}

InternetHandle CancellablePlatform::Keep(InternetHandle handle) {
  if (handle == 0) return 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!cancelled_) {
      open_.push_back(handle);
      return handle;
    }
  }
  inner_->InternetCloseHandle(handle);
  return 0;
}

// A handle is used only while this request holds it, so one closed by Cancel is never passed on
// again. (A call that passed this check just before Cancel still reaches the platform with it:
// the platform then fails it as a closed handle.)
bool CancellablePlatform::Holds(InternetHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(open_.begin(), open_.end(), handle) != open_.end();
}

InternetHandle CancellablePlatform::InternetOpen(const Text& userAgent, int accessType,
                                                 const std::optional<Text>& proxy,
                                                 const std::optional<Text>& proxyBypass,
                                                 std::uint32_t flags) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return 0;
  }
  return Keep(inner_->InternetOpen(userAgent, accessType, proxy, proxyBypass, flags));
}

InternetHandle CancellablePlatform::InternetConnect(InternetHandle internet, const Text& serverName,
                                                    int port, int service, std::uint32_t flags) {
  if (!Holds(internet)) return 0;
  return Keep(inner_->InternetConnect(internet, serverName, port, service, flags));
}

InternetHandle CancellablePlatform::HttpOpenRequest(InternetHandle connection, const Text& verb,
                                                    const Text& objectName, const Text& version,
                                                    std::uint32_t flags) {
  if (!Holds(connection)) return 0;
  return Keep(inner_->HttpOpenRequest(connection, verb, objectName, version, flags));
}

bool CancellablePlatform::HttpSendRequest(InternetHandle request, const Text& headers,
                                          const Bytes* body) {
  return Holds(request) && inner_->HttpSendRequest(request, headers, body);
}

bool CancellablePlatform::InternetReadFile(InternetHandle request, unsigned char* buffer,
                                           std::uint32_t toRead, std::uint32_t& bytesRead) {
  bytesRead = 0;
  return Holds(request) && inner_->InternetReadFile(request, buffer, toRead, bytesRead);
}

bool CancellablePlatform::HttpQueryInfo(InternetHandle request, int infoLevel, char* buffer,
                                        std::uint32_t& length) {
  return Holds(request) && inner_->HttpQueryInfo(request, infoLevel, buffer, length);
}

bool CancellablePlatform::InternetCloseHandle(InternetHandle handle) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(open_.begin(), open_.end(), handle);
    if (it == open_.end()) return false;
    open_.erase(it);
  }
  return inner_->InternetCloseHandle(handle);
}

}  // namespace kovarra::web
