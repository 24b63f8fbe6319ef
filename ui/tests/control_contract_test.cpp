// What the rest of the program relies on from the window's controls, written once and run against
// the shell of the build (shell_under_test.hpp): rows and cells, items and values, captions,
// places and widths, timer periods and the tab stops. Each check reads back both through the
// operation and from what the platform's control shows. Where a shell, or wine, differs, its
// ShellTraits say so.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/codepage.hpp"
#include "shell_under_test.hpp"
#include "ui/design.hpp"
#include "ui/tests/recorders.hpp"
#include "ui/tests/shell_contract.hpp"

namespace kovarra {
namespace {

template <typename Shell>
class ControlContract : public WindowFixture<Shell> {
 protected:
  void Pump(int milliseconds = 0) { Shell::Pump(*this->window, milliseconds); }
  // How many times the left timer ticked while the thread delivered messages for that long: each
  // tick moves the strip, which starts far from its turning points.
  int LeftTicks(int milliseconds) {
    const int before = this->window->StripPlace().Left();
    Pump(milliseconds);
    return (before - this->window->StripPlace().Left()) / 10;
  }
};

TYPED_TEST_SUITE(ControlContract, ShellsUnderTest, ShellName);

TYPED_TEST(ControlContract, RowsAndCells) {
  auto& window = *this->window;
  ReportList& list = window.MatchList();
  EXPECT_EQ(list.InsertRow(), 0);
  EXPECT_EQ(list.InsertRow(), 1);
  EXPECT_EQ(list.InsertRow(), 2);
  EXPECT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.GetCell(1, 3), Text());

  const Text longText(std::string(5000, 'x'));
  const Text oddBytes("\x81\x30 \xff");  // not valid GBK: kept byte for byte
  list.SetCell(1, 3, Gbk("RNG vs EDG"));
  list.SetCell(1, 0, Gbk("已结束"));
  list.SetCell(2, 6, longText);
  list.SetCell(0, 0, oddBytes);
  for (auto [row, column] : {std::pair{3, 0}, {0, 7}, {-1, 0}, {0, -1}}) {
    list.SetCell(row, column, Text("nowhere"));
    EXPECT_EQ(list.GetCell(row, column), Text()) << row << "," << column;
  }
  EXPECT_EQ(list.GetCell(1, 3), Gbk("RNG vs EDG"));
  EXPECT_EQ(list.GetCell(2, 6), longText);
  EXPECT_EQ(list.GetCell(0, 0), oddBytes);
  EXPECT_EQ(TypeParam::ShownCell(window, 1, 3), "RNG vs EDG");
  EXPECT_EQ(TypeParam::ShownCell(window, 1, 0), "已结束");
  EXPECT_EQ(TypeParam::ShownRows(window), 3);

