#include "ui/qt/startup.hpp"

#include <QApplication>

#include "ui/qt/main_window.hpp"
#include "ui/qt/platform.hpp"
#include "ui/service_browser.hpp"

namespace kovarra::qt {

namespace {

// The match browser that handles the logo presses, the paging controls and the right click,
// talking to the service that the build names.
std::unique_ptr<BrowserEvents> MakeMatchBrowser(MatchWindow& window, PlatformServices& services) {
  return std::make_unique<ServiceBrowser>(window, services, BuiltInService());
}

}  // namespace

int RunMainWindow(PlatformServices& services, const WindowFactory& makeWindow,
                  const BrowserFactory& makeBrowser) {
  return RunStartUp(services, makeWindow, makeBrowser,
                    {.runMessageLoop = [](AppWindow&) { QApplication::exec(); }});
}

int RunProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kovarra"));
  QApplication::setQuitOnLastWindowClosed(true);
  const auto translations = InstallDesktopTranslations();
  DesktopServices services;
  return RunMainWindow(services, &MainWindow::Load, &MakeMatchBrowser);
}

}  // namespace kovarra::qt
