// The whole road of a query in one process: the real window, WebRequest over libcurl and the
// fake league service on 127.0.0.1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/codepage.hpp"
#include "kovarra_config.hpp"
#include "matches/browser.hpp"
#include "matches/service.hpp"
#include "tests/fake_league/fake_league.hpp"
#include "tests/support/tls_identity.hpp"
#include "ui/lifecycle.hpp"
#include "ui/qt/controls.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/platform.hpp"
#include "ui/qt/qt_text.hpp"
#include "ui/service_browser.hpp"

namespace kovarra::qt {
namespace {

using testing::FakeLeagueMatches;
using testing::FakeLeagueService;
using testing::FakeMatch;
using testing::TestTlsIdentity;

// One record for each ShowMessage call, kept in the order the browser asked for them.
struct Message {
  QString text;
  int style;
  std::optional<QString> title;
  bool cursorBusy;  // the wait cursor was still up when the box was to be shown
};

// Messages are recorded instead of shown; the desktop's open action is the real one.
class RecordingServices : public PlatformServices {
 public:
  // Returns 1 like the desktop version. An absent title stays absent here, where DesktopServices
  // would put its default title in, so the tests can see whether the browser gave one.
  int ShowMessage(const Text& text, int style, const std::optional<Text>& title) override {
    std::optional<QString> shownTitle;
    if (title) shownTitle = ToQt(*title);
    messages.push_back(
        {ToQt(text), style, shownTitle, QGuiApplication::overrideCursor() != nullptr});
    return 1;
  }
  // The real OpenUrl encodes the address and calls QDesktopServices::openUrl, which the fixture's
  // https handler routes to its UrlSink.
  void OpenUrl(const Text& url) override { real.OpenUrl(url); }
  // The exit code is kept and the process goes on.
  void TerminateProgram(int exitCode) override { exits.push_back(exitCode); }

  DesktopServices real;
  std::vector<Message> messages;
  std::vector<int> exits;
};

// Takes the addresses that the desktop would open in the browser.
class UrlSink : public QObject {
  Q_OBJECT
 public slots:
  // setUrlHandler finds this slot by the name "Open", so the name and its QUrl parameter must stay
  // as they are.
  void Open(const QUrl& url) { urls.push_back(url.toString()); }

 public:
  std::vector<QString> urls;
};

// Notes the cursor as each request starts. The request runs on the fetch's thread, so the cursor
// is read where it lives, on the GUI thread, which keeps running while the fetch waits.
class CursorProbe final : public web::HttpPlatform {
 public:
  // Wraps the platform the loopback service would use, so requests still reach the fake service
  // unchanged.
  explicit CursorProbe(std::shared_ptr<web::HttpPlatform> inner) : inner_(std::move(inner)) {}
  web::InternetHandle InternetOpen(const Text& userAgent, int accessType,
                                   const std::optional<Text>& proxy,
                                   const std::optional<Text>& proxyBypass,
                                   std::uint32_t flags) override {
    // The blocking queued call holds the fetch thread until the GUI thread has made its note, so
    // the entry exists before the request goes on.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
          const QCursor* cursor = QGuiApplication::overrideCursor();
          // True only for the wait shape. One entry is added for each InternetOpen, which gives
          // one entry for each request.
          busyDuringFetch.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        },
        Qt::BlockingQueuedConnection);
    return inner_->InternetOpen(userAgent, accessType, proxy, proxyBypass, flags);
  }
  // The rest go straight to the wrapped platform.
  web::InternetHandle InternetConnect(web::InternetHandle internet, const Text& serverName,
                                      int port, int service, std::uint32_t flags) override {
    return inner_->InternetConnect(internet, serverName, port, service, flags);
  }
  web::InternetHandle HttpOpenRequest(web::InternetHandle connection, const Text& verb,
                                      const Text& objectName, const Text& version,
                                      std::uint32_t flags) override {
    return inner_->HttpOpenRequest(connection, verb, objectName, version, flags);
  }
  bool HttpSendRequest(web::InternetHandle request, const Text& headers,
                       const Bytes* body) override {
    return inner_->HttpSendRequest(request, headers, body);
  }
  bool InternetReadFile(web::InternetHandle request, unsigned char* buffer, std::uint32_t toRead,
                        std::uint32_t& bytesRead) override {
    return inner_->InternetReadFile(request, buffer, toRead, bytesRead);
  }
  bool HttpQueryInfo(web::InternetHandle request, int infoLevel, char* buffer,
                     std::uint32_t& length) override {
    return inner_->HttpQueryInfo(request, infoLevel, buffer, length);
  }
  bool InternetCloseHandle(web::InternetHandle handle) override {
    return inner_->InternetCloseHandle(handle);
  }
  std::vector<bool> busyDuringFetch;  // on the GUI thread

