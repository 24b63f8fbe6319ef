/*
 * Checks the Qt main window against its design and its behaviour: parents, places and sizes,
 * captions, table columns, tab stops, the state on first show, the strip's motion, the events
 * raised to the browser, and closing. Each test gets a window from WindowFixture<QtShell>, and the
 * fixture's events.log records each browser event as a string that tests compare with expected
 * sequences. Find looks a child up by object name and reports a missing one without stopping, so
 * loops skip absent controls and a final count catches them. Show centres the window and waits
 * until it is exposed, before any step that needs a platform window.
 */
#include "ui/qt/main_window.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <array>
#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "shell_under_test.hpp"
#include "ui/qt/qt_text.hpp"

namespace kovarra::qt {
namespace {

// Written out here, not read from the design table that builds the window.
constexpr int kClientWidth = 960;
constexpr int kClientHeight = 606;
constexpr int kLogoCount = 17;
// The order fixes each logo's index, which is both its column in the strip and the number in its
// "logo N" event; for example, index 16 is "we".
constexpr std::array<const char*, kLogoCount> kLogoNames = {
    "blg", "edg", "fpx", "ig",  "jdg", "lgd", "lng", "omg", "ra",
    "rng", "rw",  "sn",  "tes", "tt",  "up",  "v5",  "we"};

// Object names and captions are compared as QString, so the UTF-8 literals below are converted
// first.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

class WindowTest : public WindowFixture<QtShell> {
 protected:
  void Show() {
    window->ShowCentred();
    // An ASSERT in a void helper returns only from Show on failure, so the calling test goes on
    // and reports its own failures.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  template <typename T = QWidget>
  T* Find(const char* name) {
    T* found = window->findChild<T*>(U(name));
    // EXPECT rather than ASSERT: the missing name is reported, and the caller gets null and can
    // skip that control.
    EXPECT_TRUE(found) << name;
    return found;
  }
  QTableWidget* Table() { return Find<QTableWidget>("超级列表框"); }
};

TEST_F(WindowTest, EveryControlHasItsDesignedParentPlaceAndSize) {
  struct Place {
    const char* name;
    const char* parent;
    int left, top, width, height;
  };
  // Each place is relative to its parent's client area. 外形框_战队 is the logo strip, 1992 wide: 4
  // more than the last logo's right edge at 16 * 118 + 100 = 1988, and wider than the 960-pixel
  // window, so only part of it shows.
  const std::vector<Place> places = {
      {"分组框_lpl战队", "KovarraV2.0", 0, 8, 960, 147},
      {"外形框_战队", "分组框_lpl战队", 2, 23, 1992, 104},
      {"分组框_近期比赛", "KovarraV2.0", 7, 166, 949, 440},
      {"超级列表框", "分组框_近期比赛", 8, 17, 934, 383},
      {"标签3", "分组框_近期比赛", 8, 408, 43, 24},
      {"标签_总页数", "分组框_近期比赛", 53, 408, 40, 24},
      {"标签5", "分组框_近期比赛", 100, 408, 43, 24},
      {"标签_总数量", "分组框_近期比赛", 145, 408, 40, 24},
      {"按钮_上一页", "分组框_近期比赛", 208, 408, 64, 24},
      {"按钮_下一页", "分组框_近期比赛", 280, 408, 64, 24},
      {"标签1", "分组框_近期比赛", 353, 408, 43, 24},
      {"组合框_当前页", "分组框_近期比赛", 397, 409, 64, 20},
      {"标签2", "分组框_近期比赛", 467, 408, 54, 24},
      {"组合框_显示数量", "分组框_近期比赛", 527, 409, 64, 20},
  };
  // Counts the controls actually checked: 14 places, 17 logos and 2 timers make the 33 expected
  // below, so any control that is missing lowers the total.
  int checked = 0;
  for (const Place& p : places) {
    QWidget* w = Find(p.name);
    if (!w) continue;
    EXPECT_EQ(w->parentWidget()->objectName(), U(p.parent)) << p.name;
    EXPECT_EQ(w->geometry(), QRect(p.left, p.top, p.width, p.height)) << p.name;
    ++checked;
  }
  for (int i = 0; i < kLogoCount; ++i) {
    const std::string name = std::string("图片框_") + kLogoNames[i];
    QWidget* logo = Find(name.c_str());
    if (!logo) continue;
    EXPECT_EQ(logo->parentWidget()->objectName(), U("外形框_战队"));
    // Logos stand 118 pixels apart from the strip's left edge, so logo 16 is at 1888.
    EXPECT_EQ(logo->geometry(), QRect(118 * i, 2, 100, 100)) << name;
    EXPECT_EQ(logo->cursor().shape(), Qt::PointingHandCursor);
    ++checked;
  }
  for (const char* timer : {"时钟_向左滚动", "时钟_向右滚动"}) {
    // The timers are QObjects, not widgets, so Find<QWidget> would not reach them and
    // findChild<QTimer*> is used instead.
    QTimer* t = window->findChild<QTimer*>(U(timer));
    ASSERT_TRUE(t) << timer;
    EXPECT_EQ(t->parent()->objectName(), U("分组框_lpl战队"));
    ++checked;
  }
  EXPECT_EQ(checked, 33);
  EXPECT_EQ(window->size(), QSize(kClientWidth, kClientHeight));
  // Equal minimum and maximum sizes make the window fixed-size.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(window->windowTitle(), U("KovarraV2.0"));
  // A window with no icon would give a null pixmap, whose size is not 48x48.
  EXPECT_EQ(window->windowIcon().pixmap(48, 48).size(), QSize(48, 48));
}

TEST_F(WindowTest, CaptionsColumnsAndItemsAsDesigned) {
  const std::vector<std::pair<const char*, const char*>> captions = {
      {"标签3", "总页数:"},   {"标签5", "总数量:"}, {"标签1", "当前页:"},
      {"标签2", "显示数量:"}, {"标签_总页数", ""},  {"标签_总数量", ""}};
  for (const auto& [name, caption] : captions) {
    if (QLabel* label = Find<QLabel>(name)) {
      EXPECT_EQ(label->text(), U(caption)) << name;
    }
  }
  EXPECT_EQ(Find<QGroupBox>("分组框_lpl战队")->title(), U("LPL战队"));
  EXPECT_EQ(Find<QGroupBox>("分组框_近期比赛")->title(), U("近期比赛"));
  EXPECT_EQ(Find<QPushButton>("按钮_上一页")->text(), U("上一页"));
  EXPECT_EQ(Find<QPushButton>("按钮_下一页")->text(), U("下一页"));

  const std::vector<std::pair<const char*, int>> columns = {
      {"状态", 70},  {"时间", 140}, {"胜败", 50},     {"对战双方", 100},
      {"解说", 130}, {"赛事", 100}, {"视频地址", 320}};
  QTableWidget* table = Table();
  // The ASSERT guards the seven-column loop below from indexing missing header items.
  ASSERT_EQ(table->columnCount(), 7);
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(table->horizontalHeaderItem(c)->text(), U(columns[c].first));
    EXPECT_EQ(table->columnWidth(c), columns[c].second);
  }
  EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(table->isSortingEnabled());
  EXPECT_TRUE(table->showGrid());

