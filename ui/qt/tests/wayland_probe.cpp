// The program as main.cpp starts it, with a probe riding along that checks, from the compositor's
// own screenshots, that a Wayland compositor shows the window and the logo strip moving in it,
// and then closes the window the way a compositor's close request does. The program's exit code
// is this process's exit code; a failed check ends the process with 1 and says why.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/main_window.hpp"
#include "ui/qt/startup.hpp"

namespace {

[[noreturn]] void Fail(const QString& why) {
  std::fprintf(stderr, "wayland probe: %s\n", qPrintable(why));
  std::fflush(stderr);
  std::_Exit(1);
}

// What the compositor's output shows now, through weston's screenshooter.
QImage Screenshot() {
  QTemporaryDir dir;
  QProcess shooter;
  shooter.setWorkingDirectory(dir.path());
  shooter.start(QStringLiteral("weston-screenshooter"), {});
  if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0) {
    Fail(QStringLiteral("weston-screenshooter failed: ") +
         QString::fromLocal8Bit(shooter.readAllStandardError()));
  }
  const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
  if (shots.size() != 1) Fail(QStringLiteral("weston-screenshooter wrote no picture"));
  return QImage(dir.filePath(shots.front())).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that differs between two pictures of the output.
QRect Changed(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) Fail(QStringLiteral("the output changed its size"));
  QRect box;
  for (int y = 0; y < a.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (rowA[x] != rowB[x]) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QString Describe(const QRect& r) {
  return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QImage g_before;

void Probe() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) {
    Fail(QStringLiteral("the platform is ") + QGuiApplication::platformName());
  }
  kovarra::qt::MainWindow* window = nullptr;
  const bool exposed = QTest::qWaitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->objectName() == QLatin1String("KovarraV2.0")) {
            window = dynamic_cast<kovarra::qt::MainWindow*>(w);
          }
        }
        return window && window->windowHandle() && window->windowHandle()->isExposed();
      },
      20000);
  if (!exposed) Fail(QStringLiteral("the compositor never exposed the window"));
  // Past the first frames and the activation.
  QTest::qWait(500);

  const QImage first = Screenshot();
  const int firstLeft = window->StripPlace().Left();
  QTest::qWait(1000);
  // A turn at an end may have brought it back to where it was.
  (void)QTest::qWaitFor([&] { return window->StripPlace().Left() != firstLeft; }, 2000);
  const QImage second = Screenshot();
  const int secondLeft = window->StripPlace().Left();

  const QRect shown = Changed(g_before, first);
  if (shown == first.rect()) Fail(QStringLiteral("the whole output changed"));
  if (shown.width() < window->width() || shown.height() < window->height()) {
    Fail(QStringLiteral("the output changed only in %1, the window is %2x%3")
             .arg(Describe(shown))
             .arg(window->width())
             .arg(window->height()));
  }
  if (firstLeft == secondLeft) Fail(QStringLiteral("the strip stayed at %1").arg(firstLeft));
  const QRect moved = Changed(first, second);
  if (moved.isEmpty() || !shown.contains(moved) || moved.height() * 2 > shown.height()) {
    Fail(QStringLiteral("the strip went from %1 to %2, but the output changed in %3 of the "
                        "window's %4")
             .arg(firstLeft)
             .arg(secondLeft)
             .arg(moved.isEmpty() ? QStringLiteral("nothing") : Describe(moved))
             .arg(Describe(shown)));
  }
  std::printf(
      "wayland probe: the compositor shows the window in %s; the strip went from %d to %d "
      "and the output changed in %s\n",
      qPrintable(Describe(shown)), firstLeft, secondLeft, qPrintable(Describe(moved)));
  std::fflush(stdout);
  // As the compositor's close request arrives: a close event through the window system.
  window->windowHandle()->close();
}

bool OneColour(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] != first) return false;
    }
  }
  return true;
}

// Runs as the application object is made, before the program makes its window: the desktop as
// it is once the shell has drawn it and it stays still.
void StartProbe() {
  QImage previous;
  for (int turn = 0; turn < 50; ++turn) {
    g_before = Screenshot();
    if (!OneColour(g_before) && g_before == previous) break;
    previous = g_before;
    QTest::qSleep(200);
  }
  QMetaObject::invokeMethod(qApp, &Probe, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)

int main(int argc, char** argv) {
  return kovarra::qt::RunProgram(argc, argv);
}
