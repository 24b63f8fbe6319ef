// A service that never finishes its answer cannot hold the window: the failure message comes
// within the bound, and the window closes with exit code 0, on Esc afterwards or on a close
// request made while the query waits. The services are the loopback peer's (tests/loopback_peer),
// whose test CA is in this prefix's root store.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/codepage.hpp"
#include "tests/support/peer.hpp"
#include "tests/support/stall_cases.hpp"
#include "ui/win32/platform.hpp"
#include "ui/win32/service_browser.hpp"
#include "ui/win32/startup.hpp"
#include "ui/win32/tests/shell_under_test.hpp"

namespace kovarra::win32 {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HangingPlatform;
using testing::StallCase;

// Records when the failure message came, whether the window was still up then, and then asks
// the window to close when told to. With realBox, the message is the platform's task-modal box,
// which disables the window and delivers what was posted to it meanwhile, closed after a while.
struct TimedServices : PlatformServices {
  HWND window = nullptr;
  bool escAfterMessage = false;
  bool realBox = false;
  std::optional<Clock::time_point> failureAt;
  bool windowUpDuringMessage = false;
  int ShowMessage(const Text& text, int style, const std::optional<Text>& title) override {
    if (text == Gbk("数据匹配有误")) failureAt = Clock::now();
    windowUpDuringMessage = IsWindow(window) && IsWindowVisible(window);
    if (escAfterMessage) PostMessageW(GetFocus() ? GetFocus() : window, WM_KEYDOWN, VK_ESCAPE, 0);
    if (realBox) Win32Shell::ShowConfirmedMessage(text, style, title);
    return 1;
  }
  void OpenUrl(const Text&) override {}
  void TerminateProgram(int) override {}
};

class StallTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hanging->Release();
    SelectedTeamId() = Text();
  }

  ServiceDescription Service(const StallCase& c) {
    ServiceDescription service;
    const auto& ports = testing::peer::Read().ports;
    const auto port = ports.find(c.service);
    // Wine's TLS checks the host name and takes no certificate for an IP address.
    service.dataOrigin =
        Text("https://localhost:" + std::to_string(port == ports.end() ? 1 : port->second));
    service.http.connectTimeoutMs = c.connectMs;
    service.http.stallTimeoutMs = c.stallMs;
    service.http.totalTimeoutMs = c.totalMs;
    if (std::string(c.service) == "hanging") service.platform = hanging;
    return service;
  }

  // The program with the service; a logo pressed as the loop starts, and `during` run on a
  // thread of its own while the query waits. Returns the exit code.
  int Run(const StallCase& c, TimedServices& services, void (*during)(HWND) = nullptr) {
    std::thread request;
    const int code = RunMainWindow(
        services,
        [&] {
          auto window = MainWindow::Load();
          if (!window) return window;
          services.window = window->Handle();
          PostMessageW(window->ControlHandle("图片框_we"), WM_LBUTTONDOWN, MK_LBUTTON,
                       MAKELPARAM(20, 20));
          pressedAt = Clock::now();
          if (during) {
            request = std::thread([during, handle = window->Handle()] {
              Sleep(500);
              during(handle);
            });
          }
          return window;
        },
        [&](MatchWindow& window, PlatformServices& platform) {
          return std::make_unique<ServiceBrowser>(window, platform, Service(c));
        });
    if (request.joinable()) request.join();
    return code;
  }

  void ExpectFailureWithinTheBoundThenEscCloses(const StallCase& c) {
    SCOPED_TRACE(c.name);
    TimedServices services;
    services.escAfterMessage = true;
    EXPECT_EQ(Run(c, services), 0);
    ASSERT_TRUE(services.failureAt);
    EXPECT_LE(*services.failureAt - pressedAt, testing::LatestFailure(c));
    EXPECT_FALSE(IsWindow(services.window));
  }

  std::shared_ptr<HangingPlatform> hanging = std::make_shared<HangingPlatform>();
  Clock::time_point pressedAt;
};

bool IsLookup(const StallCase& c) {
  return std::string(c.service) == "lookup";
}

TEST_F(StallTest, EachEndsInTheFailureMessageWithinTheBoundAndEscThenCloses) {
  ASSERT_FALSE(testing::peer::Read().ports.empty())
      << KOVARRA_PEER_INFO << ": is the loopback peer running?";
  for (const StallCase& c : testing::kStallCases) {
    if (!IsLookup(c)) ExpectFailureWithinTheBoundThenEscCloses(c);
  }
}

// Run by tests/isolated_lookup.sh, whose resolver never answers; wine asks the host's.
TEST_F(StallTest, ANameWhoseLookUpNeverAnswers) {
  if (!testing::LookupsNeverAnswer("Z:/etc/resolv.conf")) GTEST_SKIP() << "an ordinary resolver";
  for (const StallCase& c : testing::kStallCases) {
    if (IsLookup(c)) ExpectFailureWithinTheBoundThenEscCloses(c);
  }
}

TEST_F(StallTest, CloseRequestDuringTheWaitClosesOnceTheFailureMessageIsClosed) {
  const StallCase& silent = testing::kStallCases[1];
  // Esc as it reaches a control; the close box as the window hears of it once pressed.
  void (*const esc)(HWND) = [](HWND window) {
    PostMessageW(GetWindow(window, GW_CHILD), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  void (*const closeBox)(HWND) = [](HWND window) {
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  for (auto* request : {esc, closeBox}) {
    TimedServices services;
    EXPECT_EQ(Run(silent, services, request), 0);
    ASSERT_TRUE(services.failureAt);
    EXPECT_TRUE(services.windowUpDuringMessage);
    EXPECT_FALSE(IsWindow(services.window));
  }
}

// The close box of the window manager, the taskbar and the system menu post their request: it
// reaches the window only inside the box's modal loop, with the window disabled.
TEST_F(StallTest, PostedCloseRequestDuringTheWaitClosesAfterTheRealBox) {
  const StallCase& silent = testing::kStallCases[1];
  void (*const systemClose)(HWND) = [](HWND window) {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  void (*const close)(HWND) = [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); };
  for (auto* request : {systemClose, close}) {
    TimedServices services;
    services.realBox = true;
    // Should the request be lost, the window is closed from outside after the wait, and seen.
    std::atomic<bool> ended = false;
    std::atomic<bool> lost = false;
    std::thread watchdog([&] {
      const auto giveUp = Clock::now() + std::chrono::milliseconds(silent.totalMs + 10000);
      while (!ended && Clock::now() < giveUp) Sleep(50);
      if (ended) return;
      lost = true;
      PostMessageW(services.window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run(silent, services, request), 0);
    ended = true;
    watchdog.join();
    EXPECT_TRUE(services.failureAt);
    EXPECT_FALSE(lost);
    EXPECT_FALSE(IsWindow(services.window));
  }
}

}  // namespace
}  // namespace kovarra::win32
