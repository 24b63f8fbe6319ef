/*
 * Works out where a window's client area goes so its frame is centred on the screen, and keeps it
 * centred while the frame is still being settled, until a move the code did not make.
 */
#include "ui/qt/centring.hpp"

namespace kovarra::qt {

QPoint CentredClientPlace(const QRect& screen, const QSize& client, const QMargins& frame) {
  const int frameWidth = client.width() + frame.left() + frame.right();
  const int frameHeight = client.height() + frame.top() + frame.bottom();
  // For example, a 1920 x 1080 screen at 0,0, a 960 x 606 client and a frame of 4, 30, 4, 4 give a
  // 968 x 640 frame, so the client goes to 476 + 4 = 480 and 220 + 30 = 250.
  return QPoint(screen.left() + (screen.width() - frameWidth) / 2 + frame.left(),
                screen.top() + (screen.height() - frameHeight) / 2 + frame.top());
}

QPoint KeepCentred::Start(const QRect& screen, const QSize& client, const QMargins& frame) {
  screen_ = screen;
  client_ = client;
  frame_ = frame;
  placed_ = CentredClientPlace(screen, client, frame);
  active_ = true;
  return placed_;
}

std::optional<QPoint> KeepCentred::Update(const QPoint& client, const QMargins& frame) {
  if (!active_) return std::nullopt;
  if (frame != frame_) {
    frame_ = frame;
    placed_ = CentredClientPlace(screen_, client_, frame);
    if (client != placed_) return placed_;
    return std::nullopt;
  }
  // Before any frame is known, moves are the window system's own doing.
  if (client != placed_ && !frame.isNull()) active_ = false;
  return std::nullopt;
}

}  // namespace kovarra::qt
