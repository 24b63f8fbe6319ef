/*
 * Runs the Win32 program by handing the shared start-up sequence its platform steps: starting COM,
 * running the message loop over the main window, and releasing the libraries.
 */
#include "ui/win32/startup.hpp"

#include "ui/win32/platform.hpp"

namespace kovarra::win32 {

void RunMessageLoop(MainWindow& window) {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int RunMainWindow(PlatformServices& services, const WindowFactory& makeWindow,
                  const BrowserFactory& makeBrowser) {
  return RunStartUp(
      services, makeWindow, makeBrowser,
      {
          .startLibraries = StartLibraries,
          .runMessageLoop =
              [](AppWindow& window) { RunMessageLoop(static_cast<MainWindow&>(window)); },
          .releaseLibraries = ReleaseLibraries,
      });
}

}  // namespace kovarra::win32
