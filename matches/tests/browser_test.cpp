/*
 * Checks MatchBrowser, the team catalogue and RenderMatchRows against in-memory fakes of the
 * window, the desktop and the fetcher. Each BrowserTest owns a window whose page list starts at 1
 * and whose size list starts at 5. Its platform records messages, opened addresses and exit codes,
 * and its fetcher records every address and returns scripted answers. Answers are built as the
 * service's text and converted to local text. Tests compare the recorded addresses, the controls'
 * captions, items and rows, and the messages shown.
 */
#include "matches/browser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "kovarra_config.hpp"
#include "matches/match_list.hpp"
#include "tests/support/match_object.hpp"

namespace kovarra {
namespace {

// --- Stand-ins for the window and the desktop -------------------------------------------------

class FakeList : public ReportList {
 public:
  // Counting clears lets a test prove the rows were left alone rather than rewritten.
  void ClearRows() override {
    rows.clear();
    selected = -1;
    ++clears;
  }
  int InsertRow() override {
    rows.emplace_back();
    return static_cast<int>(rows.size()) - 1;
  }
  void SetCell(int row, int column, const Text& text) override {
    // Seven columns: status, date, score, pairing, narrators, event and video. Out-of-range writes
    // are dropped, as the port requires.
    if (row < 0 || row >= RowCount() || column < 0 || column >= 7) return;
    rows[row][column] = text;
  }
  Text GetCell(int row, int column) const override {
    if (row < 0 || row >= RowCount() || column < 0 || column >= 7) return {};
    return rows[row][column];
  }
  int RowCount() const override { return static_cast<int>(rows.size()); }
  int SelectedRow() const override { return selected; }

  std::vector<std::array<Text, 7>> rows;
  int selected = -1;
  int clears = 0;
};

class FakeCombo : public ComboBox {
 public:
  struct Item {
    Text text;
    int value;
  };
  void ClearItems() override {
    items.clear();
    selected = -1;
  }
  int AddItem(const Text& text, int value) override {
    items.push_back({text, value});
    return static_cast<int>(items.size()) - 1;
  }
  int ItemCount() const override { return static_cast<int>(items.size()); }
  Text ItemText(int index) const override { return InRange(index) ? items[index].text : Text(); }
  // Out of range gives -1, which the paging cases rely on: with nothing selected, the previous
  // button sends -1 - 1 = -2.
  int ItemValue(int index) const override { return InRange(index) ? items[index].value : -1; }
  int SelectedIndex() const override { return selected; }
  // Clamps as the port does: Pages(3, 5) selects index 2, and with no items any index becomes -1.
  void SetSelectedIndex(int index) override { selected = std::clamp(index, -1, ItemCount() - 1); }

  bool InRange(int index) const { return index >= 0 && index < ItemCount(); }
  // The design's items carry the value 0.
  void Fill(std::initializer_list<const char*> texts, int selection = 0) {
    ClearItems();
    for (const char* t : texts) AddItem(t, 0);
    SetSelectedIndex(selection);
  }
  // As a query leaves the page list: 1 … n with their values.
  void Pages(int n, int selection) {
    ClearItems();
    // Item i carries value i, so a page's value and its text agree.
    for (int i = 1; i <= n; ++i) AddItem(NumberToText(i), i);
    SetSelectedIndex(selection);
  }

  std::vector<Item> items;
  int selected = -1;
};

class FakeCaption : public CaptionControl {
 public:
  Text Caption() const override { return caption; }
  void SetCaption(const Text& c) override { caption = c; }
  Text caption;
};

class FakeWindow : public MatchWindow {
 public:
  // These starting selections are why a first press sends page 1 and size 5.
  FakeWindow() {
    pages.Fill({"1"});
    sizes.Fill({"5", "10", "20"});
  }
  ReportList& MatchList() override { return list; }
  ComboBox& PageList() override { return pages; }
  ComboBox& PageSizeList() override { return sizes; }
  CaptionControl& TotalPagesLabel() override { return totalPages; }
  CaptionControl& TotalCountLabel() override { return totalCount; }
  CaptionControl& MatchGroupBox() override { return group; }

