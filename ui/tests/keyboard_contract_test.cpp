// The window from the keyboard alone, written once for both shells (shell_under_test.hpp): the
// logo strip through F6, and the report list's context-menu key and Shift+F10, which do what a
// right click does. Through the real match browser, with the desktop recorded.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "shell_under_test.hpp"
#include "tests/support/match_object.hpp"
#include "ui/design.hpp"
#include "ui/tests/recorders.hpp"
#include "ui/tests/shell_contract.hpp"

namespace kovarra {
namespace {

// Answers every query with one match that names the team asked for, and keeps the queries.
struct TeamAnswers : MatchFetcher {
  // Each query, the part of the address after '?', in the order it came; the tests read back() for
  // the latest one.
  std::vector<std::string> queries;
  Text Fetch(const Text& url) override {
    const std::string address(url.view());
    // With no '?', find gives npos, and npos + 1 wraps to 0, so the whole address is kept.
    const std::string query = address.substr(address.find('?') + 1);
    queries.push_back(query);
    // For "a=1&p2=57&page=1", "p2=" is found at 4, so team is 7; the next '&' is at 9, which gives
    // "57" and the pairing "team 57". When p2 is the last parameter, the length is huge and substr
    // simply runs to the end.
    const std::size_t team = query.find("p2=") + 3;
    const std::string pairing = "team " + query.substr(team, query.find('&', team) - team);
    // One match object with a finished status, wrapped in the MatchList script shape and encoded
    // as GBK, as the service sends it.
    return Gbk("var MatchList = {\"total\":1,\"page\":1,\"msg\":[" +
               testing::MatchObjectJson(
                   {{"bMatchName", pairing}, {"MatchStatus", "3"}, {"MatchDate", "2026-06-01"}}) +
               "],\"totalpage\":1}");
  }
};

template <typename Shell>
class KeyboardContract : public ::testing::Test {
 protected:
  // The browser is built over this window, the recording desktop and the canned league, and is set
  // as the window's events before the window is shown, so the first key press already reaches it.
  void SetUp() override {
    window = Shell::Load();
    ASSERT_TRUE(window);
    browser = std::make_unique<MatchBrowser>(*window, desktop, league);
    window->SetBrowserEvents(browser.get());
    Shell::Show(*window);
  }
  void TearDown() override {
    if (window) window->SetBrowserEvents(nullptr);
    // SelectedTeamId is shared state that outlives the fixture, so it is reset to keep one test's
    // choice out of the next.
    SelectedTeamId() = Text();
  }
  void Key(TestKey key, bool shift = false, bool ctrl = false) {
    Shell::Key(*window, key, shift, ctrl);
  }
  // The strip's index of the logo with the focus; -1 when no logo has it.
  int FocusedLogo() {
    // The focused control's name is compared with each catalogue entry's control name converted
    // from GBK to UTF-8; the catalogue index is taken as the logo's index in the strip.
    const std::string focus = Shell::FocusName(*window);
    const auto& teams = TeamCatalogue();
    for (std::size_t i = 0; i < teams.size(); ++i) {
      if (focus == GbkToUtf8(teams[i].control.view())) return static_cast<int>(i);
    }
    return -1;
  }
  // What the list shows, every cell, and the group's caption.
  std::vector<Text> Shown() {
    // The caption comes first, then 7 cells per row, row by row, so a single row gives 8 entries.
    std::vector<Text> shown{window->MatchGroupBox().Caption()};
    ReportList& list = window->MatchList();
    for (int row = 0; row < list.RowCount(); ++row) {
      for (int column = 0; column < 7; ++column) shown.push_back(list.GetCell(row, column));
    }
    return shown;
  }
  // The query a left press of that logo makes and what the window then shows.
  std::pair<std::string, std::vector<Text>> MousePress(int logo) {
    // A real mouse press, so its query and display can be compared with what the keyboard
    // produced.
    Shell::PressLogo(*window, logo);
    return {league.queries.back(), Shown()};
  }

