/*
 * Shows one team's recent matches in a window. A logo press or a page control builds a query from
 * the selected team id, the page list's selected entry and the page-size list. MatchQuery fetches
 * that page, sets the total and page-count labels, rebuilds the page list, and then
 * RenderMatchRows fills the report list's seven columns. The selected team id is global state. The
 * page buttons check it first, and it stays empty until a logo is pressed. An answer with no data
 * shows a message and ends the program.
 */
#include "matches/browser.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/codepage.hpp"
#include "matches/match_list.hpp"
#include "matches/match_rows.hpp"

namespace kovarra {

namespace {

// A hostile or broken answer may claim billions of pages; listing them all would hang the
// window, so the page list stops here. Real teams have a few dozen pages at most.
constexpr int kMaxPageItems = 10000;

const Text& HintTitle() {
  static const Text title = Gbk("温馨提示");
  return title;
}

}  // namespace

// Built once, on the first call. The vector index is the logo number that LogoPressed receives.
// Each entry's x grows by 118, so the third seed ("fpx") gets 236. The caption is the upper-cased
// abbreviation plus the suffix, for example "EDG - 近期比赛".
const std::vector<TeamEntry>& TeamCatalogue() {
  static const std::vector<TeamEntry> catalogue = [] {
    struct Seed {
      const char* abbreviation;
      const char* teamId;
    };
    static constexpr Seed kSeeds[] = {
        {"blg", "57"}, {"edg", "1"},  {"fpx", "7"},  {"ig", "2"},   {"jdg", "29"}, {"lgd", "4"},
        {"lng", "9"},  {"omg", "6"},  {"ra", "11"},  {"rng", "8"},  {"rw", "422"}, {"sn", "41"},
        {"tes", "42"}, {"tt", "438"}, {"up", "685"}, {"v5", "587"}, {"we", "12"},
    };
    const Text controlPrefix = Gbk("图片框_");
    const Text captionSuffix = Gbk(" - 近期比赛");
    std::vector<TeamEntry> entries;
    int x = 0;
    for (const Seed& seed : kSeeds) {
      std::string upper = seed.abbreviation;
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      entries.push_back({ConcatText(controlPrefix, seed.abbreviation), x, Text(seed.teamId),
                         ConcatText(upper, captionSuffix)});
      x += 118;
    }
    return entries;
  }();
  return catalogue;
}

// On either failure outcome the list keeps its old rows, because ClearRows runs only after the
// switch. Column 6 holds the video cell that MatchListRightClicked reads.
void RenderMatchRows(const Text& body, ReportList& list, PlatformServices& platform) {
  const MatchExtract extract = ExtractMatchRows(body);
  switch (extract.outcome) {
    case MatchExtractOutcome::PatternFailed:
      platform.ShowMessage(Gbk("数据匹配有误！"), kStyleCritical, std::nullopt);
      return;
    case MatchExtractOutcome::NoMatch:
      platform.ShowMessage(Gbk("数据匹配有误"), kStyleCritical, std::nullopt);
      return;
    case MatchExtractOutcome::Rows:
      break;
  }
  list.ClearRows();
  for (const MatchRow& row : extract.rows) {
    const int index = list.InsertRow();
    list.SetCell(index, 0, row.status);
    list.SetCell(index, 1, row.date);
    list.SetCell(index, 2, row.score);
    list.SetCell(index, 3, row.pairing);
    list.SetCell(index, 4, row.narrators);
    list.SetCell(index, 5, row.event);
    list.SetCell(index, 6, row.video);
  }
}

void MatchBrowser::MatchQuery(const Text& team, const Text& page, const Text& pagesize) {
  const Text url = ComposeMatchListUrl(dataOrigin_, team, page, pagesize);
  const Text answer = fetcher_.Fetch(url);
  // The program is ended here, so the labels and lists below are not touched for a team without
  // data.
  if (HasNoData(answer)) {
    platform_.ShowMessage(Gbk("未查询到数据"), kStyleInformation, HintTitle());
    platform_.TerminateProgram(0);
    return;
  }
  const Text body = StripMatchListPrefix(answer);
  const PageSummary summary = ReadPageSummary(body);

  window_.TotalCountLabel().SetCaption(summary.total);
  window_.TotalPagesLabel().SetCaption(summary.totalpage);

  ComboBox& pages = window_.PageList();
  pages.ClearItems();
  // Each item's text and value are both the page number, so ItemValue gives the page directly. For
  // example, totalpage "3" yields items 1, 2 and 3.
  const int n = std::min(ToInt(summary.totalpage), kMaxPageItems);
  for (int i = 1; i <= n; ++i) pages.AddItem(NumberToText(i), i);

  const int m = pages.ItemCount();
  // Selects the item whose text equals the page the answer reports. If nothing matches, no
  // selection is made here.
  for (int j = 1; j <= m; ++j) {
    if (CompareText(summary.page, NumberToText(j)) == 0) {
      pages.SetSelectedIndex(j - 1);
      break;
    }
  }

  RenderMatchRows(body, window_.MatchList(), platform_);
}

void MatchBrowser::SelectTeam(const Text& teamId, const Text& caption) {
  SelectedTeamId() = teamId;
  window_.MatchGroupBox().SetCaption(caption);
  ComboBox& pages = window_.PageList();
  // The page is taken from the current selection, so switching teams asks for the same page number
  // that was shown for the previous team.
  const Text page = pages.ItemText(pages.SelectedIndex());
  const Text pagesize = CurrentPageSize();
  // A copy: the exit actions that a no-data answer runs release the global.
  const Text team = SelectedTeamId();
  MatchQuery(team, page, pagesize);
}

void MatchBrowser::LogoPressed(int logo, int /*x*/, int /*y*/, int /*keyState*/) {
  const auto& catalogue = TeamCatalogue();
  // A logo number outside the catalogue is ignored.
  if (logo < 0 || logo >= static_cast<int>(catalogue.size())) return;
  SelectTeam(catalogue[logo].teamId, catalogue[logo].caption);
}

void MatchBrowser::PreviousPageClicked() {
  if (SelectedTeamId().empty()) {
    Hint(Gbk("请点击战队徽标"));
    return;
  }
  ComboBox& pages = window_.PageList();
  const int v = pages.ItemValue(pages.SelectedIndex());
  if (v == 1) {
    Hint(Gbk("已经是第一页"));
    return;
  }
  const Text page = NumberToText(v - 1);
  // Passes a copy of the global, for the same reason as in SelectTeam.
  MatchQuery(Text(SelectedTeamId()), page, CurrentPageSize());
}

void MatchBrowser::NextPageClicked() {
  if (SelectedTeamId().empty()) {
    Hint(Gbk("请点击战队徽标"));
    return;
  }
  ComboBox& pages = window_.PageList();
  const int v = pages.ItemValue(pages.SelectedIndex());
  const int t = ToInt(window_.TotalPagesLabel().Caption());
  // Compared against the page count that MatchQuery last wrote into the label, so the next page is
  // never asked for past the last page.
  if (v == t) {
    Hint(Gbk("已经是最后一页"));
    return;
  }
  const Text page = NumberToText(v + 1);
  MatchQuery(Text(SelectedTeamId()), page, CurrentPageSize());
}

void MatchBrowser::PageSizeSelected() {
  Requery();
}

void MatchBrowser::PageSelected() {
  Requery();
}

// Unlike the page buttons, this makes no empty-team check and queries with whatever team id is
// held.
void MatchBrowser::Requery() {
  ComboBox& pages = window_.PageList();
  const Text page = pages.ItemText(pages.SelectedIndex());
  const Text pagesize = CurrentPageSize();
  MatchQuery(Text(SelectedTeamId()), page, pagesize);
}

void MatchBrowser::MatchListRightClicked() {
  ReportList& list = window_.MatchList();
  if (list.RowCount() <= 0) {
    Hint(Gbk("无数据"));
    return;
  }
  if (list.SelectedRow() == -1) {
    Hint(Gbk("未选中数据"));
    return;
  }
  static const Text noVideo = Gbk("暂无视频");
  // Column 6 holds either a video address or the no-video text. The no-video text is treated as a
  // match that has not started yet.
  if (CompareText(list.GetCell(list.SelectedRow(), 6), noVideo) == 0) {
    Hint(Gbk("比赛未开始"));
    return;
  }
  platform_.OpenUrl(list.GetCell(list.SelectedRow(), 6));
}

void MatchBrowser::Hint(const Text& text) {
  platform_.ShowMessage(text, kStylePlain, HintTitle());
}

Text MatchBrowser::CurrentPageSize() {
  ComboBox& sizes = window_.PageSizeList();
  return sizes.ItemText(sizes.SelectedIndex());
}

}  // namespace kovarra
