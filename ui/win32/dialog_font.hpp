#pragma once

// The screen's DPI and the dialog font the window's controls are drawn in.

#include <windows.h>

namespace kovarra::win32 {

// The design's pixel size of the dialog font.
inline constexpr int kDialogFontPixels = 12;

int SystemDpi();

// The system's dialog font at that pixel size, in a face that holds the Chinese captions: the
// dialog font's own face when it does, else a Chinese face of the system.
HFONT MakeDialogFont(int pixels);

}  // namespace kovarra::win32
