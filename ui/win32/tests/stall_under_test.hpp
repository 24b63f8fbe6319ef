#pragma once

// The Win32 program under the stall contract (ui/tests/stall_contract_test.cpp): the loopback
// peer's stalling servers (tests/loopback_peer, its test CA in this prefix's root store), the
// program's start with a logo pressed, and the close requests, made from a thread of their own.

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "shell_under_test.hpp"
#include "tests/support/peer.hpp"
#include "tests/support/stall_cases.hpp"
#include "ui/service_browser.hpp"
#include "ui/win32/startup.hpp"

namespace kovarra {

struct Win32StallShell : Win32Shell {
  // Wine asks the host's resolver.
  static constexpr const char* kResolverSettings = "Z:/etc/resolv.conf";

  class StallServers {
   public:
    // The peer runs beside the tests (a CTest fixture); a look-up case needs none.
    bool Start() { return true; }
    void Stop() {}
    ServiceDescription Describe(const testing::StallCase& c) const {
      ServiceDescription service;
      const auto& ports = testing::peer::Read().ports;
      const auto port = ports.find(c.service);
      const std::string kind = c.service;
      if (port == ports.end() && kind != "lookup" && kind != "hanging") {
        ADD_FAILURE() << KOVARRA_PEER_INFO << ": is the loopback peer running?";
      }
      // Wine's TLS checks the host name and takes no certificate for an IP address.
      service.dataOrigin =
          Text("https://localhost:" + std::to_string(port == ports.end() ? 1 : port->second));
      return service;
    }
  };

  static HWND TheWindow() { return FindWindowW(L"KovarraV2.0", nullptr); }
  static bool WindowUp() { return IsWindowVisible(TheWindow()) != FALSE; }
  static void PressEscOnTheWindow() {
    PostMessageW(GetFocus() ? GetFocus() : TheWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
  }
  static void Request(HWND window, CloseRequest request) {
    switch (request) {
      case CloseRequest::Esc:  // as it reaches a control
        PostMessageW(GetWindow(window, GW_CHILD), WM_KEYDOWN, VK_ESCAPE, 0);
        break;
      case CloseRequest::CloseBox:  // as the window hears of it once pressed
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case CloseRequest::PostedSystemClose:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case CloseRequest::PostedClose:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    }
  }

  static int Run(PlatformServices& services, const ServiceDescription& service, StallRun& run) {
    std::atomic<bool> ended = false;
    std::thread outside;
    const int code = win32::RunMainWindow(
        services,
        [&] {
          auto window = win32::MainWindow::Load();
          if (!window) return window;
          PostMessageW(window->ControlHandle("图片框_we"), WM_LBUTTONDOWN, MK_LBUTTON,
                       MAKELPARAM(20, 20));
          run.pressedAt = std::chrono::steady_clock::now();
          outside = std::thread([&run, &ended, handle = window->Handle()] {
            Sleep(500);
            if (run.during) Request(handle, *run.during);
            if (run.giveUp.count() <= 0) return;
            while (!ended && std::chrono::steady_clock::now() < run.pressedAt + run.giveUp) {
              Sleep(50);
            }
            if (ended) return;
            run.lost = true;
            PostMessageW(handle, WM_CLOSE, 0, 0);
          });
          return window;
        },
        [&](MatchWindow& window, PlatformServices& platform) {
          return std::make_unique<ServiceBrowser>(window, platform, service);
        });
    ended = true;
    if (outside.joinable()) outside.join();
    return code;
  }
};

using StallShellsUnderTest = ::testing::Types<Win32StallShell>;

}  // namespace kovarra
