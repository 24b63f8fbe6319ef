// The window from the keyboard alone: the logo strip through F6, and the report list's
// context-menu key and Shift+F10, which do what a right click does. Through the real match
// browser, with the shell's open action and the boxes recorded.
// Documented Windows turns both into WM_CONTEXTMENU in DefWindowProc; wine 8 makes none of the
// context-menu key, so the window takes both keys before DefWindowProc on either.

#include "ui/win32/main_window.hpp"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "tests/support/match_object.hpp"
#include "ui/design.hpp"
#include "ui/tests/recorders.hpp"

namespace kovarra::win32 {
namespace {

class ContextKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = MainWindow::Load();
    ASSERT_TRUE(window);
    browser = std::make_unique<MatchBrowser>(*window, desktop, fetcher);
    window->SetBrowserEvents(browser.get());
    window->LeftTimer().SetPeriod(0);
    window->ShowCentred();
    list = window->ControlHandle(design::kMatchList);
    SetFocus(list);
    Pump();
  }
  void TearDown() override { window->SetBrowserEvents(nullptr); }
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (window->PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // A key as the message loop gets it from the keyboard, with Shift held or not. Posted, not
  // sent through the X server: a window of a bare X server without a window manager does not
  // reliably get the input focus.
  void Press(UINT down, WPARAM key, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    const UINT up = down == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    PostMessageW(list, down, key, 1);
    PostMessageW(list, up, key, static_cast<LPARAM>(0xC0000001u));
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }
  void Select(int row) {
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    if (row >= 0)
      ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  RecordingDesktop desktop;
  NoService fetcher;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MatchBrowser> browser;
  HWND list = nullptr;
};

TEST_F(ContextKeyTest, MenuKeyAndShiftF10OpenTheSelectedRowsAddressOrSayWhyNot) {
  ASSERT_EQ(GetFocus(), list);
  struct Gesture {
    const char* name;
    UINT down;  // F10 is a system key
    WPARAM key;
    bool shift;
  };
  for (const Gesture& gesture : {Gesture{"menu key", WM_KEYDOWN, VK_APPS, false},
                                 Gesture{"Shift+F10", WM_SYSKEYDOWN, VK_F10, true}}) {
    SCOPED_TRACE(gesture.name);
    window->MatchList().ClearRows();
    desktop.opened.clear();
    desktop.messages.clear();

    Press(gesture.down, gesture.key, gesture.shift);
    ReportList& rows = window->MatchList();
    for (const char* video : {"https://h/es/video_detail.shtml?nid=1", "暂无视频",
                              "https://h/es/video_detail.shtml?nid=3"}) {
      rows.SetCell(rows.InsertRow(), 6, Gbk(video));
    }
    Select(-1);
    Press(gesture.down, gesture.key, gesture.shift);
    EXPECT_EQ(desktop.messages, (std::vector<Text>{Gbk("无数据"), Gbk("未选中数据")}));
    EXPECT_TRUE(desktop.opened.empty());

    desktop.messages.clear();
    Select(2);
    Press(gesture.down, gesture.key, gesture.shift);
    Select(1);
    Press(gesture.down, gesture.key, gesture.shift);
    EXPECT_EQ(desktop.opened, std::vector<Text>{Text("https://h/es/video_detail.shtml?nid=3")});
    EXPECT_EQ(desktop.messages, std::vector<Text>{Gbk("比赛未开始")});
  }
  // F10 alone is not the gesture.
  desktop.messages.clear();
  Press(WM_SYSKEYDOWN, VK_F10, false);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_TRUE(desktop.opened.size() == 1);
}

// Answers every query with one match that names the team asked for, and keeps the queries.
struct TeamAnswers : MatchFetcher {
  std::vector<std::string> queries;
  Text Fetch(const Text& url) override {
    const std::string address(url.view());
    const std::string query = address.substr(address.find('?') + 1);
    queries.push_back(query);
    const std::size_t team = query.find("p2=") + 3;
    const std::string pairing = "team " + query.substr(team, query.find('&', team) - team);
    return Gbk("var MatchList = {\"total\":1,\"page\":1,\"msg\":[" +
               kovarra::testing::MatchObjectJson(
                   {{"bMatchName", pairing}, {"MatchStatus", "3"}, {"MatchDate", "2026-06-01"}}) +
               "],\"totalpage\":1}");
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
    Pump();
  }
  void TearDown() override {
    window->SetBrowserEvents(nullptr);
    SelectedTeamId() = Text();
  }
  // Delivers what is waiting, as the message loop would, for about the given time.
  void Pump(DWORD milliseconds = 0) {
    const DWORD end = GetTickCount() + milliseconds;
    do {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (window->PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (milliseconds) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
  }
  // A key as the message loop gets it, posted to the control with the focus (see Press above).
  void Key(WPARAM key, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND to = GetFocus() ? GetFocus() : window->Handle();
    PostMessageW(to, WM_KEYDOWN, key, 1);
    PostMessageW(to, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }
  HWND LogoHandle(int logo) {
    const Text& name = TeamCatalogue()[static_cast<std::size_t>(logo)].control;
    return window->ControlHandle(GbkToUtf8(name.view()));
  }
  // The strip's index of the logo with the focus; -1 when no logo has it.
  int FocusedLogo() {
    for (int logo = 0; logo < design::kLogoCount; ++logo) {
      if (GetFocus() && LogoHandle(logo) == GetFocus()) return logo;
    }
    return -1;
  }
  // What the list shows, every cell, and the group's caption.
  std::vector<Text> Shown() {
    std::vector<Text> shown{window->MatchGroupBox().Caption()};
    ReportList& list = window->MatchList();
    for (int row = 0; row < list.RowCount(); ++row) {
      for (int column = 0; column < 7; ++column) shown.push_back(list.GetCell(row, column));
    }
    return shown;
  }
  // The query a left press of that logo makes and what the window then shows.
  std::pair<std::string, std::vector<Text>> MousePress(int logo) {
    PostMessageW(LogoHandle(logo), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    PostMessageW(LogoHandle(logo), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    Pump();
    return {league.queries.back(), Shown()};
  }

  RecordingDesktop desktop;
  TeamAnswers league;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MatchBrowser> browser;
};

TEST_F(StripKeyTest, F6ArrowsHomeEndAndEnterOrSpaceChooseTeamsAsAMousePressDoes) {
  struct Step {
    std::vector<WPARAM> moves;
    WPARAM press;
  };
  const std::vector<Step> steps = {
      {{VK_RIGHT, VK_RIGHT}, VK_RETURN},
      {{VK_END, VK_RIGHT}, VK_SPACE},
      {{VK_HOME, VK_LEFT, VK_RIGHT}, VK_RETURN},
  };
  std::vector<int> chosen;
  Key(VK_F6);
  for (const Step& step : steps) {
    ASSERT_GE(FocusedLogo(), 0);
    for (WPARAM move : step.moves) Key(move);
    const int logo = FocusedLogo();
    ASSERT_GE(logo, 0);
    chosen.push_back(logo);
    Key(step.press);

    const TeamEntry& team = TeamCatalogue()[static_cast<std::size_t>(logo)];
    ASSERT_FALSE(league.queries.empty());
    const std::string byKey = league.queries.back();
    EXPECT_NE(byKey.find("&p2=" + std::string(team.teamId.view()) + "&"), std::string::npos)
        << byKey;
    EXPECT_EQ(SelectedTeamId(), team.teamId);
    const std::vector<Text> shown = Shown();
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(FocusedLogo(), logo) << "the focus is back on the pressed logo";
    EXPECT_EQ(MousePress(logo), std::make_pair(byKey, shown));
  }
  EXPECT_EQ(chosen, (std::vector<int>{chosen[0], 16, 1}));
  EXPECT_NE(chosen[0], 16);
  EXPECT_NE(chosen[0], 1);
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(StripKeyTest, TabShiftTabAndF6LeaveTheStripForTheStopTheFocusCameFrom) {
  for (std::string_view from : {design::kNext, design::kPageSizeList}) {
    for (auto [key, shift] : {std::pair{VK_TAB, false}, {VK_TAB, true}, {VK_F6, false}}) {
      SCOPED_TRACE(std::string(from) + " " + std::to_string(key) + (shift ? " shift" : ""));
      SetFocus(window->ControlHandle(from));
      Key(VK_F6, true);
      ASSERT_GE(FocusedLogo(), 0);
      Key(VK_RIGHT);
      ASSERT_GE(FocusedLogo(), 0);
      Key(static_cast<WPARAM>(key), shift);
      EXPECT_EQ(GetFocus(), window->ControlHandle(from));
    }
  }
}

TEST_F(StripKeyTest, TabAloneNeverReachesALogo) {
  for (bool shift : {false, true}) {
    for (int step = 0; step < 12; ++step) {
      Key(VK_TAB, shift);
      EXPECT_EQ(FocusedLogo(), -1);
      EXPECT_NE(GetFocus(), nullptr);
    }
  }
}

TEST_F(StripKeyTest, TheStripStandsStillWhileItHasTheFocusThenSwingsOnInItsDirection) {
  // Moving left, some way from either end.
  const DWORD end = GetTickCount() + 3000;
  while (window->StripPlace().Left() > -28 && static_cast<LONG>(end - GetTickCount()) > 0) Pump(20);
  ASSERT_LE(window->StripPlace().Left(), -28);
  Key(VK_F6);
  ASSERT_GE(FocusedLogo(), 0);
  const int held = window->StripPlace().Left();
  Pump(1000);
  EXPECT_EQ(window->StripPlace().Left(), held);
  EXPECT_EQ(window->LeftTimer().Period(), 100);
  EXPECT_EQ(window->RightTimer().Period(), 0);

  Key(VK_TAB);
  ASSERT_EQ(FocusedLogo(), -1);
  const DWORD later = GetTickCount() + 3000;
  while (window->StripPlace().Left() == held && static_cast<LONG>(later - GetTickCount()) > 0) {
    Pump(10);
  }
  EXPECT_EQ(window->StripPlace().Left(), held - 10);
}

}  // namespace
}  // namespace kovarra::win32
