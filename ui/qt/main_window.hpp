#pragma once

// The program's one window "KovarraV2.0" and its thirty-three controls.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string_view>

#include "matches/ports.hpp"
#include "ui/design.hpp"
#include "ui/qt/centring.hpp"
#include "ui/qt/controls.hpp"
#include "ui/qt/query_wait.hpp"
#include "ui/startup.hpp"
#include "ui/strip.hpp"
#include "ui/strip_focus.hpp"

namespace kovarra::qt {

class MainWindow : public QWidget, public AppWindow {
 public:
  // Creates the window with every control in its designed state and runs the created handler;
  // null when the window cannot be made (its pictures are missing).
  static std::unique_ptr<MainWindow> Load();

  MainWindow();
  // The logos' handlers go first: the focus leaves a logo as the widgets go, after the rest.
  ~MainWindow() override;

  // The handlers of the window's own events.
  void Created();
  void CanBeClosed();

  // It is centred again when the window manager gives the frame later, until the user moves it.
  void ShowCentred() override;
  void SetBrowserEvents(BrowserEvents* events) override { events_ = events; }

  ReportList& MatchList() override { return *list_; }
  ComboBox& PageList() override { return *pageList_; }
  ComboBox& PageSizeList() override { return *pageSizeList_; }
  CaptionControl& TotalPagesLabel() override { return *totalPages_; }
  CaptionControl& TotalCountLabel() override { return *totalCount_; }
  CaptionControl& MatchGroupBox() override { return *matchesBox_; }

  WindowTimer& LeftTimer() { return leftTimer_; }
  WindowTimer& RightTimer() { return rightTimer_; }
  PlacedControl& StripPlace() { return stripPlace_; }
  PlacedControl& TeamsBoxPlace() { return teamsPlace_; }
  LogoStrip& Strip() { return strip_; }

  // True when every picture of the design was found.
  bool PicturesLoaded() const { return controls_.picturesFound; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Runs a handler of the browser; input that reaches the window while a query waits (a pick
  // delivered late through the event queue) is not taken. A close request made while the handler
  // runs is carried out once it is over.
  template <typename F>
  void Raise(F&& call) {
    if (!events_ || QueryWaiting()) return;
    closes_.Run([&] { call(*events_); }, [this] { close(); });
  }
  void KeepFrameCentred();
  // The strip from the keyboard: F6 enters it where StripFocus says; F6, Tab and Shift+Tab go
  // back to the tab stop the focus came from.
  void WireLogos();
  void EnterStrip();
  void LeaveStrip();
  // Names the logos, the lists and the totals as a screen reader reads them.
  void NameForScreenReaders();

  // Every control of the design, at its index in design::kControls.
  struct Controls {
    std::array<QObject*, design::kControls.size()> objects{};
    std::array<std::unique_ptr<WindowTimer>, design::kControls.size()> timers{};
    bool picturesFound = true;
  };
  static Controls Build(MainWindow& window);
  template <typename T>
  T& Named(std::string_view name) const {
    return dynamic_cast<T&>(*controls_.objects[static_cast<std::size_t>(design::IndexOf(name))]);
  }
  WindowTimer& TimerNamed(std::string_view name) const {
    return *controls_.timers[static_cast<std::size_t>(design::IndexOf(name))];
  }

  Controls controls_;
  GroupBox* matchesBox_;
  ReportListControl* list_;
  Label* totalPages_;
  Label* totalCount_;
  DropDownList* pageList_;
  DropDownList* pageSizeList_;
  WindowTimer& leftTimer_;
  WindowTimer& rightTimer_;
  ControlPlace stripPlace_;
  ControlPlace teamsPlace_;
  LogoStrip strip_;
  StripFocus stripFocus_;
  std::array<PictureBox*, design::kLogoCount> logos_{};
  QPointer<QWidget> stripOrigin_;
  BrowserEvents* events_ = nullptr;
  KeepCentred centring_;
  DeferredClose closes_;
};

}  // namespace kovarra::qt