 private:
  std::shared_ptr<web::HttpPlatform> inner_;
};

// Trusts the test CA for the local server. totalTimeoutMs also bounds WaitingFetcher's own wait,
// which gives up after it plus its grace.
ServiceDescription LoopbackService(int port) {
  ServiceDescription service;
  service.dataOrigin = Text("https://127.0.0.1:" + std::to_string(port));
  service.http.extraCaFile = TestTlsIdentity().caCertPath;
  service.http.connectTimeoutMs = 5000;
  service.http.totalTimeoutMs = 10000;
  return service;
}

QString Utf8(const std::string& s) {
  return QString::fromUtf8(s.data(), int(s.size()));
}

// The seven cells a fixture match must show, as the user reads them.
std::vector<QString> ExpectedCells(const FakeMatch& m) {
  // Any status other than the three codes shows an empty cell.
  const std::string status = m.status == "1"   ? "未开始"
                             : m.status == "2" ? "进行中"
                             : m.status == "3" ? "已结束"
                                               : "";
  std::string narrators = m.narratorA + " - " + m.narratorB;
  // A third narrator appears only when it is not the default marker.
  if (m.narratorC != "默认") narrators += " - " + m.narratorC;
  // A news id of "0" shows the no-video text; any other id builds the video page address on the
  // site host.
  const std::string video = m.newsId == "0" ? "暂无视频"
                                            : std::string("https://") + KOVARRA_SITE_HOST +
                                                  "/es/video_detail.shtml?nid=" + m.newsId;
  // Cells are in column order 0 to 6; column 6, the video address, is what a right click opens.
  return {Utf8(status),    Utf8(m.date),    Utf8(m.scoreA + " - " + m.scoreB),
          Utf8(m.pairing), Utf8(narrators), Utf8(m.event),
          Utf8(video)};
}