  RecordingDesktop desktop;
  TeamAnswers league;
  std::unique_ptr<typename Shell::Window> window;
  std::unique_ptr<MatchBrowser> browser;
};

TYPED_TEST_SUITE(KeyboardContract, ShellsUnderTest, ShellName);

TYPED_TEST(KeyboardContract, F6ArrowsHomeEndAndEnterOrSpaceChooseTeamsAsAMousePressDoes) {
  struct Step {
    std::vector<TestKey> moves;
    TestKey press;
  };
  // The expected indexes below show that an arrow at either end of the strip stops there: Home,
  // Left, Right lands on 1, not on a wrapped index.
  const std::vector<Step> steps = {
      {{TestKey::Right, TestKey::Right}, TestKey::Return},
      {{TestKey::End, TestKey::Right}, TestKey::Space},
      {{TestKey::Home, TestKey::Left, TestKey::Right}, TestKey::Enter},
  };
  std::vector<int> chosen;
  // F6 lands on whichever logo the strip gives it, so the first choice is not fixed; it is only
  // required to differ from the other two.
  this->Key(TestKey::F6);
  for (const Step& step : steps) {
    ASSERT_GE(this->FocusedLogo(), 0) << TypeParam::FocusName(*this->window);
    for (TestKey move : step.moves) this->Key(move);
    const int logo = this->FocusedLogo();
    ASSERT_GE(logo, 0) << TypeParam::FocusName(*this->window);
    chosen.push_back(logo);
    this->Key(step.press);

    const TeamEntry& team = TeamCatalogue()[static_cast<std::size_t>(logo)];
    ASSERT_FALSE(this->league.queries.empty());
    const std::string byKey = this->league.queries.back();
    // The trailing '&' makes the check fail on an id that merely begins with the team's id.
    EXPECT_NE(byKey.find("&p2=" + std::string(team.teamId.view()) + "&"), std::string::npos)
        << byKey;
    EXPECT_EQ(SelectedTeamId(), team.teamId);
    const std::vector<Text> shown = this->Shown();
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(this->FocusedLogo(), logo) << "the focus is back on the pressed logo";
    // A mouse press on the same logo must make the same query and leave the same display, so the
    // keyboard choice is the click's equal.
    EXPECT_EQ(this->MousePress(logo), std::make_pair(byKey, shown));
  }
  EXPECT_EQ(chosen, (std::vector<int>{chosen[0], 16, 1}));
  EXPECT_NE(chosen[0], 16);
  EXPECT_NE(chosen[0], 1);
  // A successful choice shows no message.
  EXPECT_TRUE(this->desktop.messages.empty());
}

// The platform's own box, confirmed by the user after a while; the rest recorded.
template <typename Shell>
struct ConfirmedBoxes : RecordingDesktop {
  int ShowMessage(const Text& text, int style, const std::optional<Text>& title) override {
    RecordingDesktop::ShowMessage(text, style, title);
    // Records the message, then shows the shell's own box and returns what the user confirmed.
    return Shell::ShowConfirmedMessage(text, style, title);
  }
};

TYPED_TEST(KeyboardContract, AfterAPressAndItsMessageTheFocusIsBackOnTheLogo) {
  // A query whose answer matches nothing: the row-matching message comes.
  struct NoMatch : MatchFetcher {
    // The answer has a total but no match list, which leads to the message.
    Text Fetch(const Text&) override { return Text("var MatchList = {\"total\":1}"); }
  } noMatch;
  ConfirmedBoxes<TypeParam> boxes;
  // This browser replaces the fixture's for this test and is detached at the end, before it goes
  // out of scope.
  MatchBrowser browser(*this->window, boxes, noMatch);
  this->window->SetBrowserEvents(&browser);
  this->Key(TestKey::F6);
  this->Key(TestKey::Right);
  const int logo = this->FocusedLogo();
  ASSERT_GE(logo, 0);
  this->Key(TestKey::Return);
  // Lets the box run and close and the focus come back before it is checked.
  TypeParam::Pump(*this->window, 100);
  EXPECT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(this->FocusedLogo(), logo) << TypeParam::FocusName(*this->window);
  this->window->SetBrowserEvents(nullptr);
}

TYPED_TEST(KeyboardContract, TabShiftTabAndF6LeaveTheStripForTheStopTheFocusCameFrom) {
  // From each stop, Shift+F6 enters the strip and Right moves within it; Tab, Shift+Tab and F6
  // must then each return the focus to the stop it came from.
  for (std::string_view from : {design::kNext, design::kPageSizeList}) {
    for (auto [key, shift] :
         {std::pair{TestKey::Tab, false}, {TestKey::Tab, true}, {TestKey::F6, false}}) {
      SCOPED_TRACE(std::string(from) + (shift ? " shift" : ""));
      TypeParam::Focus(*this->window, from);
      this->Key(TestKey::F6, true);
      ASSERT_GE(this->FocusedLogo(), 0);
      this->Key(TestKey::Right);
      ASSERT_GE(this->FocusedLogo(), 0);
      this->Key(key, shift);
      EXPECT_EQ(TypeParam::FocusName(*this->window), from);
    }
  }
}

TYPED_TEST(KeyboardContract, TabAloneNeverReachesALogo) {
  for (bool shift : {false, true}) {
    // Twelve presses go round the five stops more than twice; the focus must never be left on no
    // control.
    for (int step = 0; step < 12; ++step) {
      this->Key(TestKey::Tab, shift);
      EXPECT_EQ(this->FocusedLogo(), -1) << TypeParam::FocusName(*this->window);
      EXPECT_NE(TypeParam::FocusName(*this->window), "(none)");
    }
  }
}

TYPED_TEST(KeyboardContract, TheStripStandsStillWhileItHasTheFocusThenSwingsOnInItsDirection) {
  auto& window = *this->window;
  // Moving left, some way from either end.
  for (int waited = 0; window.StripPlace().Left() > -28 && waited < 3000; waited += 20) {
    TypeParam::Pump(window, 20);
  }
  ASSERT_LE(window.StripPlace().Left(), -28);
  this->Key(TestKey::F6);
  ASSERT_GE(this->FocusedLogo(), 0);
  // With the focus in the strip it holds still for a second, though the left timer keeps its
  // period of 100 and the right one stays at 0.
  const int held = window.StripPlace().Left();
  TypeParam::Pump(window, 1000);
  EXPECT_EQ(window.StripPlace().Left(), held);
  EXPECT_EQ(window.LeftTimer().Period(), 100);
  EXPECT_EQ(window.RightTimer().Period(), 0);

  this->Key(TestKey::Tab);
  ASSERT_EQ(this->FocusedLogo(), -1);
  // After Tab leaves the strip, the first movement must be one step of 10 to the left, so it
  // carries on in the direction it had.
  for (int waited = 0; window.StripPlace().Left() == held && waited < 3000; waited += 10) {
    TypeParam::Pump(window, 10);
  }
  EXPECT_EQ(window.StripPlace().Left(), held - 10);
}

TYPED_TEST(KeyboardContract, MenuKeyAndShiftF10OpenTheSelectedRowsAddressOrSayWhyNot) {
  auto& window = *this->window;
  // Stops the strip's ticks during the key presses.
  window.LeftTimer().SetPeriod(0);
  for (auto [name, key, shift] :
       {std::tuple{"menu key", TestKey::Menu, false}, {"Shift+F10", TestKey::F10, true}}) {
    SCOPED_TRACE(name);
    window.MatchList().ClearRows();
    this->desktop.opened.clear();
    this->desktop.messages.clear();
    TypeParam::Focus(window, design::kMatchList);

    // Pressed on the empty list; rows are then added with an address in rows 0 and 2 and different
    // text in row 1, and the key is pressed again with no row selected. The two expected messages
    // are in that order: first the empty list's, then the no-selection one's.
    this->Key(key, shift);
    ReportList& rows = window.MatchList();
    for (const char* video : {"https://h/es/video_detail.shtml?nid=1", "暂无视频",
                              "https://h/es/video_detail.shtml?nid=3"}) {
      rows.SetCell(rows.InsertRow(), 6, Gbk(video));
    }
    TypeParam::SelectRow(window, -1);
    this->Key(key, shift);
    EXPECT_EQ(this->desktop.messages, (std::vector<Text>{Gbk("无数据"), Gbk("未选中数据")}));
    EXPECT_TRUE(this->desktop.opened.empty());

    this->desktop.messages.clear();
    // Row 2 opens its address; row 1, whose cell holds no address, gives a message instead and
    // opens nothing.
    TypeParam::SelectRow(window, 2);
    this->Key(key, shift);
    TypeParam::SelectRow(window, 1);
    this->Key(key, shift);
    EXPECT_EQ(this->desktop.opened,
              std::vector<Text>{Text("https://h/es/video_detail.shtml?nid=3")});
    EXPECT_EQ(this->desktop.messages, std::vector<Text>{Gbk("比赛未开始")});
  }
  // F10 alone and the menu key with Ctrl are not the gesture.
  this->desktop.messages.clear();
  this->desktop.opened.clear();
  // With row 0 selected, which holds an address, neither key opens anything nor shows a message.
  TypeParam::SelectRow(window, 0);
  this->Key(TestKey::F10);
  this->Key(TestKey::Menu, false, true);
  EXPECT_TRUE(this->desktop.opened.empty());
  EXPECT_TRUE(this->desktop.messages.empty());
}

}  // namespace
}  // namespace kovarra
