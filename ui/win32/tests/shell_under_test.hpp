/*
 * Adapts the Win32 MainWindow to the shared shell contract suite, as the single type in
 * ShellsUnderTest. Static helpers make and show the window, pump its queue for a time, and read
 * back what its controls show through Win32 messages, converting wide text through GBK to UTF-8.
 * Input is simulated by posting key and mouse messages to the focused control or to a logo, then
 * pumping at once, so each helper's effect is visible when it returns. Message box helpers find
 * the thread's visible dialog-class window and confirm it from a timer.
 */
#pragma once

// The Win32 window under the control contract (ui/tests/control_contract_test.cpp): how the
// suite makes, shows and pumps it, and what its controls show.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codepage.hpp"
#include "ui/tests/shell_contract.hpp"
#include "ui/win32/main_window.hpp"
#include "ui/win32/platform.hpp"

namespace kovarra {

struct Win32Shell {
  static constexpr const char* kName = "Win32";
  using Window = win32::MainWindow;

  static std::unique_ptr<Window> Load() { return Window::Load(); }
  static void Show(Window& window) {
    window.ShowCentred();
    Pump(window, 0);
  }
  // Delivers what is waiting, as the message loop would, for about the given time. True when
  // the window has asked the loop to end meanwhile.
  static bool Pump(Window& window, int milliseconds) {
    bool quit = false;
    // The signed difference below keeps the deadline right across a GetTickCount wrap; with 0 ms
    // the do-loop still makes one full pass over the queue.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is recorded, not dispatched, and draining goes on so the remaining messages are
        // still delivered.
        if (message.message == WM_QUIT) {
          quit = true;
          continue;
        }
        if (window.PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      // Sleeps up to 10 ms or until input arrives, so a timed pump does not spin.
      if (milliseconds) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    return quit;
  }

  static HWND Control(Window& window, std::string_view name) {
    HWND found = window.ControlHandle(name);
    EXPECT_TRUE(found) << name;
    return found;
  }
  static std::string Utf8(const std::wstring& wide) {
    return GbkToUtf8(Utf16ToGbk(std::u16string(wide.begin(), wide.end())).view());
  }

  static std::string ShownCell(Window& window, int row, int column) {
    // 6000 wide characters bound what one cell can read back; LVM_GETITEMTEXTW returns the copied
    // length, which trims the buffer.
    std::wstring shown(6000, L'\0');
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = shown.data();
    cell.cchTextMax = static_cast<int>(shown.size());
    const auto length = SendMessageW(Control(window, design::kMatchList), LVM_GETITEMTEXTW,
                                     static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    shown.resize(static_cast<std::size_t>(length));
    return Utf8(shown);
  }
  static int ShownRows(Window& window) {
    return ListView_GetItemCount(Control(window, design::kMatchList));
  }
  // -1: none.
  static void SelectRow(Window& window, int row) {
    HWND list = Control(window, design::kMatchList);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    if (row >= 0) {
      ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }

  static std::vector<std::string> ShownItems(Window& window, std::string_view name) {
    HWND list = Control(window, name);
    std::vector<std::string> items;
    const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (WPARAM i = 0; static_cast<LRESULT>(i) < count; ++i) {
      // CB_GETLBTEXTLEN leaves out the terminator, so one is added for CB_GETLBTEXT, whose
      // returned length then trims it off.
      std::wstring text(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)) + 1,
                        L'\0');
      text.resize(static_cast<std::size_t>(
          SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
      items.push_back(Utf8(text));
    }
    return items;
  }
  static int ShownCurrent(Window& window, std::string_view name) {
    return static_cast<int>(SendMessageW(Control(window, name), CB_GETCURSEL, 0, 0));
  }

  // A label takes its text as it is (SS_NOPREFIX); a group box shows "&&" as "&".
  static std::string ShownCaption(Window& window, std::string_view name) {
    HWND control = Control(window, name);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    if (design::Find(name)->kind == design::Kind::GroupBox) {
      // Searching on from at + 1 after each erase turns each pair into one: "&&&&" becomes "&&&"
      // and then "&&", which is what the box displays.
      for (std::size_t at = text.find(L"&&"); at != std::wstring::npos;
           at = text.find(L"&&", at + 1)) {
        text.erase(at, 1);
      }
    }
    return Utf8(text);
  }
  static std::pair<int, int> ShownPlace(Window& window, std::string_view name) {
    HWND control = Control(window, name);
    RECT box{};
    GetWindowRect(control, &box);
    // Screen coordinates become the parent's client coordinates and are then scaled to 96 dpi: at
    // 144 dpi a left of 150 reads as 100.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&box), 2);
    const int dpi = window.Scaling().Dpi();
    return {MulDiv(box.left, 96, dpi), MulDiv(box.top, 96, dpi)};
  }

  // A key as the message loop gets it from the keyboard, posted to the control with the focus:
  // a window of a bare X server without a window manager does not reliably get the input focus.
  static void Key(Window& window, TestKey key, bool shift, bool ctrl) {
    // Indexed by the TestKey value, so this order must follow that enum's order; two entries share
    // VK_RETURN.
    static constexpr WPARAM kCodes[] = {VK_F6,    VK_TAB,  VK_LEFT,   VK_RIGHT,
                                        VK_HOME,  VK_END,  VK_RETURN, VK_RETURN,
                                        VK_SPACE, VK_APPS, VK_F10,    VK_ESCAPE};
    const WPARAM code = kCodes[static_cast<int>(key)];
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    // F10 is a system key.
    const UINT down = code == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = code == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
    HWND to = GetFocus() ? GetFocus() : window.Handle();
    PostMessageW(to, down, code, 1);
    // The press carries a repeat count of 1; the release also sets the previous-state and
    // transition bits, as a real key-up does.
    PostMessageW(to, up, code, static_cast<LPARAM>(0xC0000001u));
    Pump(window, 0);
    // Both modifiers are cleared again so the next key or test does not see them held.
    keys[VK_SHIFT] = 0;
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }
  static std::string FocusName(Window& window) {
    HWND focus = GetFocus();
    for (const design::Control& control : design::kControls) {
      if (focus && window.ControlHandle(control.name) == focus) return std::string(control.name);
    }
    return "(none)";
  }
  static void Focus(Window& window, std::string_view name) { SetFocus(Control(window, name)); }
  // A left press in the middle of the logo.
  static void PressLogo(Window& window, int logo) {
    for (const design::Control& control : design::kControls) {
      // Every control whose logo index matches is pressed, and the queue is then pumped once.
      if (design::LogoIndex(control) != logo) continue;
      HWND box = Control(window, control.name);
      PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
      PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    }
    Pump(window, 0);
  }

  // The message box that is up in this thread; null when there is none.
  static HWND MessageBoxUp() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND box, LPARAM found) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(box, name, 16);
          // #32770 is the dialog class a message box uses; returning FALSE ends the enumeration at
          // the first visible one.
          if (std::wstring(name) != L"#32770" || !IsWindowVisible(box)) return TRUE;
          *reinterpret_cast<HWND*>(found) = box;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // The platform's message box, confirmed by the user after a short while.
  static int ShowConfirmedMessage(const Text& text, int style, const std::optional<Text>& title) {
    // A thread timer serviced by the box's modal loop; the lambda captures nothing, so it converts
    // to a TIMERPROC.
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
      if (HWND box = MessageBoxUp()) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    const int pressed = DesktopServices().ShowMessage(text, style, title);
    KillTimer(nullptr, timer);
    return pressed;
  }

  static std::string NextTabStop(Window& window, std::string_view from, bool forward) {
    // GetNextDlgTabItem takes a previous flag, hence forward is inverted; a stop outside the
    // design's controls reads as "(none)".
    HWND next = GetNextDlgTabItem(window.Handle(), Control(window, from), forward ? FALSE : TRUE);
    for (const design::Control& control : design::kControls) {
      if (next && window.ControlHandle(control.name) == next) return std::string(control.name);
    }
    return "(none)";
  }
};

using ShellsUnderTest = ::testing::Types<Win32Shell>;

}  // namespace kovarra
