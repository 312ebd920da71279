// SPDX-License-Identifier: GPL-3.0-or-later
// A small drawing surface on a 32-bit RGB image with the pixel rules the map relies on:
// bounding boxes exclude their right and bottom edges, LineTo leaves out its end
// pixel, a clear brush draws no fill and no text background, a fresh canvas has a
// black solid pen one pixel wide.
//
// Lines, rectangles and ellipses are rasterised here, straight into the image's scan
// lines, clipped to the image before any pixel is stepped, so their cost follows the
// visible pixels, not the coordinates. Coordinates beyond +-2^30 are clamped to it.
// Text goes through Qt's font system and needs a QGuiApplication; without one it is
// left out.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmoran {

// A colour laid out as 0x00BBGGRR.
using Color = std::uint32_t;

constexpr QRgb ToRgb(Color c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

class Canvas;

// A clip made of whole tiles of this many pixels square, counted from the image's corner,
// is set fastest from recorded pixels.
inline constexpr int kClipTile = 16;  // pixels

// The pixels a pen sets along a polyline, or around an ellipse with a clear brush, on
// one size of image, recorded once so that later pictures of that size set them again
// without stepping the lines or working out the rows. Only the canvas reads or writes
// what it holds.
class PenPixels {
 public:
  std::size_t PixelCount() const { return offsets_.size(); }
  std::size_t MemoryBytes() const {
    return (offsets_.capacity() + ranks_.capacity() + tileStarts_.capacity() + byTile_.capacity()) *
               sizeof(std::uint32_t) +
           tiles_.capacity() * sizeof(std::uint64_t);
  }

 private:
  friend class Canvas;
  int width_ = 0;           // of the image they were recorded for, pixels
  int height_ = 0;          // pixels
  qsizetype rowPitch_ = 0;  // pixels from one row to the next
  bool outline_ = false;    // an ellipse's outline, which leaves the current point alone
  PenStyle outlineStyle_ = PenStyle::Solid;  // the pen an outline was recorded with
  QPoint end_;              // a polyline's last point, clamped as MoveTo keeps it
  std::vector<std::uint32_t> offsets_;  // y · rowPitch + x of every pixel set, in memory order
  // Which tiles of kClipTile × kClipTile pixels hold any of them (row of tiles after row, a
  // bit each), the set bits counted before each word of 64, and the pixels again, tile by
  // tile (tileStarts_ by rank among the tiles that hold any): a clip mostly lets through
  // tiles that a line or outline never enters, and sets the rest tile by tile.
  int tilesAcross_ = 0;
  std::vector<std::uint64_t> tiles_;
  std::vector<std::uint32_t> ranks_;       // set bits of tiles_ before each word
  std::vector<std::uint32_t> tileStarts_;  // into byTile_, one per tile holding any, and the end
  std::vector<std::uint32_t> byTile_;      // offsets_, tile by tile
  void IndexTiles();
};

class Canvas {
 public:
  // White, or left undrawn for a caller that covers every pixel itself (the map's
  // background), which saves a pass over the whole image.
  enum class Start { White, Undrawn };

  // Pixels; the canvas starts with a black solid pen, a white solid brush and a black
  // "Tahoma" font of 8 points.
  Canvas(int width, int height, Start start = Start::White);
  // An undrawn canvas on buffer's pixels when buffer is an RGB32 image of this size that
  // nothing else shares, else on a new image: a picture drawn anew each frame need not
  // take fresh memory each frame.
  Canvas(QImage buffer, int width, int height);

  void SetPenColor(Color color);
  void SetPenStyle(PenStyle style);  // Dot: every other pixel of an outline or a line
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
  // Records the pixels that MoveTo(points[0]) and then LineTo of each further point
  // would set with a solid pen, stepped by LineTo's own routine; the image is left
  // alone. False, with out emptied, when points is empty, when the lines step more
  // than maxPixels pixels (a pixel met twice counts twice) or when the image has 2^32
  // pixels or more.
  bool RecordPolyline(std::span<const QPoint> points, std::size_t maxPixels, PenPixels& out) const;
  // Records the pixels that Ellipse(x1, y1, x2, y2) sets with the current pen's style
  // and a clear brush; the image is left alone. False, with out emptied, when they are
  // more than maxPixels or when the image has 2^32 pixels or more.
  bool RecordEllipseOutline(int x1, int y1, int x2, int y2, std::size_t maxPixels, PenPixels& out) const;
  // Sets pixels recorded for an image of this size in the pen colour. A polyline's are
  // set as a solid pen draws them (the pen's style is not looked at) and leave the
  // current point at the polyline's last point; an outline's are set only while the pen
  // has the style they were recorded with and the brush is clear, and leave the current
  // point alone. False, with nothing drawn, when they were recorded for another size or
  // the outline's pen and brush do not hold.
  bool SetPenPixels(const PenPixels& pixels);
  void TextOut(int x, int y, const QString& text);  // top-left corner of the text at (x, y)
  // The pixels TextOut(x, y, text) may change with a clear brush: the box of its ink in
  // the current font (pixels); empty when it would draw nothing.
  QRect TextInkBox(int x, int y, const QString& text) const;

  // Later drawing sets pixels only inside area, within the image, and costs about the
  // pixels let through rather than the picture's; recordings are not clipped.
  void SetClip(const QRegion& area);  // pixels
  void ResetClip();                   // the whole image, as a fresh canvas has it
  QRect ClipBounds() const;           // the box around what the clip lets through, pixels

  int Width() const;
  int Height() const;
  const QImage& Image() const;
  QImage TakeImage();  // hands the picture over; the canvas is empty afterwards

 private:
  // A box the clip lets through: pixels left..right-1 and top..bottom-1 of the image.
  struct ClipBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
  };

  // One row of a filled shape: pixels left..right, of which fillLeft..fillRight (none
  // when fillLeft > fillRight) take the brush and the rest the pen; only those within
  // the box's columns are set.
  void PaintRow(QRgb* row, std::int64_t y, std::int64_t left, std::int64_t right,
                std::int64_t fillLeft, std::int64_t fillRight, const ClipBox& box);

  // The pixels to write, detached first when the image is shared with a copy (of the
  // canvas, or of Image()), so that copies keep what they had.
  uchar* Bits() {
    if (!image_.isDetached()) bits_ = image_.bits();
    return bits_;
  }

  // The rows of a small ellipse relative to its box's top-left corner: left, right,
  // fillLeft, fillRight as PaintRow takes them, an empty row as left > right. Kept for
  // the next ellipse of the same box size, since a picture's marker discs come in two
  // or three sizes and the rows of an ellipse move with its box.
  static constexpr int kMaxShapeSide = 32;  // pixels of the box's width and height
  struct EllipseShape {
    int width = 0;   // of the box, pixels; 0 when none is kept
    int height = 0;  // pixels
    std::array<std::array<std::int16_t, 4>, kMaxShapeSide> rows{};
  };
  const EllipseShape& ShapeOf(int width, int height);  // pixels, each 1..kMaxShapeSide

  QImage image_;
  uchar* bits_ = nullptr;       // image_'s pixels, looked up again only after sharing
  qsizetype stride_ = 0;        // bytes per row
  int width_ = 0;               // pixels
  int height_ = 0;              // pixels
  QRgb penRgb_ = ToRgb(0x000000);
  PenStyle penStyle_ = PenStyle::Solid;
  QRgb brushRgb_ = ToRgb(0xFFFFFF);
  BrushStyle brushStyle_ = BrushStyle::Solid;
  QString fontName_ = QStringLiteral("Tahoma");
  int fontPixels_ = 11;  // 8 points at 96 dots per inch
  QRgb fontRgb_ = ToRgb(0x000000);
  int penX_ = 0;  // current point of MoveTo and LineTo, pixels
  int penY_ = 0;
  std::array<EllipseShape, 3> shapes_{};  // the newest first
  std::vector<ClipBox> clip_;             // disjoint, within the image; the whole image unless SetClip
  // Runs of clip_ that share their rows, left to right: a region's bands.
  struct ClipBand {
    std::int64_t top = 0;      // rows top..bottom-1
    std::int64_t bottom = 0;
    std::size_t first = 0;     // clip_[first..last-1]
    std::size_t last = 0;
  };
  std::vector<ClipBand> bands_;
  // Calls box(ClipBox) for each box of the clip that holds rows of top..bottom-1.
  template <class Box>
  void ForEachClipBox(std::int64_t top, std::int64_t bottom, Box&& box) const {
    // The bands lie one below the other: the first that ends below top is found by halving.
    auto band = std::partition_point(bands_.begin(), bands_.end(), [&](const ClipBand& b) { return b.bottom <= top; });
    for (; band != bands_.end() && band->top < bottom; ++band)
      for (std::size_t k = band->first; k < band->last; ++k) box(clip_[k]);
  }
  bool clipWhole_ = true;                 // clip_ is the whole image
};

}  // namespace velmoran