// The exact query the fake service records: Query("12", 1, 5) gives
// "r1=MatchList&page=1&pagesize=5&p2=12&p6=2", and an empty team leaves "p2=" empty.
std::string Query(const char* team, int page, int pagesize) {
  return "r1=MatchList&page=" + std::to_string(page) + "&pagesize=" + std::to_string(pagesize) +
         "&p2=" + team + "&p6=2";
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The selected team is process-wide state, cleared in SetUp and TearDown so that one test's
    // team does not carry into the next.
    SelectedTeamId() = Text();
    ASSERT_TRUE(service.Start(TestTlsIdentity().serverCertPath, TestTlsIdentity().serverKeyPath));
    window = MainWindow::Load();
    ASSERT_NE(window, nullptr);
    window->ShowCentred();
    // The strip's ticks would move the logos under the pointer; this test holds them still.
    window->CanBeClosed();
    ServiceDescription loopback = LoopbackService(service.Port());
    // Setting loopback.platform makes the fetcher send every request through the probe.
    probe = std::make_shared<CursorProbe>(ServicePlatform(loopback));
    loopback.platform = probe;
    origin = loopback.dataOrigin;
    fetcher = std::make_unique<WaitingFetcher>(loopback);
    // A MatchBrowser made here, not a ServiceBrowser, so that it uses this fixture's fetcher and
    // its probe.
    browser = std::make_unique<MatchBrowser>(*window, services, *fetcher, origin);
    window->SetBrowserEvents(browser.get());
    // https addresses go to the sink's Open slot instead of a desktop browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "Open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The window outlives the browser, but its pointer to it is cleared first so no event reaches
    // a destroyed browser.
    if (window) window->SetBrowserEvents(nullptr);
    SelectedTeamId() = Text();
  }

  template <typename W>
  W* Control(const char* utf8Name) {
    // Object names come from Build, which set them from the design's names. EXPECT only records a
    // missing one; the caller then gets null.
    W* control = window->findChild<W*>(QString::fromUtf8(utf8Name));
    EXPECT_NE(control, nullptr) << utf8Name;
    return control;
  }

  void PressLogo(const char* team) {
    PictureBox* logo = Control<PictureBox>((std::string("图片框_") + team).c_str());
    // (50, 50) lies inside the logo's area, so press and release land on it as one press.
    QTest::mousePress(logo, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseRelease(logo, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  }
  void Click(const char* button) {
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
  }
  // As the user picks an item from the list: the event arrives through the event queue.
  void Choose(const char* combo, int index) {
    DropDownList* box = Control<DropDownList>(combo);
    box->setCurrentIndex(index);
    emit box->activated(index);
    // Handles the queued events before returning. Since WaitingFetcher waits inside the handler,
    // the answer is in the window when Choose returns.
    QCoreApplication::processEvents();
  }
  void RightClickRow(int row) {
    ReportListControl* list = Control<ReportListControl>("超级列表框");
    // The centre of the row's first cell, in the viewport's coordinates as mouseClick expects.
    const QPoint at = list->visualItemRect(list->item(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
  }

  // Every cell of the list against the fixture's matches of one page.
  void ExpectRows(const std::string& team, int page, int pagesize) {
    const auto& matches = FakeLeagueMatches(team);
    std::vector<std::vector<QString>> expected;
    // Page 2 at 5 a page takes indices 5 to 9, cut short at the end of the team's matches.
    for (int i = (page - 1) * pagesize; i < page * pagesize && i < int(matches.size()); ++i) {
      expected.push_back(ExpectedCells(matches[i]));
    }
    std::vector<std::vector<QString>> shown;
    ReportList& list = window->MatchList();
    for (int r = 0; r < list.RowCount(); ++r) {
      shown.emplace_back();
      for (int c = 0; c < 7; ++c) shown.back().push_back(ToQt(list.GetCell(r, c)));
    }
    EXPECT_EQ(shown, expected);
  }

  // Totals, page numbers and the selected page as the answer for team and page left them.
  void ExpectSummary(const std::string& team, int page, int pagesize) {
    const int total = int(FakeLeagueMatches(team).size());
    // Rounds up: 23 matches at 5 a page give 5 pages.
    const int pages = (total + pagesize - 1) / pagesize;
    EXPECT_EQ(window->TotalCountLabel().Caption(), Text(std::to_string(total)));
    EXPECT_EQ(window->TotalPagesLabel().Caption(), Text(std::to_string(pages)));
    ComboBox& list = window->PageList();
    // ASSERT stops here so the loop never reads items that are not there.
    ASSERT_EQ(list.ItemCount(), pages);
    for (int i = 0; i < pages; ++i) {
      EXPECT_EQ(list.ItemText(i), Text(std::to_string(i + 1)));
      EXPECT_EQ(list.ItemValue(i), i + 1);
    }
    EXPECT_EQ(list.SelectedIndex(), page - 1);
  }

  // Clears what it returns, so each check sees only the queries made since the last call.
  std::vector<std::string> TakeQueries() {
    auto queries = service.Queries();
    service.ClearQueries();
    return queries;
  }

  // Members are destroyed in reverse order, so browser goes before fetcher, and both go before
  // window and service.
  FakeLeagueService service;
  std::unique_ptr<MainWindow> window;
  RecordingServices services;
  std::shared_ptr<CursorProbe> probe;
  Text origin;
  std::unique_ptr<WaitingFetcher> fetcher;
  std::unique_ptr<MatchBrowser> browser;
  UrlSink sink;
};

TEST_F(EndToEnd, PressingALogoLoadsTheFirstPageOfThatTeam) {
  PressLogo("we");
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("12", 1, 5)}));
  EXPECT_EQ(ToQt(window->MatchGroupBox().Caption()), QString::fromUtf8("WE - 近期比赛"));
  ExpectSummary("12", 1, 5);
  ExpectRows("12", 1, 5);
  EXPECT_TRUE(services.messages.empty());
  // Exactly one request, made while the wait cursor was up, and the cursor is gone once the press
  // returns.
  EXPECT_EQ(probe->busyDuringFetch, std::vector<bool>{true});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EndToEnd, PagingPageSizeAndPageChoiceLoadWhatTheySay) {
  PressLogo("rng");
  TakeQueries();

  Click("按钮_下一页");
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("8", 2, 5)}));
  ExpectSummary("8", 2, 5);
  ExpectRows("8", 2, 5);

  Click("按钮_上一页");
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("8", 1, 5)}));
  ExpectRows("8", 1, 5);

  Choose("组合框_显示数量", 2);  // 20
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("8", 1, 20)}));
  ExpectSummary("8", 1, 20);
  ExpectRows("8", 1, 20);

  Choose("组合框_当前页", 2);  // page 3, the last at 20 a page
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("8", 3, 20)}));
  ExpectSummary("8", 3, 20);
  ExpectRows("8", 3, 20);

  Click("按钮_下一页");
  // Past the last page, no query is sent and a single message is shown instead.
  EXPECT_TRUE(TakeQueries().empty());
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QString::fromUtf8("已经是最后一页"));

  // Another team keeps the page number.
  PressLogo("tes");
  // The new team is asked for at the page and page size already chosen.
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("42", 3, 20)}));
  ExpectRows("42", 3, 20);
  EXPECT_EQ(services.messages.size(), 1u);
}

