// The window from the keyboard alone: the logo strip through F6, and the report list's
// context-menu key and Shift+F10, which do what a right click does. Through the real match
// browser, with the desktop's open action and the boxes recorded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "tests/fake_league/fake_league.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/tests/recorders.hpp"

namespace kovarra {
namespace {

// Each test gets a freshly loaded window whose events go to a real MatchBrowser over the recording
// desktop and the fetcher. The report table is found by its object name and given the focus, so
// key clicks sent to it reach the list. An ASSERT failing in SetUp stops the test before its body
// runs.
class ContextKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = MainWindow::Load();
    ASSERT_TRUE(window);
    browser = std::make_unique<MatchBrowser>(*window, desktop, fetcher);
    window->SetBrowserEvents(browser.get());
    window->ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    table = window->findChild<QTableWidget*>(QString::fromUtf8("超级列表框"));
    ASSERT_TRUE(table);
    table->setFocus();
  }
  // browser is declared after window, so it is destroyed first; clearing the window's events
  // pointer beforehand keeps the window from holding a pointer to it once it is gone.
  void TearDown() override { window->SetBrowserEvents(nullptr); }
  // Three rows are added with only column 6 set, in GBK as the list holds it: rows 0 and 2 get an
  // address, and row 1 gets text that is not an address.
  void FillRows() {
    ReportList& list = window->MatchList();
    for (const char* video : {"https://h/es/video_detail.shtml?nid=1", "暂无视频",
                              "https://h/es/video_detail.shtml?nid=3"}) {
      list.SetCell(list.InsertRow(), 6, Gbk(video));
    }
  }

  // The desktop records every address it is asked to open and every message box text, in order,
  // for the checks to compare.
  RecordingDesktop desktop;
  NoService fetcher;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MatchBrowser> browser;
  QTableWidget* table = nullptr;
};