  // Read through the shell's ComboBox interface, so the texts and item values are the ones the
  // browser sees.
  ComboBox& sizes = window->PageSizeList();
  ASSERT_EQ(sizes.ItemCount(), 3);
  EXPECT_EQ(sizes.ItemText(2), Text("20"));
  EXPECT_EQ(sizes.ItemValue(1), 0);
  EXPECT_FALSE(Find<QComboBox>("组合框_显示数量")->isEditable());

  // Tab stops: the list, the two buttons and the two combo boxes, nothing else.
  int tabStops = 0;
  // Counts named widgets that take Tab focus and would be visible. The 17 logos are named, so a
  // count of 5 also requires that none of them takes Tab focus.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(window.get()) &&
        !w->objectName().isEmpty()) {
      ++tabStops;
    }
  }
  EXPECT_EQ(tabStops, 5);
}

TEST_F(WindowTest, FirstShowIsCentredWithPageOneSizeFiveAndAMovingStrip) {
  Show();
  // The offscreen platform, like a window manager, gives the frame only once the window is up.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Read from the platform window: the widget keeps the first frame it saw.
  const QRect frame = window->windowHandle()->frameGeometry();
  // Non-null margins show that the platform has reported a real frame, and the horizontal
  // tolerance below depends on them.
  const QMargins margins = window->windowHandle()->frameMargins();
  ASSERT_FALSE(margins.isNull());
  // Vertical centring is exact: the frame's top sits half the leftover screen height below the
  // screen's top.
  EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
  // Its 800-pixel screen is narrower than the window, and it pushes a window that starts left
  // of the screen right by the frame's margin.
  EXPECT_NEAR(frame.left(), screen.left() + (screen.width() - frame.width()) / 2, margins.left());

  // The created handler has already run: page index 0 reading "1", page size index 0 reading "5",
  // an empty list with no selection, and blank total captions.
  EXPECT_EQ(window->PageList().SelectedIndex(), 0);
  EXPECT_EQ(window->PageList().ItemText(0), Text("1"));
  EXPECT_EQ(window->PageSizeList().SelectedIndex(), 0);
  EXPECT_EQ(Find<QComboBox>("组合框_显示数量")->currentText(), U("5"));
  EXPECT_EQ(window->MatchList().RowCount(), 0);
  EXPECT_EQ(window->MatchList().SelectedRow(), -1);
  EXPECT_TRUE(window->TotalPagesLabel().Caption().empty());
  EXPECT_TRUE(window->TotalCountLabel().Caption().empty());
  // The left timer runs at 100 ms and the right one is stopped, so the strip starts out moving
  // left.
  EXPECT_EQ(window->LeftTimer().Period(), 100);
  EXPECT_TRUE(window->LeftTimer().Timer().isActive());
  EXPECT_EQ(window->RightTimer().Period(), 0);
  EXPECT_FALSE(window->RightTimer().Timer().isActive());
  EXPECT_EQ(window->StripPlace().Left(), 2);
  // Spins the event loop until at least one 10-pixel tick has moved the strip from 2 to -8.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->StripPlace().Left() <= -8; }, 3000));
  // Every tick moves exactly 10, so left minus 2 is a multiple of 10; for example, -18 - 2 = -20,
  // and C++ % gives 0 for negative multiples too.
  EXPECT_EQ((window->StripPlace().Left() - 2) % 10, 0);
  // Showing the window and ticking the strip raise no browser event.
  EXPECT_TRUE(events.log.empty());
}

