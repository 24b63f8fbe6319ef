// The program as the window scripts meet it: the real start-up with the desktop's translations
// and the real boxes, its browser talking to a fake league service on a loopback port instead of
// the league's: the one at KOVARRA_E2E_ORIGIN, trusting the CA file KOVARRA_E2E_CA, as the
// Windows build's kovarra_e2e.exe does; without them an in-process one, whose queries it prints.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "matches/service.hpp"
#include "tests/fake_league/fake_league.hpp"
#include "tests/support/tls_identity.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/platform.hpp"
#include "ui/qt/startup.hpp"
#include "ui/service_browser.hpp"

int main(int argc, char** argv) {
  using namespace kovarra;
  using namespace kovarra::qt;
  ServiceDescription loopback;
  testing::FakeLeagueService service;
  const char* origin = std::getenv("KOVARRA_E2E_ORIGIN");
  const char* ca = std::getenv("KOVARRA_E2E_CA");
  if (origin && ca) {
    loopback.dataOrigin = Text(origin);
    loopback.http.extraCaFile = ca;
  } else {
    service.OnQuery([](const std::string& query) {
      std::printf("GET %s\n", query.c_str());
      std::fflush(stdout);
    });
    const auto& identity = testing::TestTlsIdentity();
    if (!service.Start(identity.serverCertPath, identity.serverKeyPath)) return 1;
    loopback.dataOrigin = Text("https://127.0.0.1:" + std::to_string(service.Port()));
    loopback.http.extraCaFile = identity.caCertPath;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kovarra"));
  const auto translations = InstallDesktopTranslations();
  DesktopServices services;
  return RunMainWindow(services, &MainWindow::Load,
                       [&](MatchWindow& window, PlatformServices& platform) {
                         return std::make_unique<ServiceBrowser>(window, platform, loopback);
                       });
}