TEST_F(EndToEnd, APageSizeBeforeAnyLogoShowsTheMatchesOfEveryTeamPaged) {
  Choose("组合框_显示数量", 2);  // 20
  // With no logo pressed, the team is empty and the query carries an empty p2.
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("", 1, 20)}));
  EXPECT_TRUE(services.messages.empty());
  ExpectSummary("", 1, 20);
  ExpectRows("", 1, 20);
  // Newest first, so the first page holds the newest match of every team before any older one.
  std::set<std::string> teams;
  for (int r = 0; r < window->MatchList().RowCount(); ++r) {
    const std::string pairing = ToQt(window->MatchList().GetCell(r, 3)).toStdString();
    // The team is the pairing's text up to its first space.
    teams.insert(pairing.substr(0, pairing.find(' ')));
  }
  EXPECT_EQ(teams.size(), 17u);

  Choose("组合框_当前页", 1);
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("", 2, 20)}));
  ExpectSummary("", 2, 20);
  ExpectRows("", 2, 20);
}

TEST_F(EndToEnd, RightClickOpensExactlyTheVideoAddress) {
  PressLogo("we");
  const auto& matches = FakeLeagueMatches("12");
  ASSERT_EQ(matches[3].status, "3");
  ASSERT_NE(matches[3].newsId, "0");
  ASSERT_EQ(matches[0].newsId, "0");

  RightClickRow(3);
  EXPECT_EQ(sink.urls, std::vector<QString>{ExpectedCells(matches[3])[6]});
  EXPECT_TRUE(services.messages.empty());

  RightClickRow(0);
  // A match with no video opens nothing and gives a plain message with a title instead.
  EXPECT_EQ(sink.urls.size(), 1u);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QString::fromUtf8("比赛未开始"));
  EXPECT_EQ(services.messages[0].style, kStylePlain);
  EXPECT_EQ(services.messages[0].title, QString::fromUtf8("温馨提示"));
}