  FakeList list;
  FakeCombo pages, sizes;
  FakeCaption totalPages, totalCount, group;
};

struct Message {
  Text text;
  int style;
  std::optional<Text> title;
  bool operator==(const Message&) const = default;
};

class FakePlatform : public PlatformServices {
 public:
  int ShowMessage(const Text& text, int style, const std::optional<Text>& title) override {
    messages.push_back({text, style, title});
    return 1;
  }
  void OpenUrl(const Text& url) override { opened.push_back(url); }
  // Returns, unlike the real one: the caller must stop by itself.
  void TerminateProgram(int exitCode) override { exits.push_back(exitCode); }

  std::vector<Message> messages;
  std::vector<Text> opened;
  std::vector<int> exits;
};

class FakeFetcher : public MatchFetcher {
 public:
  // Every address asked for is recorded, so tests check both how many queries went out and what
  // they named.
  Text Fetch(const Text& url) override {
    urls.push_back(url);
    // Scripted answers go first, in order; once they run out, every call gets next.
    if (answers.empty()) return next;
    Text a = answers.front();
    answers.pop_front();
    return a;
  }
  Text next;  // answered when no scripted answer is left
  std::deque<Text> answers;
  std::vector<Text> urls;
};

// --- Answers -----------------------------------------------------------------------------------

struct FakeMatch {
  std::string status = "3";
  std::string date = "2026-06-01 17:00:00";
  std::string scoreA = "2", scoreB = "1";
  std::string pairing = "WE vs RNG";
  std::string narratorA = "A", narratorB = "B", narratorC = "C";
  std::string event = "LPL";
  std::string newsId = "12345";
};

// One object of the service's shape; the keys no column reads stay empty.
std::string MatchObject(const FakeMatch& m) {
  return testing::MatchObjectJson({
      {"GameName", m.event},
      {"GameNarratorAName", m.narratorA},
      {"GameNarratorBName", m.narratorB},
      {"GameNarratorCName", m.narratorC},
      {"MatchDate", m.date},
      {"MatchStatus", m.status},
      {"NewsId", m.newsId},
      {"ScoreA", m.scoreA},
      {"ScoreB", m.scoreB},
      {"bMatchName", m.pairing},
  });
}

// A whole answer in local text, as the fetch hands it over.
Text Answer(const std::string& total, const std::string& totalpage, const std::string& page,
            const std::vector<FakeMatch>& matches) {
  // totalpage is written last, so its value ends at the object's closing brace, where
  // ReadPageSummary looks for it; total and page end at a comma.
  std::string s = "var MatchList = {\"total\":" + total + ",\"page\":" + page + ",\"msg\":[";
  for (std::size_t i = 0; i < matches.size(); ++i) s += (i ? "," : "") + MatchObject(matches[i]);
  s += "],\"totalpage\":" + totalpage + "}";
  return Gbk(s);
}

Text Answer(const std::string& total, const std::string& totalpage, const std::string& page) {
  // One match with every default field.
  return Answer(total, totalpage, page, {FakeMatch{}});
}

std::vector<Text> PageTexts(const FakeCombo& combo) {
  std::vector<Text> out;
  for (const auto& item : combo.items) out.push_back(item.text);
  return out;
}

std::vector<int> PageValues(const FakeCombo& combo) {
  std::vector<int> out;
  for (const auto& item : combo.items) out.push_back(item.value);
  return out;
}

Message Hint(const char* utf8) {
  // Hints are plain boxes with the fixed title, unlike the critical match error, which has no
  // title.
  return {Gbk(utf8), kStylePlain, Gbk("温馨提示")};
}

class BrowserTest : public ::testing::Test {
 protected:
  // SelectedTeamId is process-wide, so it is emptied before and after each test to keep one test's
  // press from reaching the next.
  BrowserTest() { SelectedTeamId() = Text(); }
  ~BrowserTest() override { SelectedTeamId() = Text(); }

  // Rows as an earlier query left them.
  void SeedRows() {
    // Two marker rows show afterwards whether a query kept or replaced the rows.
    window.list.rows.assign(2, {});
    window.list.rows[0][0] = "old";
    window.list.rows[1][0] = "older";
  }