// The second click's two boxes come in a fixed order: first the empty list, then a filled list
// with nothing selected. Then one row with an address and one without are each pressed once.
TEST_F(ContextKeyTest, MenuKeyAndShiftF10OpenTheSelectedRowsAddressOrSayWhyNot) {
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Both gestures run the same sequence. Rows, addresses and messages are reset at the start of
  // each pass, because the first pass leaves three rows behind.
  for (Key key : {Key{"menu key", Qt::Key_Menu, Qt::NoModifier},
                  Key{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
    SCOPED_TRACE(key.name);
    window->MatchList().ClearRows();
    desktop.opened.clear();
    desktop.messages.clear();

    // This first click meets an empty list and the next meets three rows with no selection; each
    // adds exactly one message, which is why the check expects two.
    QTest::keyClick(table, key.key, key.modifiers);
    FillRows();
    QTest::keyClick(table, key.key, key.modifiers);
    EXPECT_EQ(desktop.messages, (std::vector<Text>{Gbk("无数据"), Gbk("未选中数据")}));
    EXPECT_TRUE(desktop.opened.empty());

    desktop.messages.clear();
    // Row 2 holds the nid=3 address and opens it unchanged; row 1 holds no address, so it opens
    // nothing and adds a single message instead.
    table->selectRow(2);
    QTest::keyClick(table, key.key, key.modifiers);
    table->selectRow(1);
    QTest::keyClick(table, key.key, key.modifiers);
    EXPECT_EQ(desktop.opened, std::vector<Text>{Text("https://h/es/video_detail.shtml?nid=3")});
    EXPECT_EQ(desktop.messages, std::vector<Text>{Gbk("比赛未开始")});
  }
  // F10 alone and the menu key with a modifier are not the gesture.
  desktop.messages.clear();
  desktop.opened.clear();
  // Rows from the last pass remain, and row 0 holds an address, so if either key press below
  // counted as the gesture, something would have been opened or shown.
  table->selectRow(0);
  QTest::keyClick(table, Qt::Key_F10);
  QTest::keyClick(table, Qt::Key_Menu, Qt::ControlModifier);
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(desktop.messages.empty());
}

// Answers every query as the fake league would, and keeps the addresses asked for.
struct FakeLeague : MatchFetcher {
  // Each query is appended in order, so back() is always the most recent fetch.
  std::vector<std::string> queries;
  Text Fetch(const Text& url) override {
    const std::string address(url.view());
    const std::string query = address.substr(address.find('?') + 1);
    queries.push_back(query);
    // The answer is built as UTF-8 and converted to GBK, the encoding the window's text uses.
    return Utf8ToGbk(testing::FakeLeagueAnswer(query));
  }
};

class StripKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = MainWindow::Load();
    ASSERT_TRUE(window);
    browser = std::make_unique<MatchBrowser>(*window, desktop, league);
    window->SetBrowserEvents(browser.get());
    window->ShowCentred();
    // Waiting for the window to be active, not just exposed, makes QApplication::focusWidget()
    // report a focus for Key() and FocusedLogo() to use.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window->SetBrowserEvents(nullptr);
    // SelectedTeamId() returns shared state that outlives the fixture, so a team chosen in one
    // test would otherwise still be selected in the next.
    SelectedTeamId() = Text();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to whatever holds the focus, as a real keyboard's would, with the window as the
    // fallback when nothing has it.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window.get(), key, modifiers);
  }
  // The strip's index of the logo with the focus; -1 when no logo has it.
  static int FocusedLogo() {
    QWidget* focus = QApplication::focusWidget();
    const auto& teams = TeamCatalogue();
    for (std::size_t i = 0; focus && i < teams.size(); ++i) {
      // Catalogue control names are GBK, so each is converted to UTF-8 before it is compared with
      // the widget's object name.
      if (focus->objectName() == QString::fromUtf8(GbkToUtf8(teams[i].control.view()))) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  static std::string FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "(none)";
  }
  // What the list shows, every cell, and the group's caption.
  std::vector<std::string> Shown() {
    // The caption comes first, then 7 cells per row, row by row: two rows give 1 + 14 = 15
    // strings.
    std::vector<std::string> shown{GbkToUtf8(window->MatchGroupBox().Caption().view())};
    ReportList& list = window->MatchList();
    for (int row = 0; row < list.RowCount(); ++row) {
      for (int column = 0; column < 7; ++column) {
        shown.push_back(GbkToUtf8(list.GetCell(row, column).view()));
      }
    }
    return shown;
  }
  // The query a left press of that logo makes and what the window then shows.
  std::pair<std::string, std::vector<std::string>> MousePress(int logo) {
    const std::string name =
        GbkToUtf8(TeamCatalogue()[static_cast<std::size_t>(logo)].control.view());
    QTest::mousePress(window->findChild<QWidget*>(QString::fromUtf8(name)), Qt::LeftButton);
    // The last query and the display are returned as one pair, so they can be compared in one
    // check with what the keyboard produced.
    return {league.queries.back(), Shown()};
  }

  RecordingDesktop desktop;
  FakeLeague league;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MatchBrowser> browser;
};

TEST_F(StripKeyTest, F6ArrowsHomeEndAndEnterOrSpaceChooseTeamsAsAMousePressDoes) {
  struct Step {
    std::vector<Qt::Key> moves;
    Qt::Key press;
  };
  // Each step starts from the logo the previous press left focused. The expected 16 and 1 show the
  // ends do not wrap: after Home, Left stays on index 0 and Right gives 1.
  const std::vector<Step> steps = {
      {{Qt::Key_Right, Qt::Key_Right}, Qt::Key_Return},
      {{Qt::Key_End, Qt::Key_Right}, Qt::Key_Space},
      {{Qt::Key_Home, Qt::Key_Left, Qt::Key_Right}, Qt::Key_Enter},
  };
  std::vector<int> chosen;
  // F6 alone moves the focus into the strip; where it lands decides the first choice.
  Key(Qt::Key_F6);
  for (const Step& step : steps) {
    ASSERT_GE(FocusedLogo(), 0) << FocusName();
    for (Qt::Key move : step.moves) Key(move);
    const int logo = FocusedLogo();
    ASSERT_GE(logo, 0) << FocusName();
    chosen.push_back(logo);
    Key(step.press);

    const TeamEntry& team = TeamCatalogue()[static_cast<std::size_t>(logo)];
    ASSERT_FALSE(league.queries.empty());
    const std::string byKey = league.queries.back();
    // The id is matched with '&' on both sides, so a longer id that merely contains it does not
    // pass.
    EXPECT_NE(byKey.find("&p2=" + std::string(team.teamId.view()) + "&"), std::string::npos)
        << byKey;
    EXPECT_EQ(SelectedTeamId(), team.teamId);
    const std::vector<std::string> shown = Shown();
    EXPECT_GT(shown.size(), 1u);
    EXPECT_EQ(FocusedLogo(), logo) << "the focus is back on the pressed logo";
    // A mouse press on the same logo must produce the same query and the same display, so a key
    // choice and a click are interchangeable.
    EXPECT_EQ(MousePress(logo), std::make_pair(byKey, shown));
  }
  // The first index depends on where F6 lands, so it is only required to differ from the two fixed
  // ones.
  EXPECT_EQ(chosen, (std::vector<int>{chosen[0], 16, 1}));
  EXPECT_NE(chosen[0], 16);
  EXPECT_NE(chosen[0], 1);
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(StripKeyTest, TabShiftTabAndF6LeaveTheStripForTheStopTheFocusCameFrom) {
  for (const char* from : {"按钮_下一页", "组合框_显示数量"}) {
    for (auto [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
                                  {Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                  {Qt::Key_F6, Qt::KeyboardModifiers()}}) {
      SCOPED_TRACE(std::string(from) + " " + std::to_string(key));
      // The focus is placed with TabFocusReason, as a Tab would place it, before Shift+F6 moves it
      // into the strip.
      window->findChild<QWidget*>(QString::fromUtf8(from))->setFocus(Qt::TabFocusReason);
      Key(Qt::Key_F6, Qt::ShiftModifier);
      ASSERT_GE(FocusedLogo(), 0) << FocusName();
      Key(Qt::Key_Right);
      ASSERT_GE(FocusedLogo(), 0) << FocusName();
      // Each of Tab, Shift+Tab and F6 must return the focus to the widget it started on, even
      // after Right has moved it within the strip.
      Key(key, modifiers);
      EXPECT_EQ(FocusName(), from);
    }
  }
}

TEST_F(StripKeyTest, TabAloneNeverReachesALogo) {
  // Twelve presses each way never land on a logo, so the logos are left out of the tab chain in
  // both directions.
  for (int step = 0; step < 12; ++step) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedLogo(), -1) << FocusName();
  }
  for (int step = 0; step < 12; ++step) {
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedLogo(), -1) << FocusName();
  }
}

TEST_F(StripKeyTest, TheStripStandsStillWhileItHasTheFocusThenSwingsOnInItsDirection) {
  // Moving left, some way from either end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->StripPlace().Left() <= -28; }, 3000));
  Key(Qt::Key_F6);
  ASSERT_GE(FocusedLogo(), 0);
  // Once a logo has the focus, the strip must keep this position for a full second, while the left
  // timer keeps its period of 100 and the right timer stays at 0.
  const int held = window->StripPlace().Left();
  QTest::qWait(1000);
  EXPECT_EQ(window->StripPlace().Left(), held);
  EXPECT_EQ(window->LeftTimer().Period(), 100);
  EXPECT_EQ(window->RightTimer().Period(), 0);

  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusedLogo(), -1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->StripPlace().Left() != held; }, 3000));
  // After Tab takes the focus out of the strip, the first move is one step of 10 pixels further
  // left, continuing in the direction it was going.
  EXPECT_EQ(window->StripPlace().Left(), held - 10);
}

}  // namespace
}  // namespace kovarra
