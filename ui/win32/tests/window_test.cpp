/*
 * Checks the main window, as the fixture with Win32Shell creates it, against the design tables.
 * Each control's parent, place, size, caption, style and font are read back from the live windows
 * and compared with the designed values passed through the window's scaling. Other tests cover the
 * frame and centred placement, logo painting, the lists' and timers' created state, the strip's
 * swing between its ends, events reaching the browser's log, and closing. Messages are delivered
 * by pumping, which also records whether a quit was posted.
 */
#include "ui/win32/main_window.hpp"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "shell_under_test.hpp"
#include "ui/design.hpp"
#include "ui/win32/wide_text.hpp"

namespace kovarra::win32 {
namespace {

std::wstring TextOf(HWND window) {
  // The extra character leaves room for the terminating null; the resize then cuts the string to
  // the characters actually copied, so it compares equal to a plain wide string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  // Class names longer than 63 characters come back cut short; the zeroed array keeps the result
  // null-terminated.
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

RECT PlaceInParent(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  // A RECT is laid out as two POINTs, so mapping two points turns the screen rectangle into the
  // parent's client coordinates; for the window itself the parent is null and the result stays in
  // screen coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&box), 2);
  return box;
}

class WindowTest : public WindowFixture<Win32Shell> {
 protected:
  // Delivers what is waiting, as the message loop would, for about the given time.
  void Pump(int milliseconds = 0) { quitPosted |= Win32Shell::Pump(*window, milliseconds); }
  HWND Control(std::string_view name) { return Win32Shell::Control(*window, name); }
  // Design sizes are in unscaled units; every comparison expects the exact scaled value, so
  // rounding must match the window's own.
  int Scaled(int pixels) { return window->Scaling()(pixels); }

  bool quitPosted = false;
};

TEST_F(WindowTest, EveryControlReadsBackItsDesignedParentPlaceSizeAndCaption) {
  for (const design::Control& control : design::kControls) {
    SCOPED_TRACE(control.name);
    // Timers are designed entries with no window, so no handle may exist for them.
    if (control.kind == design::Kind::Timer) {
      EXPECT_EQ(window->ControlHandle(control.name), nullptr);
      continue;
    }
    HWND handle = Control(control.name);
    HWND parent = control.parent.empty() ? window->Handle() : Control(control.parent);
    EXPECT_EQ(GetParent(handle), parent);
    const RECT place = PlaceInParent(handle);
    EXPECT_EQ(place.left, Scaled(control.left));
    EXPECT_EQ(place.top, Scaled(control.top));
    EXPECT_EQ(place.right - place.left, Scaled(control.width));
    // A drop-down list reports the height of its selection field, not the designed one.
    if (control.kind != design::Kind::ComboBox) {
      EXPECT_EQ(place.bottom - place.top, Scaled(control.height));
    }
    const bool captioned = control.kind == design::Kind::Label ||
                           control.kind == design::Kind::Button ||
                           control.kind == design::Kind::GroupBox;
    if (captioned) {
      EXPECT_EQ(TextOf(handle), WideDesign(control.caption));
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    // A negative tab order in the design means the control must not be a tab stop.
    EXPECT_EQ((style & WS_TABSTOP) != 0, control.tabOrder >= 0);
    EXPECT_EQ((style & WS_BORDER) != 0, (control.styles & design::kBordered) != 0);
    if (control.kind == design::Kind::Label) {
      EXPECT_EQ(ClassOf(handle), L"Static");
      // SS_TYPEMASK isolates the static's alignment type from its other style bits.
      EXPECT_EQ(style & SS_TYPEMASK,
                static_cast<DWORD>((control.styles & design::kCentred) ? SS_CENTER : SS_LEFT));
    }
  }
}

TEST_F(WindowTest, EveryControlAndBothPartsOfTheDropDownListsDrawInTheDialogFont) {
  const auto fontOf = [](HWND control) {
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  };
  // The match list's font is the reference: every control that shows text must carry this same
  // font handle.
  const HFONT dialog = fontOf(Control(design::kMatchList));
  ASSERT_NE(dialog, nullptr);
  for (const design::Control& control : design::kControls) {
    // The strip and the logos are the window's own classes and show no text.
    if (control.kind == design::Kind::Timer || control.kind == design::Kind::ShapeBox ||
        control.kind == design::Kind::PictureBox) {
      continue;
    }
    SCOPED_TRACE(control.name);
    HWND handle = Control(control.name);
    EXPECT_EQ(fontOf(handle), dialog);
    if (control.kind != design::Kind::ComboBox) continue;
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(handle, &parts));
    ASSERT_NE(parts.hwndList, nullptr);
    EXPECT_EQ(fontOf(parts.hwndList), dialog);
    // A drop-down list's item part may be missing or be the combo itself; only a separate edit
    // window is checked.
    if (parts.hwndItem && parts.hwndItem != handle) {
      EXPECT_EQ(fontOf(parts.hwndItem), dialog);
    }
  }
  // The list view's header is its own window and needs the font set separately.
  EXPECT_EQ(fontOf(ListView_GetHeader(Control(design::kMatchList))), dialog);
}

TEST_F(WindowTest, WindowHasItsTitleFixedFrameAndOuterSizeAndShowsCentred) {
  EXPECT_EQ(TextOf(window->Handle()), L"KovarraV2.0");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->Handle(), GWL_STYLE));
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  window->ShowCentred();
  Pump(50);
  RECT outer{};
  GetWindowRect(window->Handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, Scaled(968));
  EXPECT_EQ(outer.bottom - outer.top, Scaled(639));
  // Centred by integer halving: on a 1920-pixel screen with an unscaled 968-pixel width, left is
  // (1920 - 968) / 2 = 476.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - Scaled(968)) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - Scaled(639)) / 2);
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST_F(WindowTest, LogosInViewArePaintedFromTheirPictures) {
  // With the left timer stopped, the strip cannot move while the pixels are sampled.
  window->LeftTimer().SetPeriod(0);
  window->ShowCentred();
  Pump(100);
  for (std::string_view name : {"图片框_blg", "图片框_ig", "图片框_omg"}) {
    HWND logo = Control(name);
    RECT client{};
    GetClientRect(logo, &client);
    HDC dc = GetDC(logo);
    // The shields fill the middle of each picture with their team's colour.
    const COLORREF middle = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(logo, dc);
    // GetPixel gives CLR_INVALID when the point lies outside the clipping region, so both checks
    // are needed to show the picture was actually painted.
    EXPECT_NE(middle, GetSysColor(COLOR_BTNFACE)) << name;
    EXPECT_NE(middle, CLR_INVALID) << name;
  }
}

TEST_F(WindowTest, CreatedStateOfListsTimersAndLabels) {
  EXPECT_EQ(window->PageList().SelectedIndex(), 0);
  EXPECT_EQ(window->PageList().ItemText(0), Text("1"));
  EXPECT_EQ(window->PageSizeList().SelectedIndex(), 0);
  EXPECT_EQ(window->PageSizeList().ItemCount(), 3);
  EXPECT_EQ(window->PageSizeList().ItemText(2), Text("20"));
  EXPECT_EQ(window->PageSizeList().ItemValue(2), 0);
  EXPECT_EQ(window->LeftTimer().Period(), 100);
  EXPECT_EQ(window->RightTimer().Period(), 0);
  EXPECT_EQ(window->MatchList().RowCount(), 0);
  EXPECT_EQ(window->MatchList().SelectedRow(), -1);
  EXPECT_EQ(window->TotalPagesLabel().Caption(), Text());
  EXPECT_EQ(window->MatchGroupBox().Caption(), Gbk("近期比赛"));
  EXPECT_EQ(window->StripPlace().Left(), 2);
  EXPECT_EQ(window->StripPlace().Width(), 1992);
  EXPECT_EQ(window->TeamsBoxPlace().Width(), 960);
  // Created raised nothing.
  Pump(20);
  EXPECT_TRUE(events.log.empty());
}

TEST_F(WindowTest, ListColumnsAndStyles) {
  HWND list = Control(design::kMatchList);
  EXPECT_EQ(ClassOf(list), WC_LISTVIEWW);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(list, GWL_STYLE));
  EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_TRUE(GetWindowLongPtrW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  const auto extended = ListView_GetExtendedListViewStyle(list);
  EXPECT_TRUE(extended & LVS_EX_GRIDLINES);
  EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
  EXPECT_FALSE(extended & LVS_EX_CHECKBOXES);
  for (std::size_t c = 0; c < design::kColumns.size(); ++c) {
    wchar_t title[32] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = title;
    column.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(std::wstring(title), WideDesign(design::kColumns[c].title));
    EXPECT_EQ(column.cx, Scaled(design::kColumns[c].width));
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }
  // The header count is checked against a fixed seven, independent of the design table's size.
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 7);
  // The drop-down lists: pick only, unsorted.
  for (std::string_view name : {design::kPageList, design::kPageSizeList}) {
    const auto comboStyle = static_cast<DWORD>(GetWindowLongPtrW(Control(name), GWL_STYLE));
    // The low two style bits hold the combo type: 1 simple, 2 drop-down, 3 drop-down list.
    EXPECT_EQ(comboStyle & 3, static_cast<DWORD>(CBS_DROPDOWNLIST)) << name;
    EXPECT_FALSE(comboStyle & CBS_SORT) << name;
  }
}

TEST_F(WindowTest, StripSwingsBetweenItsEnds) {
  window->LeftTimer().SetPeriod(0);
  LogoStrip& strip = window->Strip();
  // Each leftward tick moves the strip 10 units. After tick 105 its left is 2 - 1050 = -1048; only
  // then does the right timer start, at period 100.
  for (int tick = 1; tick <= 105; ++tick) {
    strip.LeftwardTick();
    ASSERT_EQ(window->StripPlace().Left(), 2 - 10 * tick);
    ASSERT_EQ(window->RightTimer().Period(), tick == 105 ? 100 : 0) << tick;
  }
  EXPECT_EQ(window->LeftTimer().Period(), 0);
  EXPECT_EQ(PlaceInParent(Control(design::kStrip)).left, Scaled(-1048));
  // From -1048, 106 rightward ticks of 10 give -1048 + 1060 = 12, where the left timer restarts
  // and the right one stops.
  for (int tick = 1; tick <= 106; ++tick) strip.RightwardTick();
  EXPECT_EQ(window->StripPlace().Left(), 12);
  EXPECT_EQ(window->LeftTimer().Period(), 100);
  EXPECT_EQ(window->RightTimer().Period(), 0);
}

TEST_F(WindowTest, EventsReachTheBrowser) {
  // A left press on the fourth logo with Ctrl and Shift held: client position and key state.
  HWND logo = Control("图片框_ig");
  SendMessageW(logo, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL | MK_SHIFT, MAKELPARAM(5, 7));
  SendMessageW(logo, WM_LBUTTONUP, 0, MAKELPARAM(5, 7));
  SendMessageW(Control(design::kPrevious), BM_CLICK, 0, 0);
  SendMessageW(Control(design::kNext), BM_CLICK, 0, 0);
  // The drop-down lists' own notification that the user's pick was accepted: the event
  // follows once the notification has been delivered and its message processed.
  for (std::string_view name : {design::kPageSizeList, design::kPageList}) {
    HWND combo = Control(name);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(combo));
  }
  // The button clicks and logo press are logged at once; the two drop-down events wait until their
  // notifications are processed, so only three entries exist before pumping.
  EXPECT_EQ(events.log.size(), 3u);
  Pump(20);
  EXPECT_EQ(events.log,
            (std::vector<std::string>{"logo 3 5,7 3", "previous", "next", "size", "page"}));
}

