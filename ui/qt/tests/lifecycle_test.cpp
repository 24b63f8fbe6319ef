/*
 * Exercises the process-wide exit action list and the main window's run. Actions registered with
 * RegisterExitAction run once each, in the order they were registered, and receive their position.
 * The fixture discards the list before and after every test because it outlives the test.
 * TerminateProgram runs the actions before exiting with the given code. When RunMainWindow cannot
 * load the window, it reports one critical box, returns -1 and never runs the actions; an ordinary
 * run that ends on Escape returns 0.
 */
#include "ui/lifecycle.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <optional>
#include <vector>

#include "core/codepage.hpp"
#include "matches/ports.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/platform.hpp"
#include "ui/qt/startup.hpp"

namespace kovarra::qt {
namespace {

// Each action appends a base plus the position it was given: 100 or 200 tells which function ran,
// and the remainder is the position.
std::vector<int> g_calls;
void First(int position) {
  g_calls.push_back(100 + position);
}
void Second(int position) {
  g_calls.push_back(200 + position);
}

class ExitActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    DiscardExitActions();
    g_calls.clear();
  }
  void TearDown() override { DiscardExitActions(); }
};

TEST_F(ExitActionsTest, RunOnceInOrderOfRegistrationWithTheirPositions) {
  RegisterExitAction(First);
  RegisterExitAction(Second);
  RegisterExitAction(First);  // already there: nothing changes
  RegisterExitAction(nullptr);
  RunExitActions();
  // The duplicate First and the null action add nothing, so First runs at position 0 and Second at
  // position 1, giving 100 and 201. The second run finds nothing left to do.
  EXPECT_EQ(g_calls, (std::vector<int>{100, 201}));
  RunExitActions();
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(ExitActionsTest, DiscardedActionsNeverRun) {
  RegisterExitAction(First);
  DiscardExitActions();
  RunExitActions();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ExitActionsTest, ReleasingAnEmptySelectionIsHarmless) {
  ReleaseSelectedTeamId(0);
  ReleaseSelectedTeamId(0);
  EXPECT_TRUE(SelectedTeamId().empty());
}

// It writes to stderr because EXPECT_EXIT matches its pattern against the child process's stderr.
void SayReleased(int) {
  std::fputs("released\n", stderr);
}

TEST_F(ExitActionsTest, TerminateProgramRunsTheExitActionsAndEndsWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DesktopServices services;
  RegisterExitAction(SayReleased);
  EXPECT_EXIT(services.TerminateProgram(0), testing::ExitedWithCode(0), "released");
  EXPECT_EXIT(services.TerminateProgram(3), testing::ExitedWithCode(3), "released");
}

struct RecordingServices : PlatformServices {
  std::vector<std::pair<int, std::optional<Text>>> messages;
  int ShowMessage(const Text&, int style, const std::optional<Text>& title) override {
    messages.emplace_back(style, title);
    return 1;
  }
  void OpenUrl(const Text&) override {}
  // This does nothing, so a call to it cannot end the test process.
  void TerminateProgram(int) override {}
};

TEST_F(ExitActionsTest, FatalStartUpErrorIsReportedAndEndsWithMinusOne) {
  RecordingServices services;
  RegisterExitAction(First);
  const int code = RunMainWindow(
      services, [] { return std::unique_ptr<MainWindow>(); }, nullptr);
  EXPECT_EQ(code, -1);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].first, kStyleCritical);
  RunExitActions();
  // g_calls is still empty after running the actions, so First never ran at all.
  EXPECT_TRUE(g_calls.empty());
}

struct CountingBrowser : BrowserEvents {
  explicit CountingBrowser(int& n) : next(n) {}
  int& next;
  void LogoPressed(int, int, int, int) override {}
  void PreviousPageClicked() override {}
  void NextPageClicked() override { ++next; }
  void PageSizeSelected() override {}
  void PageSelected() override {}
  void MatchListRightClicked() override {}
};

bool g_windowGoneAtExit = false;
// The flag starts true and is cleared if any top-level widget still has the main window's object
// name when the action runs.
void CheckWindowGone(int) {
  g_windowGoneAtExit = true;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("KovarraV2.0")) g_windowGoneAtExit = false;
  }
}

TEST_F(ExitActionsTest, OrdinaryEndRunsTheBrowserThenReleasesAfterTheWindowIsGone) {
  RecordingServices services;
  RegisterExitAction(CheckWindowGone);
  SelectedTeamId() = Text("587");
  int nextClicks = 0;
  // The timer fires inside RunMainWindow's event loop. It finds the window by object name, clicks
  // the next-page button once, then presses Escape to end the run.
  QTimer::singleShot(50, [] {
    QWidget* window = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("KovarraV2.0")) window = w;
    }
    ASSERT_TRUE(window);
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromUtf8("按钮_下一页")),
                      Qt::LeftButton);
    QTest::keyClick(window, Qt::Key_Escape);
  });
  const int code = RunMainWindow(services, &MainWindow::Load, [&](MatchWindow&, PlatformServices&) {
    return std::make_unique<CountingBrowser>(nextClicks);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(g_windowGoneAtExit);
  EXPECT_TRUE(SelectedTeamId().empty());
  EXPECT_TRUE(services.messages.empty());
  // A single counted click shows that the browser made by the factory received the window's
  // events.
  EXPECT_EQ(nextClicks, 1);
}

}  // namespace
}  // namespace kovarra::qt
