#pragma once

// What a screen reader finds at a logo: a push button named by the logo's window text (its
// team) whose default action presses the logo.

#include <windows.h>

namespace kovarra::win32 {

// The answer to a logo's WM_GETOBJECT. For its client area: an object whose default action
// posts `press` to the logo, so that the press runs from the message loop and not inside the
// screen reader's call. 0 for every other object, which the system then answers itself.
LRESULT LogoObject(HWND logo, WPARAM wParam, LPARAM lParam, UINT press);

}  // namespace kovarra::win32
