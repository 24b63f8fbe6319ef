#include "ui/qt/query_wait.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <utility>

namespace kovarra {

namespace {

bool g_waiting = false;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Dropped at the widgets rather than at the window, so that Qt's own book-keeping of the mouse
// buttons and of the focus stays right.
class InputGate : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType() || !IsUserInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // The window's close key; the window itself decides when the close is carried out.
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        static_cast<QWidget*>(watched)->window()->close();
      }
    }
    return true;
  }
};

// Back before the browser shows any message.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

WaitingFetcher::WaitingFetcher(const ServiceDescription& service)
    : http_(service.http), platform_(ServicePlatform(service)) {}

Text WaitingFetcher::Fetch(const Text& url) {
  const WaitCursor wait;
  InputGate gate;
  QCoreApplication::instance()->installEventFilter(&gate);
  const bool outer = std::exchange(g_waiting, true);
  QEventLoop loop;
  QTimer::singleShot(std::chrono::milliseconds(http_.totalTimeoutMs) + kGiveUpGrace, &loop,
                     &QEventLoop::quit);
  const auto call = FetchCall::Start(url, platform_, [&loop] {
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Should the application quit meanwhile, the loop returns early and the fetch is given up.
  loop.exec();
  Text answer = call->Finish();
  g_waiting = outer;
  QCoreApplication::instance()->removeEventFilter(&gate);
  return answer;
}

bool qt::QueryWaiting() {
  return g_waiting;
}

}  // namespace kovarra
