#include "ui/win32/dialog_font.hpp"

#include <initializer_list>

namespace kovarra::win32 {

namespace {

bool HasFace(const wchar_t* face, BYTE charset) {
  LOGFONTW wanted{};
  wanted.lfCharSet = charset;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  HDC screen = GetDC(nullptr);
  bool found = false;
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

// The system's dialog font at the design's size, in a face that holds the Chinese captions:
// the dialog font's own face when it does, else a Chinese face of the system.
HFONT MakeDialogFont(int pixels) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  }
  font.lfHeight = -pixels;
  font.lfWidth = 0;
  if (!HasFace(font.lfFaceName, GB2312_CHARSET)) {
    for (const wchar_t* face : {L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun",
                                L"Noto Sans CJK SC", L"WenQuanYi Micro Hei", L"Noto Sans SC"}) {
      if (HasFace(face, GB2312_CHARSET)) {
        lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
        break;
      }
    }
  }
  return CreateFontIndirectW(&font);
}

}  // namespace kovarra::win32
