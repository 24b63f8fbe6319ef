#pragma once

// What the contract suites of both shells share: the keys they press, each shell sending them its
// own way, and the name each shell's instantiation goes by.

#include <string>

namespace kovarra {

enum class TestKey { F6, Tab, Left, Right, Home, End, Return, Enter, Space, Menu, F10, Escape };

struct ShellName {
  template <typename Shell>
  static std::string GetName(int) {
    return Shell::kName;
  }
};

}  // namespace kovarra