TEST_F(WindowTest, DesignedComboBoxesStartWithNoCurrentItem) {
  MainWindow bare;  // created, but its created handler not run
  // -1 means no current item; the first-show test sees index 0 only after the created handler has
  // run.
  EXPECT_EQ(bare.PageList().SelectedIndex(), -1);
  EXPECT_EQ(bare.PageSizeList().SelectedIndex(), -1);
  EXPECT_EQ(bare.LeftTimer().Period(), 0);
}

TEST_F(WindowTest, UserPickRaisesListItemSelectedAfterTheListClosed) {
  Show();
  auto* sizes = Find<QComboBox>("组合框_显示数量");
  // Opens the drop-down, waits until its list is exposed, then accepts a row with Return, as a
  // user would.
  auto pick = [&](int row) {
    sizes->showPopup();
    QAbstractItemView* view = sizes->view();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The pointer on the item, then Enter: the list's own way of accepting a choice.
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
  };
  pick(2);
  // Raised through the event queue, not from inside the list's own notification.
  EXPECT_TRUE(events.log.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !events.log.empty(); }, 2000));
  EXPECT_EQ(events.log, (std::vector<std::string>{"size"}));
  EXPECT_EQ(window->PageSizeList().SelectedIndex(), 2);
  EXPECT_FALSE(sizes->view()->isVisible());

  // Picking the item that is already current still raises "size", so the event must not depend on
  // the index changing.
  pick(2);  // the item that is already current
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.log.size() == 2; }, 2000));
  EXPECT_EQ(events.log.back(), "size");
}