TEST_F(WindowTest, RightClickSelectsTheRowUnderThePointerFirst) {
  ReportList& list = window->MatchList();
  for (int i = 0; i < 3; ++i) list.InsertRow();
  HWND handle = Control(design::kMatchList);
  RECT row{};
  // Bounds of the second row; the click lands 20 pixels in, halfway down it.
  ListView_GetItemRect(handle, 1, &row, LVIR_BOUNDS);
  auto rightClick = [&](int x, int y) {
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = handle;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(handle));
    click.hdr.code = static_cast<UINT>(NM_RCLICK);
    click.ptAction = {x, y};
    SendMessageW(GetParent(handle), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  };
  rightClick(row.left + 20, (row.top + row.bottom) / 2);
  // Below the last row: still a right click, the selection left as the list keeps it.
  rightClick(20, Scaled(300));
  EXPECT_EQ(events.log, (std::vector<std::string>{"right 1", "right 1"}));
}

// A close request to post; the name labels the test case in output and in the generated test name.
struct CloseCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class WindowCloseTest : public WindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(WindowCloseTest, ClosingStopsBothTimersAndDestroysTheWindow) {
  window->ShowCentred();
  // The right timer is set running so that the test can show closing stops both timers, not just
  // the one that was already running.
  window->RightTimer().SetPeriod(100);
  const CloseCase& c = GetParam();
  // A key press is posted to the list, as a key reaches a focused control; the other requests go
  // to the top-level window.
  HWND target = c.message == WM_KEYDOWN ? Control(design::kMatchList) : window->Handle();
  PostMessageW(target, c.message, c.wParam, 0);
  Pump(50);
  // After destruction the window object no longer reports a handle.
  EXPECT_EQ(window->Handle(), nullptr);
  EXPECT_EQ(window->LeftTimer().Period(), 0);
  EXPECT_EQ(window->RightTimer().Period(), 0);
  // The program has one window: the loop is told to end.
  EXPECT_TRUE(quitPosted);
}

// Each case's name becomes the test-name suffix, so it must stay a valid identifier of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, WindowCloseTest,
                         testing::Values(CloseCase{"Esc", WM_KEYDOWN, VK_ESCAPE},
                                         CloseCase{"CloseBox", WM_SYSCOMMAND, SC_CLOSE},
                                         CloseCase{"CloseRequest", WM_CLOSE, 0}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace kovarra::win32
