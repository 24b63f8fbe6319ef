// A service that never finishes its answer cannot hold the window: the failure message comes
// within the bound, and the window closes with exit code 0, on Esc afterwards or on a close
// request made while the query waits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/codepage.hpp"
#include "tests/support/stall_cases.hpp"
#include "tests/support/stall_servers.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/service_browser.hpp"
#include "ui/qt/startup.hpp"

namespace kovarra::qt {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HangingPlatform;
using testing::StallCase;
using testing::StallServers;
using testing::TestTlsIdentity;

// Returns the visible top-level widget named KovarraV2.0; once it is hidden or destroyed this
// gives nullptr, which the tests read as closed.
QWidget* TheWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("KovarraV2.0") && w->isVisible()) return w;
  }
  return nullptr;
}

// Records the messages and when they came; the window is still up while one is shown.
struct TimedServices : PlatformServices {
  std::optional<Clock::time_point> failureAt;
  bool windowUpDuringMessage = false;
  int messages = 0;
  std::function<void()> afterMessage;
  int ShowMessage(const Text& text, int, const std::optional<Text>&) override {
    ++messages;
    // failureAt is set only for that one encoded text, while every message, whatever its text,
    // counts and overwrites windowUpDuringMessage.
    if (text == Gbk("数据匹配有误")) failureAt = Clock::now();
    windowUpDuringMessage = TheWindow() != nullptr;
    // Queued with zero delay, afterMessage runs from an event loop once this call has returned 1.
    if (afterMessage) QTimer::singleShot(0, afterMessage);
    return 1;
  }
  void OpenUrl(const Text&) override {}
  void TerminateProgram(int) override {}
};

class StallTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(servers.Start()); }
  void TearDown() override {
    // The hanging platform is released before the servers stop, and the selected team id, shared
    // between tests, is cleared.
    hanging->Release();
    servers.Stop();
    SelectedTeamId() = Text();
  }

  ServiceDescription Service(const StallCase& c) {
    ServiceDescription service;
    const std::string kind = c.service;
    // Any other kind, including hanging and lookup, gets the trickle port; lookup then replaces
    // the origin and hanging adds its own platform.
    const int port = kind == "never-accepts" ? servers.neverAcceptsPort()
                     : kind == "silent"      ? servers.silentPort()
                                             : servers.tricklePort();
    service.dataOrigin = kind == "lookup" ? Text(testing::kUnanswered)
                                          : Text("https://localhost:" + std::to_string(port));
    service.http.extraCaFile = TestTlsIdentity().caCertPath;
    service.http.connectTimeoutMs = c.connectMs;
    service.http.stallTimeoutMs = c.stallMs;
    service.http.totalTimeoutMs = c.totalMs;
    if (kind == "hanging") service.platform = hanging;
    return service;
  }

  // Runs the program with the service, presses a logo, and does `during` while the query waits.
  // Returns the exit code; pressedAt is when the logo was pressed.
  int Run(const StallCase& c, TimedServices& services, const std::function<void()>& during) {
    // Set before RunMainWindow starts the loop, this fires about 100 ms in; `during` is due 300 ms
    // after the press.
    QTimer::singleShot(100, [&] {
      QWidget* window = TheWindow();
      // An ASSERT in this lambda ends only the lambda, not the test.
      ASSERT_NE(window, nullptr);
      if (during) QTimer::singleShot(300, during);
      pressedAt = Clock::now();
      QTest::mousePress(window->findChild<QWidget*>(QString::fromUtf8("图片框_we")), Qt::LeftButton,
                        Qt::NoModifier, QPoint(50, 50));
    });
    // Each run builds a fresh ServiceBrowser for the case through the factory, and the returned
    // exit code is compared with 0.
    return RunMainWindow(services, &MainWindow::Load,
                         [&](MatchWindow& window, PlatformServices& platform) {
                           return std::make_unique<ServiceBrowser>(window, platform, Service(c));
                         });
  }

  void ExpectFailureWithinTheBoundThenEscCloses(const StallCase& c) {
    SCOPED_TRACE(c.name);
    TimedServices services;
    // Esc is pressed only after the failure message, through afterMessage.
    services.afterMessage = [] {
      if (QWidget* window = TheWindow()) QTest::keyClick(window, Qt::Key_Escape);
    };
    EXPECT_EQ(Run(c, services, nullptr), 0);
    ASSERT_TRUE(services.failureAt);
    // Measured from the press, so the 100 ms before it does not count against the bound.
    EXPECT_LE(*services.failureAt - pressedAt, testing::LatestFailure(c));
    EXPECT_EQ(services.messages, 1);
    EXPECT_EQ(TheWindow(), nullptr);
  }

  StallServers servers;
  std::shared_ptr<HangingPlatform> hanging = std::make_shared<HangingPlatform>();
  Clock::time_point pressedAt;
};

bool IsLookup(const StallCase& c) {
  return std::string(c.service) == "lookup";
}

TEST_F(StallTest, EachEndsInTheFailureMessageWithinTheBoundAndEscThenCloses) {
  for (const StallCase& c : testing::kStallCases) {
    // Lookup cases are left to the isolated run, since an ordinary resolver may answer.
    if (!IsLookup(c)) ExpectFailureWithinTheBoundThenEscCloses(c);
  }
}

// Run by tests/isolated_lookup.sh, whose resolver never answers.
TEST_F(StallTest, ANameWhoseLookUpNeverAnswers) {
  if (!testing::LookupsNeverAnswer("/etc/resolv.conf")) GTEST_SKIP() << "an ordinary resolver";
  for (const StallCase& c : testing::kStallCases) {
    if (IsLookup(c)) ExpectFailureWithinTheBoundThenEscCloses(c);
  }
}

TEST_F(StallTest, CloseRequestDuringTheWaitClosesOnceTheFailureMessageIsClosed) {
  // The second stall case serves both close requests.
  const StallCase& silent = testing::kStallCases[1];
  const std::pair<const char*, std::function<void()>> requests[] = {
      {"Esc", [] { QTest::keyClick(TheWindow(), Qt::Key_Escape); }},
      {"close box", [] { TheWindow()->close(); }},
  };
  // Each request gets a fresh program and TimedServices, so no count carries over.
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    TimedServices services;
    EXPECT_EQ(Run(silent, services, request), 0);
    ASSERT_TRUE(services.failureAt);
    // The window still being up while the message shows means the close waited for the query.
    EXPECT_TRUE(services.windowUpDuringMessage);
    EXPECT_EQ(TheWindow(), nullptr);
  }
}

}  // namespace
}  // namespace kovarra::qt