TEST_F(WindowTest, LogoPressesButtonsAndRightClickReachTheBrowser) {
  Show();
  // Each case gives the logo index, the held modifiers and the key state expected in the event:
  // none gives 0, Ctrl+Shift gives 3 and Alt gives 4.
  for (auto [logo, modifiers, keys] : {std::tuple{0, Qt::KeyboardModifiers(), 0},
                                       {16, Qt::ControlModifier | Qt::ShiftModifier, 3},
                                       {5, Qt::KeyboardModifiers(Qt::AltModifier), 4}}) {
    const std::string name = std::string("图片框_") + kLogoNames[logo];
    // A press at (11, 21) is expected in the log as 10,20, one pixel less on each axis.
    QTest::mousePress(Find(name.c_str()), Qt::LeftButton, modifiers, QPoint(11, 21));
    EXPECT_EQ(events.log.back(), "logo " + std::to_string(logo) + " 10,20 " + std::to_string(keys));
  }
  // A right press on a logo raises nothing, so the log still holds only the three logo events.
  QTest::mousePress(Find("图片框_rng"), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(events.log.size(), 3u);

  // mouseClick, not mousePress: a push button emits clicked only on release.
  QTest::mouseClick(Find("按钮_上一页"), Qt::LeftButton);
  QTest::mouseClick(Find("按钮_下一页"), Qt::LeftButton);
  EXPECT_EQ(events.log.back(), "next");
  EXPECT_EQ(events.log[events.log.size() - 2], "previous");

  events.log.clear();
  ReportList& list = window->MatchList();
  // InsertRow returns the new row's index, which SetCell uses to fill column 0.
  for (int i = 0; i < 3; ++i) list.SetCell(list.InsertRow(), 0, Text("row"));
  QWidget* viewport = Table()->viewport();
  const QPoint row1 = Table()->visualItemRect(Table()->item(1, 0)).center();
  QTest::mouseClick(viewport, Qt::RightButton, {}, row1);
  // A right click below the last row still reports row 1, because the selection made by the first
  // click stays. The left click and double-click that follow raise nothing.
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, viewport->height() - 5));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, row1);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, row1);
  // Flushes any posted events before the log is checked.
  QApplication::processEvents();
  // The clicked row is selected before the handler runs; below the rows it stays.
  EXPECT_EQ(events.log, (std::vector<std::string>{"right 1", "right 1"}));
}

TEST_F(WindowTest, WithoutBrowserEventsAreIgnored) {
  // Cleared before Show, so no press or click below can reach the recorder.
  window->SetBrowserEvents(nullptr);
  Show();
  QTest::mousePress(Find("图片框_we"), Qt::LeftButton);
  QTest::mouseClick(Find("按钮_下一页"), Qt::LeftButton);
  QTest::mouseClick(Table()->viewport(), Qt::RightButton);
  QApplication::processEvents();
  EXPECT_TRUE(events.log.empty());
}

TEST_F(WindowTest, EscAndTheCloseBoxCloseWithBothTimersStopped) {
  struct Way {
    const char* focus;
    bool openPopup;
  };
  for (Way way : {Way{"超级列表框", false},
                  {"按钮_下一页", false},
                  {"组合框_当前页", false},
                  {"组合框_显示数量", true}}) {
    // Each way starts again from the fixture's SetUp, because the way before it ended with the
    // window closed.
    SetUp();
    Show();
    // Starts the right timer too, so the checks below show that closing stops both timers.
    window->RightTimer().SetPeriod(100);
    QWidget* focus = Find(way.focus);
    focus->setFocus();
    if (way.openPopup) {
      // The cast is sound only because the way with openPopup focuses a combo box.
      auto* combo = static_cast<QComboBox*>(focus);
      combo->showPopup();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
      // An open drop-down list uses Esc itself: it closes, the window stays.
      QTest::keyClick(combo->view(), Qt::Key_Escape);
      EXPECT_FALSE(combo->view()->isVisible());
      EXPECT_TRUE(window->isVisible()) << way.focus;
      // Focus goes back to the combo after its list closes, so the second Esc reaches the window.
      focus->setFocus();
    }
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << way.focus;
    EXPECT_EQ(window->LeftTimer().Period(), 0);
    EXPECT_EQ(window->RightTimer().Period(), 0);
    EXPECT_FALSE(window->LeftTimer().Timer().isActive());
    EXPECT_FALSE(window->RightTimer().Timer().isActive());
  }

  SetUp();
  Show();
  // close() returns true when the window accepts the close.
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->LeftTimer().Period(), 0);
  EXPECT_FALSE(window->LeftTimer().Timer().isActive());
  EXPECT_TRUE(events.log.empty());
}

}  // namespace
}  // namespace kovarra::qt