  TypeParam::SelectRow(window, 2);
  EXPECT_EQ(list.SelectedRow(), 2);
  list.ClearRows();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(TypeParam::ShownRows(window), 0);
  EXPECT_EQ(list.SelectedRow(), -1);
  EXPECT_EQ(list.InsertRow(), 0);
}

TYPED_TEST(ControlContract, ItemsAndValuesClampAndNeverRaiseTheEvent) {
  auto& window = *this->window;
  ComboBox& pages = window.PageList();
  pages.ClearItems();
  EXPECT_EQ(pages.ItemCount(), 0);
  EXPECT_EQ(pages.SelectedIndex(), -1);
  pages.SetSelectedIndex(0);
  EXPECT_EQ(pages.SelectedIndex(), -1);
  EXPECT_EQ(pages.ItemText(-1), Text());
  EXPECT_EQ(pages.ItemValue(-1), -1);

  EXPECT_EQ(pages.AddItem(Text("1")), 0);
  EXPECT_EQ(pages.SelectedIndex(), -1);  // adding makes nothing current
  EXPECT_EQ(pages.AddItem(Text("2"), 42), 1);
  EXPECT_EQ(pages.AddItem(Gbk("第三")), 2);
  EXPECT_EQ(pages.ItemValue(0), 0);
  EXPECT_EQ(pages.ItemValue(1), 42);
  EXPECT_EQ(pages.ItemText(2), Gbk("第三"));
  EXPECT_EQ(pages.ItemText(3), Text());
  EXPECT_EQ(pages.ItemValue(3), -1);
  EXPECT_EQ(TypeParam::ShownItems(window, design::kPageList),
            (std::vector<std::string>{"1", "2", "第三"}));

  struct Write {
    int value;
    int readBack;
  };
  for (Write w : {Write{7, 2}, {1, 1}, {-1, -1}, {-5, -1}, {0, 0}, {2, 2}}) {
    pages.SetSelectedIndex(w.value);
    EXPECT_EQ(pages.SelectedIndex(), w.readBack) << w.value;
    EXPECT_EQ(TypeParam::ShownCurrent(window, design::kPageList), w.readBack) << w.value;
  }
  pages.ClearItems();
  EXPECT_EQ(pages.SelectedIndex(), -1);
  EXPECT_TRUE(TypeParam::ShownItems(window, design::kPageList).empty());
  this->Pump(20);
  EXPECT_TRUE(this->events.log.empty());
}

TYPED_TEST(ControlContract, CaptionsShowAtOnceAsPlainTextAndReadBackExactly) {
  auto& window = *this->window;
  struct Case {
    CaptionControl& control;
    std::string_view name;
    const char* caption;
  };
  for (const Case& c :
       {Case{window.TotalCountLabel(), design::kTotalCount, "<b>57</b>"},
        Case{window.TotalPagesLabel(), design::kTotalPages, "12"},
        Case{window.MatchGroupBox(), design::kMatchesBox, "近期比赛 - RNG & EDG"}}) {
    c.control.SetCaption(Gbk(c.caption));
    EXPECT_EQ(c.control.Caption(), Gbk(c.caption));
    EXPECT_EQ(TypeParam::ShownCaption(window, c.name), c.caption);
  }
  window.TotalPagesLabel().SetCaption(Text("\x81"));
  EXPECT_EQ(window.TotalPagesLabel().Caption(), Text("\x81"));
}

TYPED_TEST(ControlContract, LeftIsHeldWithinItsRangeAndWidthIsTheOuterWidth) {
  auto& window = *this->window;
  PlacedControl& strip = window.StripPlace();
  for (auto [written, read] : {std::pair{-1048, -1048},
                               {32627, 32627},
                               {40000, 32627},
                               {-32628, -32627},
                               {-100000, -32627},
                               {12, 12}}) {
    strip.SetLeft(written);
    EXPECT_EQ(strip.Left(), read) << written;
    EXPECT_EQ(TypeParam::ShownPlace(window, design::kStrip), std::pair(read, 23)) << written;
  }
  EXPECT_EQ(strip.Width(), 1992);
  EXPECT_EQ(window.TeamsBoxPlace().Width(), 960);
}

TYPED_TEST(ControlContract, PeriodWritesRestartOnlyOnChange) {
  auto& window = *this->window;
  PeriodicTimer& left = window.LeftTimer();
  window.RightTimer().SetPeriod(0);
  window.StripPlace().SetLeft(-400);

  left.SetPeriod(-5);
  EXPECT_EQ(left.Period(), 0);
  EXPECT_EQ(this->LeftTicks(250), 0);

  left.SetPeriod(50);
  EXPECT_EQ(left.Period(), 50);
  EXPECT_GE(this->LeftTicks(400), 2);

  // The same value written again and again never puts the next tick off.
  left.SetPeriod(100);
  int ticks = 0;
  for (int i = 0; i < 12; ++i) {
    left.SetPeriod(100);
    ticks += this->LeftTicks(30);
  }
  EXPECT_GE(ticks, 2);

  // Another value starts the period again: no tick comes before it is over, though the old
  // period ran out meanwhile. Timers never come early, so a slow machine cannot fail this.
  left.SetPeriod(200);
  this->Pump(150);
  left.SetPeriod(250);
  EXPECT_EQ(this->LeftTicks(200), 0);
  EXPECT_EQ(left.Period(), 250);

  left.SetPeriod(0);
  EXPECT_EQ(this->LeftTicks(300), 0);
}

TYPED_TEST(ControlContract, TabAndShiftTabVisitTheFiveStopsInDesignOrderWithRowsOrWithout) {
  auto& window = *this->window;
  TypeParam::Show(window);
  std::vector<std::string> order;
  for (const design::Control* stop : design::TabStops()) order.emplace_back(stop->name);
  ASSERT_EQ(order, (std::vector<std::string>{"超级列表框", "按钮_上一页", "按钮_下一页",
                                             "组合框_当前页", "组合框_显示数量"}));
  for (int rows : {0, 3}) {
    for (int r = 0; r < rows; ++r)
      window.MatchList().SetCell(window.MatchList().InsertRow(), 0, Text("row"));
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::string& next = order[(i + 1) % order.size()];
      EXPECT_EQ(TypeParam::NextTabStop(window, order[i], true), next) << rows << " rows, Tab";
      EXPECT_EQ(TypeParam::NextTabStop(window, next, false), order[i])
          << rows << " rows, Shift+Tab";
    }
  }
}

}  // namespace
}  // namespace kovarra
