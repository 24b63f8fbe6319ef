/*
 * Builds the match-list request address and reads the answer by fixed byte markers, with no JSON
 * parsing.
 */
#include "matches/match_list.hpp"

#include "core/codepage.hpp"
#include "core/extract.hpp"
#include "kovarra_config.hpp"

namespace kovarra {

Text BuiltInDataOrigin() {
  return Text("https://" KOVARRA_DATA_HOST);
}

Text ComposeMatchListUrl(const Text& origin, const Text& team, const Text& page,
                         const Text& pagesize) {
  // Values go in unescaped: team 12, page 1 and size 5 end the address with
  // page=1&pagesize=5&p2=12&p6=2.
  return ConcatText(origin, "/lol/match/apis/searchBMatchInfo.php?r1=MatchList&page=", page,
                    "&pagesize=", pagesize, "&p2=", team, "&p6=2");
}

bool HasNoData(const Text& answer) {
  static const Text noData = Gbk("未查询到数据");
  return FindText(answer, noData) != -1;
}

Text StripMatchListPrefix(const Text& answer) {
  static const Text prefix("var MatchList = ");
  // Keeps the last length minus 16 bytes without looking at them, so any 16-byte head is dropped.
  return RightText(answer, TextLength(answer) - TextLength(prefix));
}

PageSummary ReadPageSummary(const Text& body) {
  PageSummary summary;
  summary.total = TextBetween(body, "\"total\":", ",");
  // totalpage ends at the first } after its marker, so it must be the answer's last key. A quoted
  // value keeps its quotes, e.g. "3".
  summary.totalpage = TextBetween(body, "\"totalpage\":", "}");
  summary.page = TextBetween(body, "\"page\":", ",");
  return summary;
}

}  // namespace kovarra
