/*
 * Extends QtShell with the stall contract's hooks. StallServers wraps the stalling servers of this
 * process and describes a service per case, and Request turns each kind of close request into Qt
 * input. Run starts the program and presses a logo 100 ms in, scheduling the case's close request
 * and give-up timer from there. Run returns the program's exit code and writes pressedAt and lost
 * into the StallRun it is given.
 */
#pragma once

// The Qt program under the stall contract (ui/tests/stall_contract_test.cpp): the stalling
// servers in this process, the program's start with a logo pressed, and the close requests.

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "shell_under_test.hpp"
#include "tests/support/stall_cases.hpp"
#include "tests/support/stall_servers.hpp"
#include "tests/support/tls_identity.hpp"
#include "ui/qt/startup.hpp"
#include "ui/service_browser.hpp"

namespace kovarra {

struct QtStallShell : QtShell {
  static constexpr const char* kResolverSettings = "/etc/resolv.conf";

  class StallServers {
   public:
    bool Start() { return servers_.Start(); }
    void Stop() { servers_.Stop(); }
    // Port choice follows the case's kind as in stall_test.cpp, but no timeouts and no platform
    // are set here.
    ServiceDescription Describe(const testing::StallCase& c) const {
      ServiceDescription service;
      const std::string kind = c.service;
      const int port = kind == "never-accepts" ? servers_.neverAcceptsPort()
                       : kind == "silent"      ? servers_.silentPort()
                                               : servers_.tricklePort();
      service.dataOrigin = kind == "lookup" ? Text(testing::kUnanswered)
                                            : Text("https://localhost:" + std::to_string(port));
      service.http.extraCaFile = testing::TestTlsIdentity().caCertPath;
      return service;
    }

   private:
    testing::StallServers servers_;
  };

  static QWidget* TheWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("KovarraV2.0") && w->isVisible()) return w;
    }
    return nullptr;
  }
  static bool WindowUp() { return TheWindow() != nullptr; }
  // Once the message's own loop is over.
  static void PressEscOnTheWindow() {
    // A zero-delay timer defers the press until control is back in an event loop.
    QTimer::singleShot(0, [] {
      if (QWidget* window = TheWindow()) QTest::keyClick(window, Qt::Key_Escape);
    });
  }
  // A request from outside the program reaches a Qt window as a close event of its own.
  static void Request(QWidget& window, CloseRequest request) {
    switch (request) {
      case CloseRequest::Esc:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
      case CloseRequest::CloseBox:
        window.close();
        break;
      case CloseRequest::PostedSystemClose:
      case CloseRequest::PostedClose:
        // Both posted kinds become one posted QCloseEvent, delivered on a later pass of the loop
        // rather than at once.
        QCoreApplication::postEvent(&window, new QCloseEvent);
        break;
    }
  }

  // The timers go with the window, so none of them outlives the run.
  static int Run(PlatformServices& services, const ServiceDescription& service, StallRun& run) {
    QTimer::singleShot(100, [&run] {
      QWidget* window = TheWindow();
      // If the window is not up yet, nothing is pressed or scheduled.
      if (!window) return;
      if (run.during) {
        QTimer::singleShot(300, window,
                           [window, request = *run.during] { Request(*window, request); });
      }
      // A giveUp of zero or less sets no rescue; otherwise lost is set before the window is
      // closed.
      if (run.giveUp.count() > 0) {
        QTimer::singleShot(run.giveUp, window, [window, &run] {
          run.lost = true;
          window->close();
        });
      }
      run.pressedAt = std::chrono::steady_clock::now();
      QTest::mousePress(window->findChild<QWidget*>(QString::fromUtf8("图片框_we")), Qt::LeftButton,
                        Qt::NoModifier, QPoint(50, 50));
    });
    return qt::RunMainWindow(services, &qt::MainWindow::Load,
                             [&](MatchWindow& window, PlatformServices& platform) {
                               return std::make_unique<ServiceBrowser>(window, platform, service);
                             });
  }
};

using StallShellsUnderTest = ::testing::Types<QtStallShell>;

}  // namespace kovarra
