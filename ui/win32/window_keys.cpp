// The window's keyboard: the dialog manager's Tab moves and close key, the report list's
// context-menu key, and the logo strip, which F6 enters and leaves outside the Tab cycle.

#include "ui/win32/main_window.hpp"

namespace kovarra::win32 {

bool MainWindow::PreTranslate(MSG& message) {
  // The context-menu key and Shift+F10 on the list: what a right click does, on the selected
  // row. Windows makes a WM_CONTEXTMENU of them in DefWindowProc (from the key's release and
  // from Shift+F10's press), which wine does not reliably pass on to the window; taken here,
  // before DefWindowProc sees them, they do the same on both and never twice.
  const bool menuKey =
      message.message == WM_KEYUP && message.wParam == VK_APPS && GetKeyState(VK_CONTROL) >= 0;
  const bool shiftF10 = message.message == WM_SYSKEYDOWN && message.wParam == VK_F10 &&
                        GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) >= 0;
  if (list_ && message.hwnd == list_->Handle() && (menuKey || shiftF10)) {
    Raise([](BrowserEvents& e) { e.MatchListRightClicked(); });
    return true;
  }
  if (TakeStripKey(message)) return true;
  return window_ && IsDialogMessageW(window_, &message);
}

bool MainWindow::TakeStripKey(const MSG& message) {
  if (!window_ || message.message != WM_KEYDOWN ||
      (message.hwnd != window_ && !IsChild(window_, message.hwnd))) {
    return false;
  }
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const int logo = LogoOf(message.hwnd);
  if (logo < 0) {
    if (message.wParam != VK_F6 || control) return false;
    EnterStrip();
    return true;
  }
  // Inside the strip. Esc, the context-menu key and the rest are the window's as everywhere.
  auto moveTo = [this, logo](StripKey key) { SetFocus(LogoHandle(stripFocus_->Move(logo, key))); };
  switch (control ? 0 : message.wParam) {
    case VK_F6:
    case VK_TAB:
      LeaveStrip();
      return true;
    case VK_LEFT:
      if (!shift) moveTo(StripKey::Previous);
      return true;
    case VK_RIGHT:
      if (!shift) moveTo(StripKey::Next);
      return true;
    case VK_HOME:
      if (!shift) moveTo(StripKey::First);
      return true;
    case VK_END:
      if (!shift) moveTo(StripKey::Last);
      return true;
    case VK_RETURN:
    case VK_SPACE:
      // What a left press at the middle of the logo does, with no key held.
      if (!shift) logos_[static_cast<std::size_t>(logo)]->PostPress();
      return true;
    default:
      return false;
  }
}

void MainWindow::EnterStrip() {
  HWND from = GetFocus();
  stripOrigin_ = nullptr;
  for (const design::Control* stop : design::TabStops()) {
    if (stop && from && ControlHandle(stop->name) == from) stripOrigin_ = from;
  }
  SetFocus(LogoHandle(stripFocus_->Enter()));
}

void MainWindow::LeaveStrip() {
  HWND back = stripOrigin_ && IsWindow(stripOrigin_) ? stripOrigin_
                                                     : ControlHandle(design::TabStops()[0]->name);
  SetFocus(back);
}

HWND MainWindow::LogoHandle(int logo) const {
  return logos_[static_cast<std::size_t>(logo)]->Handle();
}

int MainWindow::LogoOf(HWND window) const {
  for (std::size_t logo = 0; window && logo < logos_.size(); ++logo) {
    if (logos_[logo] && logos_[logo]->Handle() == window) return static_cast<int>(logo);
  }
  return -1;
}

}  // namespace kovarra::win32
