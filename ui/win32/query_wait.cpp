#include "ui/waiting_fetcher.hpp"

#include <windows.h>

#include <chrono>

namespace kovarra {

namespace {

class WaitCursor {
 public:
  WaitCursor() : before_(SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)))) {}
  ~WaitCursor() { SetCursor(before_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR before_;
};

bool IsCloseRequest(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
      return message.wParam == VK_ESCAPE;
    case WM_SYSKEYDOWN:
      return message.wParam == VK_F4;
    case WM_NCLBUTTONDOWN:
      return message.wParam == HTCLOSE;
    default:
      return false;
  }
}

void DropInput(UINT first, UINT last) {
  MSG message;
  while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
    if (IsCloseRequest(message)) PostMessageW(GetAncestor(message.hwnd, GA_ROOT), WM_CLOSE, 0, 0);
  }
}

void DropInput() {
  DropInput(WM_KEYFIRST, WM_KEYLAST);
  DropInput(WM_MOUSEFIRST, WM_MOUSELAST);
  DropInput(WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK);
}

void Paint() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
}

// The event the fetch's thread sets once the answer is in.
class AnswerEvent {
 public:
  AnswerEvent() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~AnswerEvent() {
    if (handle_) CloseHandle(handle_);
  }
  AnswerEvent(const AnswerEvent&) = delete;
  AnswerEvent& operator=(const AnswerEvent&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

DWORD MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

}  // namespace

WaitingFetcher::WaitingFetcher(const ServiceDescription& service)
    : http_(service.http), platform_(ServicePlatform(service)) {}

Text WaitingFetcher::Fetch(const Text& url) {
  // Back before the browser shows any message, on every way out.
  const WaitCursor wait;
  const AnswerEvent answered;
  if (!answered.get()) return Text();
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(http_.totalTimeoutMs) + kGiveUpGrace;
  HANDLE event = answered.get();
  const auto call = FetchCall::Start(url, platform_, [event] { SetEvent(event); });
  // Messages sent to the window are handled inside the waits and peeks; posted ones wait.
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &event, FALSE, MillisecondsUntil(deadline),
                                                 QS_INPUT | QS_PAINT | QS_SENDMESSAGE);
    if (woke != WAIT_OBJECT_0 + 1) break;  // the answer, the deadline, or a failed wait
    DropInput();
    Paint();
  }
  Text answer = call->Finish();
  // Input that came in at the very end goes too.
  DropInput();
  return answer;
}

}  // namespace kovarra
