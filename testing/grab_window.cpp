// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a picture of any X window, given by its id, as a PNG and prints its size and
// the colours of the pixels asked for, so that a shell script can check a real window.
//
//   grab_window WINDOW_ID OUT.png [X,Y ...]
// prints "size WIDTHxHEIGHT", then "pixel X,Y R,G,B" for each point (window pixels).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  const QStringList args = application.arguments();
  bool idOk = false;
  const WId window = args.size() >= 3 ? WId(args[1].toULongLong(&idOk, 0)) : 0;
  if (!idOk) {
    std::fprintf(stderr, "usage: grab_window WINDOW_ID OUT.png [X,Y ...]\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  const QImage image = screen ? screen->grabWindow(window).toImage() : QImage();
  if (image.isNull() || !image.save(args[2], "PNG")) {
    std::fprintf(stderr, "grab_window: could not grab window %s into %s\n",
                 qPrintable(args[1]), qPrintable(args[2]));
    return 1;
  }
  std::printf("size %dx%d\n", image.width(), image.height());
  for (qsizetype i = 3; i < args.size(); ++i) {
    const QStringList xy = args[i].split(QLatin1Char(','));
    const int x = xy.value(0).toInt();
    const int y = xy.value(1).toInt();
    if (xy.size() != 2 || !image.rect().contains(x, y)) {
      std::printf("pixel %s outside\n", qPrintable(args[i]));
      continue;
    }
    const QRgb rgb = image.pixel(x, y);
    std::printf("pixel %d,%d %d,%d,%d\n", x, y, qRed(rgb), qGreen(rgb), qBlue(rgb));
  }
  return 0;
}
