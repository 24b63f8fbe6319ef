/*
 * Draws a logo window from a PNG the program carries. The picture is decoded with GDI+ and scaled
 * to the client size at the first WM_PAINT, then kept in shown_ and copied on each later paint.
 * Each PictureBox ties itself to its window through GWLP_USERDATA, so Proc routes the window's
 * messages to it. Mouse clicks and posted presses both end in Pressed, which gives the point and
 * the modifier bits to the press handler. StartGraphics has to have run before GDI+ can decode
 * anything.
 */
#include "ui/win32/picture_box.hpp"

#include <gdiplus.h>
#include <shlwapi.h>

#include <string>

#include "ui/win32/logo_accessible.hpp"

namespace kovarra::win32 {

namespace {

// Posted to a logo that is pressed without the mouse.
constexpr UINT kPress = WM_APP + 3;

// Non-zero exactly while GDI+ is started, so repeated StartGraphics or ReleaseGraphics calls do
// nothing.
ULONG_PTR graphicsToken = 0;

// The PNG of that picture name carried by the program; null when it has none.
HRSRC FindPicture(std::string_view name) {
  // Each char is widened on its own, which carries ASCII names over unchanged.
  const std::wstring resourceName(name.begin(), name.end());
  return FindResourceW(GetModuleHandleW(nullptr), resourceName.c_str(),
                       MAKEINTRESOURCEW(10));  // RT_RCDATA
}

// A PNG carried by the program, drawn stretched to width x height over the default colour,
// ready to be copied to the screen.
HBITMAP RenderPicture(std::string_view name, int width, int height) {
  using namespace Gdiplus;
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindPicture(name);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  // A missing resource or a zero-sized box gives null, and Paint then falls back to the plain
  // fill.
  if (!bytes || width <= 0 || height <= 0) return nullptr;
  IStream* stream =
      SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(module, found));
  if (!stream) return nullptr;
  GpBitmap* image = nullptr;
  const bool decoded = DllExports::GdipCreateBitmapFromStream(stream, &image) == Ok;
  stream->Release();
  if (!decoded) return nullptr;

  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  // Made compatible with the screen rather than with the new memory DC, which would give a
  // monochrome bitmap.
  HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ before = SelectObject(target, picture);
  const RECT all{0, 0, width, height};
  // Filled first so that the PNG's transparent parts show the button-face colour, the same as the
  // class background.
  FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
  GpGraphics* graphics = nullptr;
  bool drawn = false;
  if (DllExports::GdipCreateFromHDC(target, &graphics) == Ok) {
    DllExports::GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic);
    DllExports::GdipSetPixelOffsetMode(graphics, PixelOffsetModeHighQuality);
    drawn = DllExports::GdipDrawImageRectI(graphics, image, 0, 0, width, height) == Ok;
    DllExports::GdipDeleteGraphics(graphics);
  }
  DllExports::GdipDisposeImage(image);
  // The old bitmap is selected back before DeleteDC, so that picture can be selected again in
  // Paint or deleted.
  SelectObject(target, before);
  DeleteDC(target);
  // A failed draw drops the bitmap instead of caching a blank one, so the next paint tries again.
  if (!drawn) {
    DeleteObject(picture);
    return nullptr;
  }
  return picture;
}

}  // namespace

bool StartGraphics() {
  if (graphicsToken) return true;
  Gdiplus::GdiplusStartupInput input;
  return Gdiplus::GdiplusStartup(&graphicsToken, &input, nullptr) == Gdiplus::Ok;
}

void ReleaseGraphics() {
  if (!graphicsToken) return;
  Gdiplus::GdiplusShutdown(graphicsToken);
  graphicsToken = 0;
}

bool PictureBox::Register(HINSTANCE instance) {
  WNDCLASSEXW picture{};
  picture.cbSize = sizeof picture;
  // A class already registered for this instance counts as success, so Register can be called more
  // than once.
  if (GetClassInfoExW(instance, kClass, &picture)) return true;
  picture.lpfnWndProc = Proc;
  picture.hInstance = instance;
  picture.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
  picture.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  picture.lpszClassName = kClass;
  return RegisterClassExW(&picture) != 0;
}

bool PictureBox::Carried(std::string_view picture) {
  return FindPicture(picture) != nullptr;
}

PictureBox::PictureBox(HWND window, std::string_view picture, int focusInset)
    : window_(window), picture_(picture), focusInset_(focusInset) {
  // Messages that arrive before this point, or after the destructor clears the pointer, go to
  // DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PictureBox::~PictureBox() {
  // Cleared only while the window still exists, so later messages fall through to DefWindowProcW
  // instead of reaching this destroyed object.
  if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (shown_) DeleteObject(shown_);
}

void PictureBox::PostPress() const {
  PostMessageW(window_, kPress, 0, 0);
}

LRESULT CALLBACK PictureBox::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->Handle(message, wParam, lParam)
              : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT PictureBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Paint covers the whole client area, so skipping the erase avoids flicker.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The whole box is redrawn so the focus rectangle appears or vanishes; the message still
      // goes on to DefWindowProcW afterwards.
      InvalidateRect(window_, nullptr, FALSE);
      if (onFocus_) onFocus_(message == WM_SETFOCUS);
      break;
    case WM_LBUTTONDOWN:
      Pressed(lParam, wParam);
      break;
    case WM_GETOBJECT:
      // A non-zero answer from LogoObject is returned as is; zero falls through to DefWindowProcW.
      if (const LRESULT object = LogoObject(window_, wParam, lParam, kPress)) return object;
      break;
    case kPress: {
      RECT client{};
      GetClientRect(window_, &client);
      // The middle of the client area with no modifier keys, e.g. (40, 30) for an 80 x 60 box.
      Pressed(MAKELPARAM(client.right / 2, client.bottom / 2), 0);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PictureBox::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  // Rendered once, at the client size of the first paint, and reused after that.
  if (!shown_) shown_ = RenderPicture(picture_, client.right, client.bottom);
  if (shown_) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ before = SelectObject(source, shown_);
    BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
  } else {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  }
  if (GetFocus() == window_) {
    RECT mark = client;
    // Drawn focusInset_ pixels inside the edge, e.g. an inset of 2 on a 40 x 40 box gives
    // (2,2)-(38,38).
    InflateRect(&mark, -focusInset_, -focusInset_);
    DrawFocusRect(dc, &mark);
  }
  EndPaint(window_, &paint);
}

void PictureBox::Pressed(LPARAM where, WPARAM keys) {
  int state = 0;
  // Ctrl and Shift come from the message's key flags. Alt is not among them, so it is read from
  // the keyboard state, where a negative value means the key is down.
  if (keys & MK_CONTROL) state |= 1;
  if (keys & MK_SHIFT) state |= 2;
  if (GetKeyState(VK_MENU) < 0) state |= 4;
  if (onPress_) onPress_(LOWORD(where), HIWORD(where), state);
}

}  // namespace kovarra::win32
