// A small drawing surface on a 32-bit RGB image with the pixel rules the map relies on:
// bounding boxes exclude their right and bottom edges, LineTo leaves out its end
// pixel, a clear brush draws no fill and no text background, a fresh canvas has a
// black solid pen one pixel wide.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

namespace velmoran {

// A colour laid out as 0x00BBGGRR.
using Color = std::uint32_t;

constexpr QRgb ToRgb(Color c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

class Canvas {
 public:
  Canvas(int width, int height);  // pixels; content undefined until drawn

  void SetPenColor(Color color);
  void SetPenStyle(PenStyle style);
  void SetBrushColor(Color color);  // also makes the brush solid
  void SetBrushStyle(BrushStyle style);
  void SetFontName(const QString& name);
  void SetFontSize(int points);  // at 96 dots per inch: 8 points are 11 pixels
  void SetFontColor(Color color);

  // Boxes: pixels x1..x2-1 and y1..y2-1. Outline with the pen, inside with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // up to, not including, (x, y)
  void TextOut(int x, int y, const QString& text);  // top-left corner of the text at (x, y)
  void CopyRect(const QRect& target, const Canvas& source, const QRect& sourceRect);

  int Width() const;
  int Height() const;
  const QImage& Image() const;
  QImage TakeImage();  // hands the picture over; the canvas is empty afterwards

 private:
  // filled in by the implementation
};

}  // namespace velmoran
