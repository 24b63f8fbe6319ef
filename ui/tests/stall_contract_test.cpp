// A service that never finishes its answer cannot hold the window: the failure message comes
// within the bound, and the window closes with exit code 0, on Esc afterwards or on a close
// request made while the query waits, whichever way it comes. Written once for both shells
// (stall_under_test.hpp: their servers, the program's start with a logo pressed, the requests).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/codepage.hpp"
#include "stall_under_test.hpp"
#include "tests/support/stall_cases.hpp"
#include "ui/tests/shell_contract.hpp"

namespace kovarra {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HangingPlatform;
using testing::StallCase;

// Records the messages and when the failure came, whether the window was still up then; may press
// Esc once the message is closed, and may show the platform's own box, confirmed after a while.
template <typename Shell>
struct TimedServices : PlatformServices {
  bool escAfterMessage = false;
  bool realBox = false;
  std::optional<Clock::time_point> failureAt;
  bool windowUpDuringMessage = false;
  int messages = 0;
  int ShowMessage(const Text& text, int style, const std::optional<Text>& title) override {
    ++messages;
    if (text == Gbk("数据匹配有误")) failureAt = Clock::now();
    windowUpDuringMessage = Shell::WindowUp();
    if (realBox) Shell::ShowConfirmedMessage(text, style, title);
    if (escAfterMessage) Shell::PressEscOnTheWindow();
    return 1;
  }
  void OpenUrl(const Text&) override {}
  void TerminateProgram(int) override {}
};

template <typename Shell>
class StallContract : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(servers.Start()); }
  void TearDown() override {
    hanging->Release();
    servers.Stop();
    SelectedTeamId() = Text();
  }

  ServiceDescription Service(const StallCase& c) {
    ServiceDescription service = servers.Describe(c);
    service.http.connectTimeoutMs = c.connectMs;
    service.http.stallTimeoutMs = c.stallMs;
    service.http.totalTimeoutMs = c.totalMs;
    if (std::string(c.service) == "hanging") service.platform = hanging;
    return service;
  }

  void ExpectFailureWithinTheBoundThenEscCloses(const StallCase& c) {
    SCOPED_TRACE(c.name);
    TimedServices<Shell> services;
    services.escAfterMessage = true;
    StallRun run;
    EXPECT_EQ(Shell::Run(services, Service(c), run), 0);
    ASSERT_TRUE(services.failureAt);
    EXPECT_LE(*services.failureAt - run.pressedAt, testing::LatestFailure(c));
    EXPECT_EQ(services.messages, 1);
    EXPECT_FALSE(Shell::WindowUp());
  }

  // A close request made while the query waits on a silent server; with realBox, the message is
  // the platform's own box. Should the request be lost, the window is closed from outside once
  // the query and its box are long over, and the test sees it.
  void ExpectCloseAfterTheMessage(CloseRequest request, bool realBox) {
    const StallCase& silent = testing::kStallCases[1];
    TimedServices<Shell> services;
    services.realBox = realBox;
    StallRun run;
    run.during = request;
    run.giveUp = std::chrono::milliseconds(silent.totalMs + 10000);
    EXPECT_EQ(Shell::Run(services, Service(silent), run), 0);
    ASSERT_TRUE(services.failureAt);
    EXPECT_TRUE(services.windowUpDuringMessage);
    EXPECT_FALSE(run.lost);
    EXPECT_FALSE(Shell::WindowUp());
  }

  typename Shell::StallServers servers;
  std::shared_ptr<HangingPlatform> hanging = std::make_shared<HangingPlatform>();
};

TYPED_TEST_SUITE(StallContract, StallShellsUnderTest, ShellName);

bool IsLookup(const StallCase& c) {
  return std::string(c.service) == "lookup";
}

TYPED_TEST(StallContract, EachEndsInTheFailureMessageWithinTheBoundAndEscThenCloses) {
  for (const StallCase& c : testing::kStallCases) {
    if (!IsLookup(c)) this->ExpectFailureWithinTheBoundThenEscCloses(c);
  }
}

// Run by tests/isolated_lookup.sh, whose resolver never answers.
TYPED_TEST(StallContract, ANameWhoseLookUpNeverAnswers) {
  if (!testing::LookupsNeverAnswer(TypeParam::kResolverSettings)) {
    GTEST_SKIP() << "an ordinary resolver";
  }
  for (const StallCase& c : testing::kStallCases) {
    if (IsLookup(c)) this->ExpectFailureWithinTheBoundThenEscCloses(c);
  }
}

TYPED_TEST(StallContract, CloseRequestDuringTheWaitClosesOnceTheFailureMessageIsClosed) {
  for (CloseRequest request : {CloseRequest::Esc, CloseRequest::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(request));
    this->ExpectCloseAfterTheMessage(request, false);
  }
}

// The window manager's, the taskbar's and the system menu's close are posted: such a request may
// reach the window only inside the box's modal loop, with the window disabled under the box.
TYPED_TEST(StallContract, PostedCloseRequestDuringTheWaitClosesAfterTheRealBox) {
  for (CloseRequest request : {CloseRequest::PostedSystemClose, CloseRequest::PostedClose}) {
    SCOPED_TRACE(static_cast<int>(request));
    this->ExpectCloseAfterTheMessage(request, true);
  }
}

}  // namespace
}  // namespace kovarra
