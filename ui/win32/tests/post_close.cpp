// post_close.exe syscommand|close: posts the close request that a window manager or the taskbar
// makes to the program's window (WM_SYSCOMMAND with SC_CLOSE, or WM_CLOSE), as wine's own
// window manager glue posts it. Exit code 1 when there is no such window.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool syscommand = argc == 2 && std::strcmp(argv[1], "syscommand") == 0;
  if (argc != 2 || (!syscommand && std::strcmp(argv[1], "close") != 0)) return 2;
  HWND window = FindWindowW(L"KovarraV2.0", L"KovarraV2.0");
  if (!window) return 1;
  const BOOL posted = syscommand ? PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0)
                                 : PostMessageW(window, WM_CLOSE, 0, 0);
  return posted ? 0 : 1;
}
