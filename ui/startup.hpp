#pragma once

// The program's whole life, the same in both shells: start-up, the message loop and the two
// ends. Each shell supplies its window and its platform steps.

#include <functional>
#include <memory>

#include "matches/ports.hpp"

namespace kovarra {

// The program's one window as start-up sees it.
class AppWindow : public MatchWindow {
 public:
  // May be null: the browser's events are then ignored.
  virtual void SetBrowserEvents(BrowserEvents* events) = 0;
  // Shows the window in its normal state, centred on the primary screen, and activates it.
  virtual void ShowCentred() = 0;
};

// Builds what handles the window's browser events; null leaves them unhandled.
using BrowserFactory =
    std::function<std::unique_ptr<BrowserEvents>(MatchWindow&, PlatformServices&)>;

// What differs from one shell to the other. Empty steps are left out.
struct ShellSteps {
  std::function<void()> startLibraries = {};
  // Delivers the thread's messages until the window is gone.
  std::function<void(AppWindow&)> runMessageLoop;
  std::function<void()> releaseLibraries = {};
};

// Returns 0 after the window has been closed, -1 when it could not be made (after a message).
int RunStartUp(PlatformServices& services,
               const std::function<std::unique_ptr<AppWindow>()>& makeWindow,
               const BrowserFactory& makeBrowser, const ShellSteps& shell);

// A close request made while a handler runs (a query waiting for its answer, or the message box
// after it) waits for the handler, as it would in the message queue of a blocked thread.
class DeferredClose {
 public:
  // Runs a handler; a close request noted meanwhile is then carried out by `close`, once.
  void Run(const std::function<void()>& handler, const std::function<void()>& close);
  // Whether a close request has to wait for a running handler; it is then noted.
  bool Defer();

 private:
  int running_ = 0;
  bool requested_ = false;
};

}  // namespace kovarra
