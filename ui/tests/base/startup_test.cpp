/*
 * Drives RunStartUp with recording fakes and checks the exact order of its steps, then checks
 * DeferredClose with nested handler runs. The fakes' constructors, destructors and lambdas all
 * append to the one global steps list, so the order across separate objects can be compared.
 * StepWindow hands out a single inert NoControls for every control, because start-up never reads
 * them.
 */
#include "ui/startup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "ui/lifecycle.hpp"
#include "ui/tests/recorders.hpp"

namespace kovarra {
namespace {

// Global, so destructors can record into it after their objects are gone.
std::vector<std::string> steps;

// Inert controls: each index is -1, each count 0 and each text empty.
struct NoControls : ReportList, ComboBox, CaptionControl {
  void ClearRows() override {}
  int InsertRow() override { return -1; }
  void SetCell(int, int, const Text&) override {}
  Text GetCell(int, int) const override { return Text(); }
  int RowCount() const override { return 0; }
  int SelectedRow() const override { return -1; }
  void ClearItems() override {}
  int AddItem(const Text&, int) override { return -1; }
  int ItemCount() const override { return 0; }
  Text ItemText(int) const override { return Text(); }
  int ItemValue(int) const override { return -1; }
  int SelectedIndex() const override { return -1; }
  void SetSelectedIndex(int) override {}
  Text Caption() const override { return Text(); }
  void SetCaption(const Text&) override {}
};

struct StepWindow : AppWindow {
  ~StepWindow() override { steps.push_back("window gone"); }
  void SetBrowserEvents(BrowserEvents* events) override {
    steps.push_back(events ? "browser set" : "browser cleared");
  }
  void ShowCentred() override { steps.push_back("shown"); }
  ReportList& MatchList() override { return controls; }
  ComboBox& PageList() override { return controls; }
  ComboBox& PageSizeList() override { return controls; }
  CaptionControl& TotalPagesLabel() override { return controls; }
  CaptionControl& TotalCountLabel() override { return controls; }
  CaptionControl& MatchGroupBox() override { return controls; }
  NoControls controls;
};

struct StepBrowser : RecordingBrowser {
  ~StepBrowser() override { steps.push_back("browser gone"); }
};

class StartUpTest : public ::testing::Test {
 protected:
  // Clears steps and leftover exit actions, then sets the team id to "12", so a test can see the
  // program's exit action clear it.
  void SetUp() override {
    steps.clear();
    DiscardExitActions();
    // Registered first, so it runs first: the program's own release comes after it.
    RegisterExitAction([](int position) { steps.push_back("exit " + std::to_string(position)); });
    SelectedTeamId() = Text("12");
  }
  void TearDown() override {
    DiscardExitActions();
    SelectedTeamId() = Text();
  }
  int Run(bool windowMade) {
    const ShellSteps shell = {
        .startLibraries = [] { steps.push_back("libraries started"); },
        .runMessageLoop = [](AppWindow&) { steps.push_back("loop"); },
        .releaseLibraries = [] { steps.push_back("libraries released"); },
    };
    return RunStartUp(
        desktop,
        [windowMade]() -> std::unique_ptr<AppWindow> {
          steps.push_back("window made");
          if (!windowMade) return nullptr;
          return std::make_unique<StepWindow>();
        },
        [](MatchWindow&, PlatformServices&) -> std::unique_ptr<BrowserEvents> {
          steps.push_back("browser made");
          return std::make_unique<StepBrowser>();
        },
        shell);
  }

  RecordingDesktop desktop;
};

TEST_F(StartUpTest, OrdinaryEndReleasesTheSelectionAfterTheWindowAndBeforeTheLibraries) {
  EXPECT_EQ(Run(true), 0);
  // The browser is cleared before the window goes, the window goes before the browser, and the
  // exit actions run after both and before the libraries are released.
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "libraries started", "window made", "browser made", "browser set", "shown", "loop",
                "browser cleared", "window gone", "browser gone", "exit 0", "libraries released"}));
  // An empty team id shows that ReleaseSelectedTeamId ran at exit.
  EXPECT_EQ(SelectedTeamId(), Text());
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(StartUpTest, AWindowThatCannotBeMadeIsReportedAndEndsWithMinusOneRunningNoExitAction) {
  EXPECT_EQ(Run(false), -1);
  EXPECT_EQ(steps,
            (std::vector<std::string>{"libraries started", "window made", "libraries released"}));
  EXPECT_EQ(desktop.messages, std::vector<Text>{Gbk("程序启动失败：无法创建主窗口。")});
  // Running the exit actions again adds no step, which shows the failed start discarded them.
  RunExitActions();
  EXPECT_EQ(steps.size(), 3u) << "the exit actions were discarded";
}

TEST(DeferredCloseTest, ACloseRequestedWhileHandlersRunIsCarriedOutOnceAfterTheOutermost) {
  DeferredClose closes;
  int closed = 0;
  const auto close = [&] { ++closed; };
  EXPECT_FALSE(closes.Defer()) << "no handler runs: the close goes ahead now";

  // The inner run ends while the outer one still runs, so its noted request must wait.
  closes.Run(
      [&] {
        // A handler run from inside another's wait, as a message box's loop may.
        closes.Run([&] { EXPECT_TRUE(closes.Defer()); }, close);
        EXPECT_EQ(closed, 0);
        EXPECT_TRUE(closes.Defer());
      },
      close);
  // Two Defer calls, yet one close, made after the outermost handler.
  EXPECT_EQ(closed, 1);

  closes.Run([] {}, close);
  EXPECT_EQ(closed, 1) << "the request was carried out and forgotten";
  EXPECT_FALSE(closes.Defer());
}

}  // namespace
}  // namespace kovarra
