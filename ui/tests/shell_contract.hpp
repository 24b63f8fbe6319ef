#pragma once

// What the window tests of both shells share: the keys they press, each shell sending them its own
// way, the name each shell's instantiation goes by, and the window they start from.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ui/tests/recorders.hpp"

namespace kovarra {

enum class TestKey { F6, Tab, Left, Right, Home, End, Return, Enter, Space, Menu, F10, Escape };

// The ways a close request reaches the window: Esc as a key, the close box as the window hears of
// it once pressed, and a request posted by another program (the window manager, the taskbar).
enum class CloseRequest { Esc, CloseBox, PostedSystemClose, PostedClose };

// One start of the program against a service that stalls, with a logo pressed as it starts.
struct StallRun {
  std::optional<CloseRequest> during;  // made while the query waits
  // When above 0: the window is closed from outside this long after the press, should it still be
  // up, and lost is set.
  std::chrono::milliseconds giveUp{0};
  bool lost = false;
  std::chrono::steady_clock::time_point pressedAt;
};

struct ShellName {
  template <typename Shell>
  static std::string GetName(int) {
    return Shell::kName;
  }
};

// A shell's window as the program makes it, its browser events recorded.
template <typename Shell>
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Shell::Load();
    ASSERT_TRUE(window);
    events.list = &window->MatchList();
    window->SetBrowserEvents(&events);
  }
  void TearDown() override {
    if (window) window->SetBrowserEvents(nullptr);
  }

  std::unique_ptr<typename Shell::Window> window;
  RecordingBrowser events;
};

}  // namespace kovarra
