#pragma once

// What the window tests of both shells share: the keys they press, each shell sending them its own
// way, the name each shell's instantiation goes by, and the window they start from.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/tests/recorders.hpp"

namespace kovarra {

enum class TestKey { F6, Tab, Left, Right, Home, End, Return, Enter, Space, Menu, F10, Escape };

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
