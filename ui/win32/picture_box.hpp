#pragma once

// A logo on Win32: the picture the program carries, drawn stretched inside a one-pixel border,
// with the hand pointer. It is no tab stop; the keyboard reaches it through the strip (F6), and it
// then shows the focus mark. Screen readers find a push button named by its window text.

#include <windows.h>

#include <functional>
#include <string_view>

namespace kovarra::win32 {

class PictureBox {
 public:
  // x and y are in the box's client area; keys: bit 0 Ctrl, 1 Shift, 2 Alt.
  using PressHandler = std::function<void(int x, int y, int keys)>;

  // The class's name, registered once by Register; false when it cannot be.
  static constexpr const wchar_t* kClass = L"KovarraPicture";
  static bool Register(HINSTANCE instance);
  // Whether the program carries the picture of that name.
  static bool Carried(std::string_view picture);

  // Takes over a window of the class; drawn at its first paint, so that start-up decodes only
  // the logos in view.
  PictureBox(HWND window, std::string_view picture, int focusInset);
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  HWND Handle() const { return window_; }
  void SetPressHandler(PressHandler handler) { onPress_ = std::move(handler); }
  void SetFocusHandler(std::function<void(bool focused)> handler) { onFocus_ = std::move(handler); }
  // A press without the mouse (Enter, Space, a screen reader's default action): at the box's
  // middle, no keys, posted so that it runs from the message loop.
  void PostPress() const;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Pressed(LPARAM where, WPARAM keys);

  HWND window_;
  std::string_view picture_;
  int focusInset_;
  HBITMAP shown_ = nullptr;  // the picture scaled to the box, made at the first paint
  PressHandler onPress_;
  std::function<void(bool)> onFocus_;
};

// Starts what the logos are drawn with; idempotent. ReleaseGraphics undoes it.
bool StartGraphics();
void ReleaseGraphics();

}  // namespace kovarra::win32
