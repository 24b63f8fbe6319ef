/*
 * Runs the program from start-up to exit and holds back close requests that arrive during a
 * handler. RunStartUp starts the libraries, makes the window and its browser, shows the window and
 * runs the loop, then tears down in a fixed order: browser detached, window destroyed, browser
 * destroyed, exit actions run, libraries released. DeferredClose counts nested handler runs and
 * carries out a single noted close when the outermost run returns.
 */
#include "ui/startup.hpp"

#include <utility>

#include "core/codepage.hpp"
#include "ui/lifecycle.hpp"

namespace kovarra {

int RunStartUp(PlatformServices& services,
               const std::function<std::unique_ptr<AppWindow>()>& makeWindow,
               const BrowserFactory& makeBrowser, const ShellSteps& shell) {
  RegisterExitAction(ReleaseSelectedTeamId);
  if (shell.startLibraries) shell.startLibraries();
  auto releaseLibraries = [&shell] {
    if (shell.releaseLibraries) shell.releaseLibraries();
  };

  std::unique_ptr<AppWindow> window = makeWindow();
  if (!window) {
    services.ShowMessage(Gbk("程序启动失败：无法创建主窗口。"), kStyleCritical, std::nullopt);
    // On failure the registered exit actions, ReleaseSelectedTeamId among them, are dropped rather
    // than run.
    DiscardExitActions();
    releaseLibraries();
    return -1;
  }
  std::unique_ptr<BrowserEvents> browser = makeBrowser ? makeBrowser(*window, services) : nullptr;
  window->SetBrowserEvents(browser.get());
  window->ShowCentred();

  shell.runMessageLoop(*window);

  // The team selection goes after the window, and before the process ends.
  window->SetBrowserEvents(nullptr);
  window.reset();
  browser.reset();
  RunExitActions();
  releaseLibraries();
  return 0;
}

void DeferredClose::Run(const std::function<void()>& handler, const std::function<void()>& close) {
  ++running_;
  handler();
  // Only the outermost run closes, and exchange clears the request, so the close happens once.
  if (--running_ == 0 && std::exchange(requested_, false)) close();
}

bool DeferredClose::Defer() {
  if (running_ == 0) return false;
  requested_ = true;
  return true;
}

}  // namespace kovarra
