#include "ui/win32/platform.hpp"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "core/codepage.hpp"
#include "ui/lifecycle.hpp"
#include "ui/web_address.hpp"
#include "ui/win32/picture_box.hpp"
#include "ui/win32/wide_text.hpp"

namespace kovarra {

using win32::Wide;

namespace {
bool comStarted = false;
}  // namespace

int DesktopServices::ShowMessage(const Text& text, int style, const std::optional<Text>& title) {
  const Text shownTitle = title && !title->empty() ? *title : Gbk("信息：");
  // The box has no owner, so nothing tells the system which window to give the keyboard back
  // to: the one the user was in gets it, with its focus where it was.
  HWND before = GetActiveWindow();
  const int pressed = MessageBoxW(nullptr, Wide(text).c_str(), Wide(shownTitle).c_str(),
                                  static_cast<UINT>(style) | MB_TASKMODAL);
  if (before && IsWindow(before) && IsWindowVisible(before)) SetActiveWindow(before);
  return pressed;
}

void DesktopServices::OpenUrl(const Text& url) {
  const std::optional<std::string> address = WebAddress(url);
  if (!address) return;
  // The address is plain ASCII by now.
  const std::wstring wide(address->begin(), address->end());
  ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void DesktopServices::TerminateProgram(int exitCode) {
  RunExitActions();
  win32::ReleaseLibraries();
  ExitProcess(static_cast<UINT>(exitCode));
}

void win32::StartLibraries() {
  if (!comStarted) {
    comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
}

void win32::ReleaseLibraries() {
  ReleaseGraphics();
  if (comStarted) {
    CoUninitialize();
    comStarted = false;
  }
}

}  // namespace kovarra
