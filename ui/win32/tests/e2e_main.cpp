// kovarra.exe as main.cpp makes it, that also prints how long each logo press took from the press
// to the last row written (the end-to-end test's figure), its service's origin taken from
// KOVARRA_E2E_ORIGIN (the test's fake league service) instead of the build's constant.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "ui/service_browser.hpp"
#include "ui/win32/platform.hpp"
#include "ui/win32/startup.hpp"

namespace {

using namespace kovarra;

class TimedPresses : public ServiceBrowser {
 public:
  using ServiceBrowser::ServiceBrowser;
  void LogoPressed(int logo, int x, int y, int keyState) override {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    ServiceBrowser::LogoPressed(logo, x, y, keyState);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    std::printf("press to rows: %.2f ms\n", ms);
    std::fflush(stdout);
  }
};

ServiceDescription E2eService() {
  ServiceDescription service = BuiltInService();
  if (const char* origin = std::getenv("KOVARRA_E2E_ORIGIN")) service.dataOrigin = Text(origin);
  return service;
}

}  // namespace

int main() {
  DesktopServices services;
  return win32::RunMainWindow(
      services, &win32::MainWindow::Load,
      [](MatchWindow& window, PlatformServices& platform) -> std::unique_ptr<BrowserEvents> {
        return std::make_unique<TimedPresses>(window, platform, E2eService());
      });
}