TEST_F(EndToEnd, UnreachableServiceEmptiesTotalsAndPagesAndKeepsTheRows) {
  PressLogo("edg");
  ExpectRows("1", 1, 5);
  // From here on, every request fails to connect.
  service.Stop();

  PressLogo("fpx");
  EXPECT_EQ(window->TotalCountLabel().Caption(), Text());
  EXPECT_EQ(window->TotalPagesLabel().Caption(), Text());
  EXPECT_EQ(window->PageList().ItemCount(), 0);
  EXPECT_EQ(window->PageList().SelectedIndex(), -1);
  ExpectRows("1", 1, 5);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QString::fromUtf8("数据匹配有误"));
  EXPECT_EQ(services.messages[0].style, kStyleCritical);
  EXPECT_EQ(services.messages[0].title, std::nullopt);
  // The wait cursor is gone before the error box, and both requests ran under it.
  EXPECT_FALSE(services.messages[0].cursorBusy);
  EXPECT_EQ(probe->busyDuringFetch, (std::vector<bool>{true, true}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EndToEnd, TheProgramsOwnAssemblyReachesTheService) {
  // The fixture's browser is cleared before this one takes over, and this one is cleared again
  // before it goes out of scope.
  window->SetBrowserEvents(nullptr);
  const std::unique_ptr<BrowserEvents> assembled =
      std::make_unique<ServiceBrowser>(*window, services, LoopbackService(service.Port()));
  window->SetBrowserEvents(assembled.get());
  PressLogo("v5");
  EXPECT_EQ(TakeQueries(), (std::vector<std::string>{Query("587", 1, 5)}));
  ExpectRows("587", 1, 5);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  window->SetBrowserEvents(nullptr);
}

// --- The no-data answer ends the process --------------------------------------------------------

bool g_closeEventSeen = false;
// Globals, because the child process reports them only through the exit action, after which
// nothing else runs.
bool g_noDataBoxShown = false;

void ReportAtExit(int /*position*/) {
  // Prints the line the parent matches against, naming which box was seen and whether the window
  // got a Close event.
  std::fprintf(stderr, "exit actions ran; box=%s; close handler=%s\n",
               g_noDataBoxShown ? "no-data" : "none", g_closeEventSeen ? "yes" : "no");
  std::fflush(stderr);
}

class CloseWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Notes any Close event reaching the window; the expected output says none does before the
    // process ends.
    if (event->type() == QEvent::Close) g_closeEventSeen = true;
    return QObject::eventFilter(watched, event);
  }
};

// Closes the message box that is up, as the user would, noting which one it was.
void DismissBoxes() {
  // The DesktopServices box is application modal, so while its exec runs it is the active modal
  // widget.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return;
  g_noDataBoxShown = box->text() == QString::fromUtf8("未查询到数据") &&
                     box->windowTitle() == QString::fromUtf8("温馨提示") &&
                     box->icon() == QMessageBox::Information;
  // Clicking Ok ends the box's exec, so ShowMessage returns to the browser.
  box->button(QMessageBox::Ok)->click();
}

TEST_F(EndToEnd, NoDataAnswerEndsTheProcessWithZeroAfterItsMessage) {
  // The threadsafe style runs the death test in a freshly started copy of the test program, rather
  // than a fork of a process that already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block must end the process with code 0 and the expected stderr. If Choose returns, the
  // block prints "still running" and exits with 3, which fails the check. The 50 ms timer closes
  // each box in turn, since each box's exec would otherwise wait for the user.
  EXPECT_EXIT(
      {
        // The real services: a real box, then the real end of the process.
        DesktopServices real;
        MatchBrowser endingBrowser(*window, real, *fetcher, origin);
        window->SetBrowserEvents(&endingBrowser);
        CloseWatcher watcher;
        window->installEventFilter(&watcher);
        RegisterExitAction(ReportAtExit);
        QTimer dismiss;
        QObject::connect(&dismiss, &QTimer::timeout, &DismissBoxes);
        dismiss.start(50);
        // A team the service does not know, asked for again by the page-size list.
        SelectedTeamId() = Text("999");
        Choose("组合框_显示数量", 1);
        std::fprintf(stderr, "still running\n");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "exit actions ran; box=no-data; close handler=no");
}

}  // namespace
}  // namespace kovarra::qt

#include "e2e_browser_test.moc"
