// SPDX-License-Identifier: GPL-3.0-or-later
// Draws Velmoran's icon as a PNG of the given size: the same picture as velmoran.svg.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_icon SIZE OUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) return 2;

  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);  // drawn on the SVG's 64 x 64 grid

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x00, 0x00, 0x20));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

  struct Orbit { double cx, cy, rx, ry; QColor color; };
  const Orbit orbits[] = {
      {32, 32, 10, 10, QColor(0xff, 0xff, 0xff)},
      {32, 32, 18, 17, QColor(0x40, 0x80, 0xff)},
      {35, 32, 26, 22, QColor(0xff, 0x40, 0x40)},
  };
  p.setBrush(Qt::NoBrush);
  for (const Orbit& o : orbits) {
    p.setPen(QPen(o.color, 1.5));
    p.drawEllipse(QPointF(o.cx, o.cy), o.rx, o.ry);
  }

  p.setPen(QPen(Qt::white, 1.0));
  p.setBrush(QColor(0xff, 0xff, 0x00));
  p.drawEllipse(QPointF(32, 32), 5, 5);

  struct Body { double x, y; QColor color; };
  const Body bodies[] = {
      {42, 32, QColor(0xff, 0xff, 0xff)},
      {20, 19.6, QColor(0x40, 0x80, 0xff)},
      {35, 54, QColor(0xff, 0x40, 0x40)},
  };
  p.setPen(Qt::NoPen);
  for (const Body& b : bodies) {
    p.setBrush(b.color);
    p.drawEllipse(QPointF(b.x, b.y), 2.5, 2.5);
  }
  p.end();
  return icon.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
