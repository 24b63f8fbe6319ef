/*
 * Checks that WaitingFetcher lets the main window paint, but holds back its input, its timer ticks
 * and a close request, while the platform of the service description has not yet answered. The
 * AnsweringPlatform is built with the answer text and a callback that posts a click, a key and a
 * close, dirties a label and sleeps. After Fetch returns the answer, pumping the queue must close
 * the window without any browser event.
 */
#include "ui/waiting_fetcher.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/answering_platform.hpp"
#include "ui/win32/main_window.hpp"

namespace kovarra::win32 {
namespace {

struct CountingBrowser : BrowserEvents {
  int events = 0;
  void LogoPressed(int, int, int, int) override { ++events; }
  void PreviousPageClicked() override { ++events; }
  void NextPageClicked() override { ++events; }
  void PageSizeSelected() override { ++events; }
  void PageSelected() override { ++events; }
  void MatchListRightClicked() override { ++events; }
};

TEST(WaitingFetcherTest, WindowPaintsButTakesNoInputAndNoTickWhileTheAnswerIsAwaited) {
  auto window = MainWindow::Load();
  ASSERT_TRUE(window);
  window->ShowCentred();
  CountingBrowser browser;
  window->SetBrowserEvents(&browser);
  // While the service "waits to answer", the user clicks, the window needs painting and a close
  // request comes in.
  bool paintedWhileWaiting = false;
  ServiceDescription slow;
  slow.platform = std::make_shared<testing::AnsweringPlatform>("answer", [&] {
    HWND logo = window->ControlHandle("图片框_blg");
    HWND label = window->ControlHandle(design::kTotalPages);
    PostMessageW(logo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(window->ControlHandle(design::kNext), WM_KEYDOWN, VK_SPACE, 0);
    PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
    InvalidateRect(label, nullptr, TRUE);
    Sleep(400);
    RECT left{};
    // True only when the label's update region was emptied, that is painted, during the 400 ms
    // sleep.
    paintedWhileWaiting = !GetUpdateRect(label, &left, FALSE);
  });
  WaitingFetcher fetcher(slow);
  const int before = window->StripPlace().Left();

  EXPECT_EQ(fetcher.Fetch(Text("https://league.test/")), Text("answer"));
  EXPECT_TRUE(paintedWhileWaiting);
  EXPECT_EQ(window->StripPlace().Left(), before);
  EXPECT_NE(window->Handle(), nullptr);

  // Afterwards the close request is handled; the click was never delivered.
  MSG message;
  // Stops at WM_QUIT, so the loop ends once the close has been handled; PreTranslate sees each
  // message before it is translated and dispatched.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
    if (window->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  EXPECT_EQ(browser.events, 0);
  EXPECT_EQ(window->Handle(), nullptr);
}

}  // namespace
}  // namespace kovarra::win32
