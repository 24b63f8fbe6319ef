// The program as the accessibility test meets it: the real start-up with the desktop's
// translations and the real boxes, its browser talking to the fake league service on a
// loopback port instead of the league's. Prints each query the service answers.

#include <QApplication>
#include <cstdio>
#include <string>

#include "matches/service.hpp"
#include "tests/fake_league/fake_league.hpp"
#include "tests/support/tls_identity.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/platform.hpp"
#include "ui/qt/service_browser.hpp"
#include "ui/qt/startup.hpp"

int main(int argc, char** argv) {
  using namespace kovarra;
  using namespace kovarra::qt;
  testing::FakeLeagueService service;
  service.OnQuery([](const std::string& query) {
    std::printf("GET %s\n", query.c_str());
    std::fflush(stdout);
  });
  const auto& identity = testing::TestTlsIdentity();
  if (!service.Start(identity.serverCertPath, identity.serverKeyPath)) return 1;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kovarra"));
  const auto translations = InstallDesktopTranslations();
  DesktopServices services;
  ServiceDescription loopback;
  loopback.dataOrigin = Text("https://127.0.0.1:" + std::to_string(service.Port()));
  loopback.http.extraCaFile = identity.caCertPath;
  return RunMainWindow(services, &MainWindow::Load,
                       [&](MatchWindow& window, PlatformServices& platform) {
                         return std::make_unique<ServiceBrowser>(window, platform, loopback);
                       });
}
