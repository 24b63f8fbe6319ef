// The yardstick of the Qt program's idle cost: a window of the program's size with one picture
// of the strip's size, its seventeen logos scaled into it once, moved 10 pixels every 100 ms
// between the same two ends as the program's strip. Nothing else happens.
//   strip_qt <folder of the logo pictures>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QDir art(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  QPixmap picture(1992, 104);
  picture.fill(QApplication::palette().color(QPalette::Window));
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QStringList logos = art.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    int x = 0;
    for (const QString& name : logos) {
      if (name == QLatin1String("icon.png")) continue;
      painter.drawRect(x, 2, 99, 99);
      painter.drawPixmap(QRect(x + 1, 3, 98, 98), QPixmap(art.filePath(name)));
      x += 118;
    }
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("strip"));
  window.setFixedSize(960, 606);
  QWidget frame(&window);
  frame.setGeometry(0, 8, 960, 147);
  QLabel strip(&frame);
  strip.setPixmap(picture);
  strip.setGeometry(2, 23, 1992, 104);
  int step = -10;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    strip.move(strip.x() + step, strip.y());
    if (strip.x() < 960 - 1992 - 10) step = 10;
    if (strip.x() > 10) step = -10;
  });
  timer.start(100);
  window.show();
  return QApplication::exec();
}
