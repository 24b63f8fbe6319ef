#pragma once

// The program's one window "KovarraV2.0" on Win32, built control by control from the design.

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "matches/ports.hpp"
#include "ui/design.hpp"
#include "ui/startup.hpp"
#include "ui/strip.hpp"
#include "ui/strip_focus.hpp"
#include "ui/win32/controls.hpp"
#include "ui/win32/picture_box.hpp"

namespace kovarra::win32 {

class MainWindow : public AppWindow {
 public:
  // Creates the window with every control in its designed state and runs the created handler;
  // null when the window cannot be made (no window, or a picture missing from the program).
  static std::unique_ptr<MainWindow> Load();

  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The handlers of the window's own events.
  void Created();
  void CanBeClosed();

  void ShowCentred() override;
  void SetBrowserEvents(BrowserEvents* events) override { events_ = events; }

  // Takes the keyboard messages that the dialog manager turns into Tab moves and close
  // requests, and the keys of the logo strip; true when the message has been handled.
  bool PreTranslate(MSG& message);

  ReportList& MatchList() override { return *list_; }
  ComboBox& PageList() override { return *pageList_; }
  ComboBox& PageSizeList() override { return *pageSizeList_; }
  CaptionControl& TotalPagesLabel() override { return *totalPages_; }
  CaptionControl& TotalCountLabel() override { return *totalCount_; }
  CaptionControl& MatchGroupBox() override { return *matchesBox_; }

  WindowTimer& LeftTimer() { return *leftTimer_; }
  WindowTimer& RightTimer() { return *rightTimer_; }
  PlacedControl& StripPlace() { return *stripPlace_; }
  PlacedControl& TeamsBoxPlace() { return *teamsPlace_; }
  LogoStrip& Strip() { return *strip_; }

  // The top-level window; null once it has been destroyed.
  HWND Handle() const { return window_; }
  // The child window of a design name; null for the timers and unknown names.
  HWND ControlHandle(std::string_view name) const;
  const Scale& Scaling() const { return scale_; }

 private:
  MainWindow();
  bool Create();
  HWND CreateControl(const design::Control& control, std::size_t index);
  // Takes over the child window made for a control: its operations and handlers.
  void Attach(const design::Control& control, std::size_t index, HWND made);
  void AttachLogo(int logo, HWND made, std::string_view picture);
  void OrderTabStops();
  // The window's icon, large and small, from the program's own.
  void SetIcons();
  // Names the logos, the lists and the totals as a screen reader reads them.
  void NameForScreenReaders();

  // Runs a handler of the browser. A close request made while it runs (a query waiting for its
  // answer, or the message box after it) is carried out once it is over.
  template <typename F>
  void Raise(F&& call) {
    if (!events_) return;
    closes_.Run([&] { call(*events_); }, [this] { PostMessageW(window_, WM_CLOSE, 0, 0); });
  }
  void Command(int id, int code);
  void Notify(const NMHDR& header);
  void PickAccepted(int id);
  // The strip from the keyboard: F6 enters it where StripFocus says; F6, Tab and Shift+Tab go
  // back to the tab stop the focus came from. True when the key was the strip's.
  bool TakeStripKey(const MSG& message);
  void EnterStrip();
  void LeaveStrip();
  HWND LogoHandle(int logo) const;
  // The strip index of a logo's window; -1 for any other window.
  int LogoOf(HWND window) const;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The focus comes back to the control that had it when the window is active again; true when
  // it has been given back (the message is then handled).
  bool KeepFocus(UINT message, WORD activation);

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool shown_ = false;
  Scale scale_;
  std::array<HWND, design::kControls.size()> handles_{};
  std::array<std::optional<PictureBox>, design::kLogoCount> logos_;
  std::optional<WindowTimer> leftTimer_;
  std::optional<WindowTimer> rightTimer_;
  std::optional<ControlPlace> stripPlace_;
  std::optional<ControlPlace> teamsPlace_;
  std::optional<LogoStrip> strip_;
  std::optional<StripFocus> stripFocus_;
  HWND stripOrigin_ = nullptr;
  std::optional<RedrawHold> redrawHold_;
  std::optional<ReportListControl> list_;
  std::optional<DropDownList> pageList_;
  std::optional<DropDownList> pageSizeList_;
  std::array<std::unique_ptr<CaptionWindow>, design::kControls.size()> captions_;
  GroupBox* matchesBox_ = nullptr;
  Label* totalPages_ = nullptr;
  Label* totalCount_ = nullptr;
  BrowserEvents* events_ = nullptr;
  DeferredClose closes_;
};

}  // namespace kovarra::win32
