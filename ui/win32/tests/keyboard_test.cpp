// The report list from the keyboard: the context-menu key and Shift+F10 do what a right click
// does, through the real match browser, with the shell's open action and the boxes recorded.
// Documented Windows turns both into WM_CONTEXTMENU in DefWindowProc; wine 8 makes none of the
// context-menu key, so the window takes both keys before DefWindowProc on either.

#include "ui/win32/main_window.hpp"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "ui/design.hpp"
#include "ui/tests/recorders.hpp"

namespace kovarra::win32 {
namespace {

class ContextKeyTest : public testing::Test {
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

}  // namespace
}  // namespace kovarra::win32
