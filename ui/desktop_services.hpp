#pragma once

// Message boxes, the desktop's open action and the end of the process: one class for both shells,
// each implementing it with its platform's own (ui/qt/platform.cpp, ui/win32/platform.cpp).

#include <optional>

#include "core/text.hpp"
#include "matches/ports.hpp"

namespace kovarra {

class DesktopServices : public PlatformServices {
 public:
  // A box with no owner, modal to the whole program: the window takes no input while it is up,
  // and its timers keep ticking. Styles 0, 16 and 64: no icon, the stop icon, the information
  // icon. An absent or empty title shows "信息：". Afterwards the keyboard is back in the window
  // the user was in. Returns the button pressed.
  int ShowMessage(const Text& text, int style, const std::optional<Text>& title) override;
  // Only web addresses (http, https) are handed on, with what a URL cannot hold as it stands
  // percent-encoded; addresses of any other scheme are dropped.
  void OpenUrl(const Text& url) override;
  // Runs the exit actions, releases what the program loaded and ends the process with the code;
  // the window is not asked.
  [[noreturn]] void TerminateProgram(int exitCode) override;
};

}  // namespace kovarra
