// The yardstick of the Win32 program's idle cost: a window of the program's size with one
// bitmap of the strip's size, drawn once, moved 10 pixels every 100 ms between the same two
// ends as the program's strip. Nothing else happens.

#include <windows.h>

namespace {

// Made once in WinMain, painted by StripProc and deleted after the message loop ends.
HBITMAP picture = nullptr;
HWND strip = nullptr;
// The strip's x in the main window; together with the y of 31 it matches the Qt yardstick, whose
// frame sits at 8 and strip at 23 inside it.
int left = 2;
int step = -10;

LRESULT CALLBACK StripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The paint below covers the whole strip and its class has no brush, so erasing is skipped and
  // each pixel is drawn once.
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ before = SelectObject(source, picture);
    BitBlt(dc, 0, 0, 1992, 104, source, 0, 0, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      left += step;
      // Bounces between -1048 and 12: from 2 it falls by 10 until -1048, the first value under
      // 960-1992-10 = -1042, then climbs until 12, the first value above 10.
      if (left < 960 - 1992 - 10) step = 10;
      if (left > 10) step = -10;
      SetWindowPos(strip, nullptr, left, 31, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSW main{};
  main.lpfnWndProc = WindowProc;
  main.hInstance = instance;
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  main.lpszClassName = L"StripWindow";
  WNDCLASSW child = main;
  child.lpfnWndProc = StripProc;
  child.hbrBackground = nullptr;
  child.lpszClassName = L"Strip";
  RegisterClassW(&main);
  RegisterClassW(&child);

  HDC screen = GetDC(nullptr);
  picture = CreateCompatibleBitmap(screen, 1992, 104);
  HDC target = CreateCompatibleDC(screen);
  HGDIOBJ before = SelectObject(target, picture);
  const RECT all{0, 0, 1992, 104};
  FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
  // Seventeen boxes 100 wide and 118 apart: the last runs from 1888 to 1988, inside the 1992
  // width.
  for (int logo = 0; logo < 17; ++logo) {
    const RECT box{logo * 118, 2, logo * 118 + 100, 102};
    HBRUSH colour = CreateSolidBrush(RGB(40 + logo * 12, 200 - logo * 9, 90 + logo * 7));
    FillRect(target, &box, colour);
    DeleteObject(colour);
  }
  // A bitmap can be selected into only one DC at a time, so it leaves the memory DC before
  // StripProc selects it on each paint.
  SelectObject(target, before);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);

  // WS_CLIPCHILDREN keeps the main window's background from painting over the moving strip.
  HWND window = CreateWindowExW(
      0, L"StripWindow", L"strip",
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE,
      CW_USEDEFAULT, CW_USEDEFAULT, 968, 639, nullptr, nullptr, instance, nullptr);
  strip = CreateWindowExW(0, L"Strip", L"", WS_CHILD | WS_VISIBLE, left, 31, 1992, 104, window,
                          nullptr, instance, nullptr);
  SetTimer(window, 1, 100, nullptr);
  MSG message;
  // GetMessageW returns 0 on the WM_QUIT posted from WM_DESTROY and -1 on error; both end the
  // loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(picture);
  return 0;
}
