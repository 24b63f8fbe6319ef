#pragma once

// The window's controls: Qt widgets that carry the operations the rest of the program uses.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "core/text.hpp"
#include "matches/ports.hpp"
#include "ui/design.hpp"
#include "ui/strip.hpp"
#include "ui/strip_focus.hpp"

namespace kovarra::qt {

// Left and Width of any widget.
class ControlPlace : public PlacedControl {
 public:
  explicit ControlPlace(QWidget* widget) : widget_(widget) {}
  int Left() const override;
  void SetLeft(int left) override;
  int Width() const override;

 private:
  QWidget* widget_;
};

// A window timer: not visible, ticks every Period milliseconds while Period is above 0, except
// while a query waits.
class WindowTimer : public PeriodicTimer {
 public:
  WindowTimer(QObject* parent, const QString& name);
  int Period() const override { return period_; }
  void SetPeriod(int period) override;
  void SetTickHandler(std::function<void()> handler) { onTick_ = std::move(handler); }
  QTimer& Timer() { return *timer_; }

 private:
  QTimer* timer_;
  int period_ = 0;
  std::function<void()> onTick_;
};

// 超级列表框: report view with the design's columns, whole-row single selection, grid lines, no
// editing, no sorting.
class ReportListControl : public QTableWidget, public ReportList {
 public:
  explicit ReportListControl(QWidget* parent);
  void ClearRows() override;
  int InsertRow() override;
  void SetCell(int row, int column, const Text& text) override;
  Text GetCell(int row, int column) const override;
  int RowCount() const override { return rowCount(); }
  int SelectedRow() const override;
  void SetRightClickHandler(std::function<void()> handler) { onRightClick_ = std::move(handler); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The context-menu key and Shift+F10 do what a right click does, on the selected row.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> onRightClick_;
  bool rightPressed_ = false;
};

// A drop-down list: the user can only pick an item; program writes never raise the
// list-item-selected event.
class DropDownList : public QComboBox, public ComboBox {
 public:
  explicit DropDownList(QWidget* parent);
  void ClearItems() override;
  int AddItem(const Text& text, int value = 0) override;
  int ItemCount() const override { return count(); }
  Text ItemText(int index) const override;
  int ItemValue(int index) const override;
  int SelectedIndex() const override { return currentIndex(); }
  void SetSelectedIndex(int index) override;
  void SetSelectedHandler(std::function<void()> handler) { onSelected_ = std::move(handler); }

 private:
  std::function<void()> onSelected_;
};

// A one-line label; its caption is plain text, cut at the edge.
class Label : public QLabel, public CaptionControl {
 public:
  // styles: design::Style bits.
  Label(QWidget* parent, const Text& caption, unsigned styles);
  Text Caption() const override { return caption_; }
  void SetCaption(const Text& caption) override;
  // A value a screen reader reads with its label's words before it ("总页数: 3").
  void SetSpokenTitle(const QString& title);

 private:
  void NameForScreenReader();
  Text caption_;
  QString spokenTitle_;
};

class GroupBox : public QGroupBox, public CaptionControl {
 public:
  GroupBox(QWidget* parent, const Text& caption);
  Text Caption() const override { return caption_; }
  void SetCaption(const Text& caption) override;
  // A control that a screen reader names by this box's caption, whatever it reads.
  void NameByCaption(QWidget* control);

 private:
  Text caption_;
  QWidget* named_ = nullptr;
};

// A logo: the picture stretched inside a one-pixel border, with the hand pointer. It is no tab
// stop; the keyboard reaches it through the strip (F6), and it then shows the focus mark.
class PictureBox : public QFrame {
 public:
  // x and y are in the box's client area (inside the border); keys: bit 0 Ctrl, 1 Shift, 2 Alt.
  using PressHandler = std::function<void(int x, int y, int keys)>;
  // What the keys do while it holds the focus: arrows, Home and End move along the strip; F6,
  // Tab and Shift+Tab leave it. Focus changes are reported as they happen.
  struct StripHandlers {
    std::function<void(StripKey)> move;
    std::function<void()> leave;
    std::function<void(bool focused)> focus;
  };
  PictureBox(QWidget* parent, const QPixmap& picture);
  void SetPressHandler(PressHandler handler) { onPress_ = std::move(handler); }
  void SetStripHandlers(StripHandlers handlers) { strip_ = std::move(handlers); }
  // A press without the mouse (Enter, Space, a screen reader's press action): at the box's
  // middle, no keys.
  void Press();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPixmap picture_;
  QPixmap shown_;  // the box as drawn, the picture scaled to it: made at the first paint
  PressHandler onPress_;
  StripHandlers strip_;
};

// Makes the logos known to screen readers as named buttons with a press action; once.
void InstallAccessibleLogos();

}  // namespace kovarra::qt
