/*
 * Adapts the Qt main window to the shell contract as static hooks that each take the window,
 * listed in ShellsUnderTest for the typed suite. Widgets are found by object name, and the readers
 * turn what they show into strings. Editable cells, rich-text labels and missing items are marked
 * so they read differently from plain text. Input is sent through QTest to the focused widget, and
 * message boxes are confirmed by a timer set before the blocking call.
 */
#pragma once

// The Qt window under the control contract (ui/tests/control_contract_test.cpp): how the suite
// makes, shows and pumps it, and what its widgets show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/qt/main_window.hpp"
#include "ui/qt/platform.hpp"
#include "ui/tests/shell_contract.hpp"

namespace kovarra {

struct QtShell {
  static constexpr const char* kName = "Qt";
  using Window = qt::MainWindow;

  static std::unique_ptr<Window> Load() { return Window::Load(); }
  // Waits until the window is active, because the focus and key hooks act on QApplication's focus
  // widget; a timeout is recorded as a failure but the test goes on.
  static void Show(Window& window) {
    window.ShowCentred();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // A positive time spins the event loop for that long so timers fire; zero or less handles only
  // the events already queued, once.
  static void Pump(Window&, int milliseconds) {
    if (milliseconds > 0) {
      QTest::qWait(milliseconds);
    } else {
      QApplication::processEvents();
    }
  }

  template <typename T = QWidget>
  static T& Widget(Window& window, std::string_view name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    EXPECT_TRUE(found) << name;
    return *found;
  }
  static QTableWidget& Table(Window& window) {
    return Widget<QTableWidget>(window, design::kMatchList);
  }

  // A cell the user could edit in place is shown with a mark, which the contract never expects.
  static std::string ShownCell(Window& window, int row, int column) {
    const QTableWidgetItem* item = Table(window).item(row, column);
    // A missing item reads as a marker rather than an empty string, so an expected empty cell
    // still fails.
    if (!item) return "(no item)";
    const std::string text = item->text().toStdString();
    // For example, an editable cell holding 3 reads as "(editable) 3", which no expected text
    // equals.
    return item->flags() & Qt::ItemIsEditable ? "(editable) " + text : text;
  }
  static int ShownRows(Window& window) { return Table(window).rowCount(); }
  // -1: none.
  static void SelectRow(Window& window, int row) {
    if (row < 0) {
      Table(window).clearSelection();
    } else {
      Table(window).selectRow(row);
    }
  }

  static std::vector<std::string> ShownItems(Window& window, std::string_view name) {
    auto& list = Widget<QComboBox>(window, name);
    std::vector<std::string> items;
    // Items are copied in index order, so the comparison checks their order as well.
    for (int i = 0; i < list.count(); ++i) items.push_back(list.itemText(i).toStdString());
    return items;
  }
  static int ShownCurrent(Window& window, std::string_view name) {
    return Widget<QComboBox>(window, name).currentIndex();
  }

  // Rich text or a mnemonic would show something else than the caption.
  static std::string ShownCaption(Window& window, std::string_view name) {
    QWidget& widget = Widget(window, name);
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
      // Only PlainText counts: a label left at AutoText reads as the marker too.
      return label->textFormat() == Qt::PlainText ? label->text().toStdString() : "(rich text)";
    }
    // Any widget that is not a label is taken to be a group box. A doubled && is shown as one
    // ampersand, so "A && B" reads "A & B"; a single & stays in and makes the caption differ.
    QString title = qobject_cast<QGroupBox*>(&widget)->title();
    return title.replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
  }
  static std::pair<int, int> ShownPlace(Window& window, std::string_view name) {
    const QWidget& widget = Widget(window, name);
    return {widget.x(), widget.y()};
  }

  static void Key(Window& window, TestKey key, bool shift, bool ctrl);
  static std::string FocusName(Window&) {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "(none)";
  }
  static void Focus(Window& window, std::string_view name) {
    Widget(window, name).setFocus(Qt::TabFocusReason);
  }
  // A left press in the middle of the logo.
  static void PressLogo(Window& window, int logo) {
    const design::Control* box = nullptr;
    // Every control is scanned, and the last one whose logo index equals logo is kept.
    for (const design::Control& control : design::kControls) {
      if (design::LogoIndex(control) == logo) box = &control;
    }
    QTest::mousePress(&Widget(window, box->name), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  }

  // The platform's message box, confirmed with Return by the user after a short while.
  static int ShowConfirmedMessage(const Text& text, int style, const std::optional<Text>& title) {
    // The timer is set before the call because ShowMessage blocks in the box's own modal loop,
    // which still fires timers; if no modal widget is active after 300 ms, nothing is pressed.
    QTimer::singleShot(300, [] {
      if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    return DesktopServices().ShowMessage(text, style, title);
  }

  static std::string NextTabStop(Window& window, std::string_view from, bool forward) {
    // Focus is set directly first, then Tab or Shift+Backtab goes to whatever took it, and the
    // name of the new focus is read back.
    Widget(window, from).setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "(none)";
  }
};

// The keyboard, as it reaches the control with the focus.
inline void QtShell::Key(Window& window, TestKey key, bool shift, bool ctrl) {
  Qt::Key qtKey = Qt::Key_unknown;
  switch (key) {
    case TestKey::F6:
      qtKey = Qt::Key_F6;
      break;
    case TestKey::Tab:
      // Shift+Tab becomes Backtab as Qt reports it, and Shift is still added to the modifiers
      // below.
      qtKey = shift ? Qt::Key_Backtab : Qt::Key_Tab;
      break;
    case TestKey::Left:
      qtKey = Qt::Key_Left;
      break;
    case TestKey::Right:
      qtKey = Qt::Key_Right;
      break;
    case TestKey::Home:
      qtKey = Qt::Key_Home;
      break;
    case TestKey::End:
      qtKey = Qt::Key_End;
      break;
    case TestKey::Return:
      qtKey = Qt::Key_Return;
      break;
    case TestKey::Enter:
      qtKey = Qt::Key_Enter;
      break;
    case TestKey::Space:
      qtKey = Qt::Key_Space;
      break;
    case TestKey::Menu:
      qtKey = Qt::Key_Menu;
      break;
    case TestKey::F10:
      qtKey = Qt::Key_F10;
      break;
    case TestKey::Escape:
      qtKey = Qt::Key_Escape;
      break;
  }
  Qt::KeyboardModifiers modifiers;
  if (shift) modifiers |= Qt::ShiftModifier;
  if (ctrl) modifiers |= Qt::ControlModifier;
  QWidget* focus = QApplication::focusWidget();
  // With no focus widget, the keys go to the window itself.
  QTest::keyClick(focus ? focus : &window, qtKey, modifiers);
}

using ShellsUnderTest = ::testing::Types<QtShell>;

}  // namespace kovarra
