// The report list from the keyboard: the context-menu key and Shift+F10 do what a right click
// does, through the real match browser, with the desktop's open action and the boxes recorded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/tests/recorders.hpp"

namespace kovarra {
namespace {

class ContextKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    window = MainWindow::Load();
    ASSERT_TRUE(window);
    browser = std::make_unique<MatchBrowser>(*window, desktop, fetcher);
    window->SetBrowserEvents(browser.get());
    window->ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    table = window->findChild<QTableWidget*>(QString::fromUtf8("超级列表框"));
    ASSERT_TRUE(table);
    table->setFocus();
  }
  void TearDown() override { window->SetBrowserEvents(nullptr); }
  void FillRows() {
    ReportList& list = window->MatchList();
    for (const char* video : {"https://h/es/video_detail.shtml?nid=1", "暂无视频",
                              "https://h/es/video_detail.shtml?nid=3"}) {
      list.SetCell(list.InsertRow(), 6, Gbk(video));
    }
  }

  RecordingDesktop desktop;
  NoService fetcher;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MatchBrowser> browser;
  QTableWidget* table = nullptr;
};

TEST_F(ContextKeyTest, MenuKeyAndShiftF10OpenTheSelectedRowsAddressOrSayWhyNot) {
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (Key key : {Key{"menu key", Qt::Key_Menu, Qt::NoModifier},
                  Key{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
    SCOPED_TRACE(key.name);
    window->MatchList().ClearRows();
    desktop.opened.clear();
    desktop.messages.clear();

    QTest::keyClick(table, key.key, key.modifiers);
    FillRows();
    QTest::keyClick(table, key.key, key.modifiers);
    EXPECT_EQ(desktop.messages, (std::vector<Text>{Gbk("无数据"), Gbk("未选中数据")}));
    EXPECT_TRUE(desktop.opened.empty());

    desktop.messages.clear();
    table->selectRow(2);
    QTest::keyClick(table, key.key, key.modifiers);
    table->selectRow(1);
    QTest::keyClick(table, key.key, key.modifiers);
    EXPECT_EQ(desktop.opened, std::vector<Text>{Text("https://h/es/video_detail.shtml?nid=3")});
    EXPECT_EQ(desktop.messages, std::vector<Text>{Gbk("比赛未开始")});
  }
  // F10 alone and the menu key with a modifier are not the gesture.
  desktop.messages.clear();
  desktop.opened.clear();
  table->selectRow(0);
  QTest::keyClick(table, Qt::Key_F10);
  QTest::keyClick(table, Qt::Key_Menu, Qt::ControlModifier);
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(desktop.messages.empty());
}

}  // namespace
}  // namespace kovarra