  FakeWindow window;
  FakePlatform platform;
  FakeFetcher fetcher;
  const Text origin{"https://league.test:8443"};
  // Declared after the members it refers to, so they exist when it is built.
  MatchBrowser browser{window, platform, fetcher, origin};
};

// --- Team catalogue and selection --------------------------------------------------------------

TEST(TeamCatalogue, SeventeenLogosInStripOrder) {
  struct Expected {
    const char* abbreviation;
    const char* id;
  };
  const Expected expected[] = {
      {"blg", "57"}, {"edg", "1"},  {"fpx", "7"},  {"ig", "2"},   {"jdg", "29"}, {"lgd", "4"},
      {"lng", "9"},  {"omg", "6"},  {"ra", "11"},  {"rng", "8"},  {"rw", "422"}, {"sn", "41"},
      {"tes", "42"}, {"tt", "438"}, {"up", "685"}, {"v5", "587"}, {"we", "12"},
  };
  const auto& catalogue = TeamCatalogue();
  ASSERT_EQ(catalogue.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    std::string upper = expected[i].abbreviation;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SCOPED_TRACE(upper);
    EXPECT_EQ(catalogue[i].control, Gbk(std::string("图片框_") + expected[i].abbreviation));
    // Logos sit 118 apart: blg at 0 and v5, index 15, at 1770.
    EXPECT_EQ(catalogue[i].x, 118 * i);
    EXPECT_EQ(catalogue[i].teamId, Text(expected[i].id));
    // The caption is the uppercased abbreviation followed by a fixed suffix.
    EXPECT_EQ(catalogue[i].caption, Gbk(upper + " - 近期比赛"));
  }
}

TEST_F(BrowserTest, FirstPressQueriesPageOneSizeFiveOfThatTeam) {
  fetcher.next = Answer("12", "3", "1");
  // Index 16 is we, team 12; page and size come from the window's starting selections.
  browser.LogoPressed(16, 50, 60, 0);  // 图片框_we

  EXPECT_EQ(SelectedTeamId(), Text("12"));
  EXPECT_EQ(window.group.caption, Gbk("WE - 近期比赛"));
  ASSERT_EQ(fetcher.urls.size(), 1u);
  // At the service the browser was given.
  EXPECT_EQ(fetcher.urls[0],
            Text("https://league.test:8443/lol/match/apis/"
                 "searchBMatchInfo.php?r1=MatchList&page=1&pagesize=5&p2=12&p6=2"));
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(BrowserTest, SwitchingTeamsKeepsThePageAndAMissingPageGoesOutEmpty) {
  // Page 3 and size 10 are selected; once both selections are cleared, page and size go out as
  // empty texts.
  window.pages.Pages(4, 2);
  window.sizes.SetSelectedIndex(1);
  fetcher.next = Answer("40", "4", "3");
  browser.LogoPressed(0, 0, 0, 0);  // blg
  EXPECT_EQ(fetcher.urls.back(), ComposeMatchListUrl(origin, "57", "3", "10"));

  window.pages.SetSelectedIndex(-1);
  window.sizes.SetSelectedIndex(-1);
  browser.LogoPressed(15, 0, 0, 0);  // v5
  EXPECT_EQ(fetcher.urls.back(), ComposeMatchListUrl(origin, "587", "", ""));
  EXPECT_EQ(window.group.caption, Gbk("V5 - 近期比赛"));
}

TEST_F(BrowserTest, LogoOutsideTheCatalogueIsIgnored) {
  // The catalogue has 17 rows, so 17 and -1 are both out of range.
  browser.LogoPressed(17, 0, 0, 0);
  browser.LogoPressed(-1, 0, 0, 0);
  EXPECT_TRUE(fetcher.urls.empty());
  EXPECT_TRUE(SelectedTeamId().empty());
}

// --- The query flow ----------------------------------------------------------------------------

TEST_F(BrowserTest, QueryFillsTotalsPageListSelectionAndRows) {
  FakeMatch live;
  live.status = "2";
  live.narratorC = "默认";
  live.newsId = "0";
  live.pairing = "微博 vs 皇族";
  // The second match has the default third narrator, news id 0 and status 2, so its row shows two
  // narrators, the no-video text and a different status word.
  fetcher.next = Answer("12", "3", "2", {FakeMatch{}, live});
  SeedRows();
  browser.MatchQuery("12", "2", "5");

  EXPECT_EQ(window.totalCount.caption, Text("12"));
  EXPECT_EQ(window.totalPages.caption, Text("3"));
  EXPECT_EQ(PageTexts(window.pages), (std::vector<Text>{"1", "2", "3"}));
  EXPECT_EQ(PageValues(window.pages), (std::vector<int>{1, 2, 3}));
  // Page 2 is index 1 of the rebuilt list 1, 2, 3.
  EXPECT_EQ(window.pages.selected, 1);
  ASSERT_EQ(window.list.RowCount(), 2);
  const std::array<Text, 7> first = {
      Gbk("已结束"),
      "2026-06-01 17:00:00",
      "2 - 1",
      "WE vs RNG",
      "A - B - C",
      "LPL",
      Text(ConcatText("https://", KOVARRA_SITE_HOST, "/es/video_detail.shtml?nid=12345"))};
  EXPECT_EQ(window.list.rows[0], first);
  EXPECT_EQ(window.list.rows[1][0], Gbk("进行中"));
  EXPECT_EQ(window.list.rows[1][3], Gbk("微博 vs 皇族"));
  EXPECT_EQ(window.list.rows[1][4], Text("A - B"));
  EXPECT_EQ(window.list.rows[1][6], Gbk("暂无视频"));
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(BrowserTest, SummaryShapesDecideThePageListButRowsAlwaysRender) {
  struct Case {
    const char* name;
    Text answer;
    int items;
    int selected;
    Text totalpage;
  };
  // Every case starts from five pages with the fifth selected. A page list is built only from a
  // plain numeric totalpage, and a selection only from a plain page within it. The label shows
  // totalpage raw, and is empty when the key is missing.
  const Case cases[] = {
      {"no pages", Answer("0", "0", "1"), 0, -1, "0"},
      {"page past the last", Answer("12", "3", "5"), 3, -1, "3"},
      {"quoted page", Answer("12", "3", "\"2\""), 3, -1, "3"},
      {"quoted totalpage", Answer("12", "\"3\"", "2"), 0, -1, "\"3\""},
      {"no totalpage key",
       Gbk("var MatchList = {\"total\":1,\"page\":1,\"msg\":[" + MatchObject({}) + "]"), 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.list.rows.clear();
    window.pages.Pages(5, 4);
    fetcher.next = c.answer;
    browser.MatchQuery("12", "5", "5");
    EXPECT_EQ(window.pages.ItemCount(), c.items);
    EXPECT_EQ(window.pages.SelectedIndex(), c.selected);
    EXPECT_EQ(window.totalPages.caption, c.totalpage);
    // Rows render whatever the summary held.
    EXPECT_EQ(window.list.RowCount(), 1);
  }
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(BrowserTest, EmptyTeamIsSentUnchanged) {
  fetcher.next = Answer("1", "1", "1");
  browser.MatchQuery("", "1", "5");
  ASSERT_EQ(fetcher.urls.size(), 1u);
  // An empty team leaves p2 empty rather than stopping the query.
  EXPECT_NE(fetcher.urls[0].str().find("&p2=&p6=2"), std::string::npos);
  EXPECT_EQ(window.list.RowCount(), 1);
}

TEST_F(BrowserTest, NoDataAnswerSaysSoEndsWithZeroAndTouchesNothing) {
  fetcher.next = Gbk("var MatchList = \"未查询到数据\"");
  SeedRows();
  window.totalCount.caption = "7";
  window.totalPages.caption = "2";
  window.pages.Pages(2, 1);
  // Logo 3 is ig, team 2. The information box is followed by TerminateProgram(0), and because the
  // fake returns, the test can also check that nothing else changed.
  browser.LogoPressed(3, 0, 0, 0);

  EXPECT_EQ(platform.messages,
            (std::vector<Message>{{Gbk("未查询到数据"), kStyleInformation, Gbk("温馨提示")}}));
  EXPECT_EQ(platform.exits, (std::vector<int>{0}));
  EXPECT_EQ(SelectedTeamId(), Text("2"));  // written before the query
  EXPECT_EQ(window.totalCount.caption, Text("7"));
  EXPECT_EQ(window.totalPages.caption, Text("2"));
  EXPECT_EQ(window.pages.ItemCount(), 2);
  EXPECT_EQ(window.pages.SelectedIndex(), 1);
  EXPECT_EQ(window.list.rows[0][0], Text("old"));
  EXPECT_EQ(window.list.clears, 0);
}

TEST_F(BrowserTest, FailedFetchEmptiesTotalsAndPagesButKeepsRows) {
  fetcher.next = Text();
  SeedRows();
  window.totalCount.caption = "7";
  window.totalPages.caption = "2";
  window.pages.Pages(2, 1);
  // An empty answer empties both labels and the page list but leaves the rows. Only the untitled
  // critical box is shown, and no exit is asked for.
  browser.MatchQuery("12", "2", "5");

  EXPECT_EQ(window.totalCount.caption, Text());
  EXPECT_EQ(window.totalPages.caption, Text());
  EXPECT_EQ(window.pages.ItemCount(), 0);
  EXPECT_EQ(window.pages.SelectedIndex(), -1);
  EXPECT_EQ(platform.messages,
            (std::vector<Message>{{Gbk("数据匹配有误"), kStyleCritical, std::nullopt}}));
  ASSERT_EQ(window.list.RowCount(), 2);
  EXPECT_EQ(window.list.rows[1][0], Text("older"));
  EXPECT_TRUE(platform.exits.empty());
}

TEST_F(BrowserTest, AnswerWithoutMatchesUpdatesTotalsAndKeepsRows) {
  // An empty msg array still carries a summary, so totals and pages update while the rows stay and
  // the error box appears.
  fetcher.next = Answer("12", "3", "1", {});
  SeedRows();
  browser.MatchQuery("12", "1", "5");
  EXPECT_EQ(window.totalCount.caption, Text("12"));
  EXPECT_EQ(window.pages.ItemCount(), 3);
  EXPECT_EQ(window.pages.SelectedIndex(), 0);
  EXPECT_EQ(platform.messages,
            (std::vector<Message>{{Gbk("数据匹配有误"), kStyleCritical, std::nullopt}}));
  EXPECT_EQ(window.list.RowCount(), 2);
}

TEST_F(BrowserTest, HugePageCountIsCappedInsteadOfHangingTheWindow) {
  // With two billion pages, the label keeps the text, the list stops at 10000 items, and page 2
  // stays selected.
  fetcher.next = Answer("5", "2000000000", "2");
  browser.MatchQuery("12", "2", "5");
  EXPECT_EQ(window.totalPages.caption, Text("2000000000"));
  EXPECT_EQ(window.pages.ItemCount(), 10000);
  EXPECT_EQ(window.pages.items.back().value, 10000);
  EXPECT_EQ(window.pages.SelectedIndex(), 1);
  EXPECT_EQ(window.list.RowCount(), 1);
}

// --- Rows --------------------------------------------------------------------------------------

TEST_F(BrowserTest, RowsReplaceTheFormerOnesInBodyOrder) {
  std::vector<FakeMatch> objects(3);
  objects[0].date = "d1";
  objects[1].date = "d2";
  objects[2].date = "d3";
  // Status 4 has no word, so its cell is empty while the rest of the row fills.
  objects[2].status = "4";
  SeedRows();
  // RenderMatchRows takes the body, so the prefix is stripped first, as a query would do.
  RenderMatchRows(StripMatchListPrefix(Answer("3", "1", "1", objects)), window.list, platform);
  EXPECT_EQ(window.list.clears, 1);
  ASSERT_EQ(window.list.RowCount(), 3);
  EXPECT_EQ(window.list.rows[0][1], Text("d1"));
  EXPECT_EQ(window.list.rows[2][1], Text("d3"));
  EXPECT_EQ(window.list.rows[2][0], Text());
  EXPECT_EQ(window.list.rows[2][2], Text("2 - 1"));
  EXPECT_TRUE(platform.messages.empty());
}

// Objects that all miss the shape at their last key: nothing matches, and the user hears of it
// at once (a backtracking engine would try the lazy groups in astronomically many ways).
TEST_F(BrowserTest, RenamedLastKeysAreNoMatch) {
  std::string body = "{\"msg\":[";
  for (int i = 0; i < 20; ++i) {
    std::string object = MatchObject({});
    const auto at = object.rfind("iQTMatchId");
    // Renames the last key, ten characters long, in each object, so that no object matches.
    object.replace(at, 10, "iQTMatchIx");
    body += (i ? "," : "") + object;
  }
  body += "]}";
  SeedRows();
  RenderMatchRows(Gbk(body), window.list, platform);
  EXPECT_EQ(platform.messages,
            (std::vector<Message>{{Gbk("数据匹配有误"), kStyleCritical, std::nullopt}}));
  EXPECT_EQ(window.list.RowCount(), 2);
}

// Sound objects followed by objects whose last value is a number without quotes: the sound rows
// all come back and nothing is said.
TEST_F(BrowserTest, SoundRowsComeBackBeforeUnquotedLastValues) {
  // Twenty sound objects are followed by three broken ones, then by four.
  for (int trailing : {3, 4}) {
    std::string body = "{\"msg\":[";
    for (int i = 0; i < 20; ++i) body += (i ? "," : "") + MatchObject({});
    for (int i = 0; i < trailing; ++i) {
      std::string object = MatchObject({});
      const std::string last = "\"iQTMatchId\":\"\"";
      // Swaps the last key's quoted empty value for a bare number, which a quoted group cannot
      // match.
      object.replace(object.rfind(last), last.size(), "\"iQTMatchId\":123");
      body += "," + object;
    }
    body += "]}";
    window.list.rows.clear();
    platform.messages.clear();
    RenderMatchRows(Gbk(body), window.list, platform);
    EXPECT_EQ(window.list.RowCount(), 20) << trailing;
    EXPECT_TRUE(platform.messages.empty()) << trailing;
  }
}

// --- Paging ------------------------------------------------------------------------------------

TEST_F(BrowserTest, PagingButtonsWithoutATeamOnlyHint) {
  // With no team selected, neither button sends anything, and each gives the same hint.
  browser.PreviousPageClicked();
  browser.NextPageClicked();
  EXPECT_TRUE(fetcher.urls.empty());
  EXPECT_EQ(platform.messages,
            (std::vector<Message>{Hint("请点击战队徽标"), Hint("请点击战队徽标")}));
}

TEST_F(BrowserTest, PagingSendsTheComputedPageOrHints) {
  enum Action { kPrevious, kNext, kPageSize, kPage };
  struct Case {
    const char* name;
    Action action;
    int pages;         // items 1 … pages in the page list
    int selected;      // selected page index
    Text totalPages;   // caption of the total-pages label
    int sizeIndex;     // selected page size index (5, 10, 20)
    const char* hint;  // expected hint, or null when a query goes out
    Text page, pagesize;
  };
  // The buttons take the page from the selected item's value. Previous sends value - 1 (-2 with
  // nothing selected) and hints only on value 1. Next sends value + 1 and hints only when the
  // value equals the total label: value 5 with total 3 sends 6, and -1 with total -1 hints. The
  // lists send the selected page's text, which is empty when the list is empty. A missing size
  // selection sends an empty size.
  const Case cases[] = {
      {"previous on page 1", kPrevious, 3, 0, "3", 0, "已经是第一页", "", ""},
      {"previous on page 3", kPrevious, 3, 2, "3", 0, nullptr, "2", "5"},
      {"previous with none selected", kPrevious, 3, -1, "3", 0, nullptr, "-2", "5"},
      {"previous with an empty list", kPrevious, 0, -1, "\"x\"", 2, nullptr, "-2", "20"},
      {"next on the last page", kNext, 3, 2, "3", 0, "已经是最后一页", "", ""},
      {"next on page 2", kNext, 3, 1, "3", 1, nullptr, "3", "10"},
      {"next with none selected", kNext, 3, -1, "3", 0, nullptr, "0", "5"},
      {"next with none selected and total -1", kNext, 0, -1, "-1", 0, "已经是最后一页", "", ""},
      {"next past a smaller total", kNext, 5, 4, "3", 0, nullptr, "6", "5"},
      {"next with no page size", kNext, 3, 0, "3", -1, nullptr, "2", ""},
      {"page size 20 on page 3", kPageSize, 3, 2, "3", 2, nullptr, "3", "20"},
      {"page 2 chosen", kPage, 3, 1, "3", 1, nullptr, "2", "10"},
      {"page chosen from an empty list", kPage, 0, -1, "", 0, nullptr, "", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The team is set for every case, so any query that goes out names team 41.
    SelectedTeamId() = "41";
    window.pages.Pages(c.pages, c.selected);
    window.totalPages.caption = c.totalPages;
    window.sizes.SetSelectedIndex(c.sizeIndex);
    platform.messages.clear();
    fetcher.urls.clear();
    fetcher.next = Answer("1", "1", "1");
    switch (c.action) {
      case kPrevious:
        browser.PreviousPageClicked();
        break;
      case kNext:
        browser.NextPageClicked();
        break;
      case kPageSize:
        browser.PageSizeSelected();
        break;
      case kPage:
        browser.PageSelected();
        break;
    }
    if (c.hint) {
      EXPECT_EQ(platform.messages, (std::vector<Message>{Hint(c.hint)}));
      EXPECT_TRUE(fetcher.urls.empty());
    } else {
      EXPECT_TRUE(platform.messages.empty());
      EXPECT_EQ(fetcher.urls,
                (std::vector<Text>{ComposeMatchListUrl(origin, "41", c.page, c.pagesize)}));
    }
  }
}

TEST_F(BrowserTest, ListsRequeryEvenWithoutATeam) {
  fetcher.next = Answer("1", "1", "1");
  // Unlike the buttons, both lists query even with no team, sending an empty p2 with page 1 and
  // size 5.
  browser.PageSizeSelected();
  browser.PageSelected();
  EXPECT_EQ(fetcher.urls, (std::vector<Text>(2, ComposeMatchListUrl(origin, "", "1", "5"))));
}

TEST_F(BrowserTest, NextPageQueryLeavesTheNewPageSelected) {
  SelectedTeamId() = "8";
  // The answer says page 3, so the rebuilt list selects index 2. The next press then compares
  // value 3 with total 3 and only hints.
  fetcher.next = Answer("12", "3", "3");
  window.pages.Pages(3, 1);
  window.totalPages.caption = "3";
  browser.NextPageClicked();
  EXPECT_EQ(window.pages.SelectedIndex(), 2);
  platform.messages.clear();
  browser.NextPageClicked();
  EXPECT_EQ(platform.messages, (std::vector<Message>{Hint("已经是最后一页")}));
  EXPECT_EQ(fetcher.urls.size(), 1u);
}

// --- Video opener ------------------------------------------------------------------------------

TEST_F(BrowserTest, RightClickOpensTheVideoOrSaysWhyNot) {
  struct Case {
    const char* name;
    int rows;
    int selected;
    Text video;
    const char* hint;  // null: the video cell is opened as it stands
  };
  // Column 6 is the video column. A hint is given for an empty list, for no selection, or for
  // exactly the no-video text. Any other cell, even an empty-id address or the no-video text with
  // a trailing space, is opened as it stands.
  const Case cases[] = {
      {"empty list", 0, -1, "", "无数据"},
      {"nothing selected", 2, -1, "https://x/es/video_detail.shtml?nid=1", "未选中数据"},
      {"no video yet", 2, 1, Gbk("暂无视频"), "比赛未开始"},
      {"video address", 2, 1, "https://x/es/video_detail.shtml?nid=12345", nullptr},
      {"empty news id", 2, 0, "https://x/es/video_detail.shtml?nid=", nullptr},
      {"anything else is handed on", 2, 0, Gbk("暂无视频 "), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.list.rows.assign(c.rows, {});
    // Every row gets the same video cell, so whichever row is selected yields it.
    for (auto& row : window.list.rows) row[6] = c.video;
    window.list.selected = c.selected;
    platform.messages.clear();
    platform.opened.clear();
    browser.MatchListRightClicked();
    if (c.hint) {
      EXPECT_EQ(platform.messages, (std::vector<Message>{Hint(c.hint)}));
      EXPECT_TRUE(platform.opened.empty());
    } else {
      EXPECT_TRUE(platform.messages.empty());
      EXPECT_EQ(platform.opened, (std::vector<Text>{c.video}));
    }
  }
  // Right-clicks never send a query.
  EXPECT_TRUE(fetcher.urls.empty());
}

}  // namespace
}  // namespace kovarra
