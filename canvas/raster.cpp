// SPDX-License-Identifier: GPL-3.0-or-later
// The rasteriser: boxes, ellipses and lines written straight into the image's scan
// lines, clipped to the image before any pixel is stepped.
#include "canvas/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "canvas_internal.h"

namespace velmoran {

using namespace canvas_detail;

namespace {

using u128 = unsigned __int128;

i64 FloorDiv(i64 a, i64 b) {  // b > 0
  const i64 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

i64 CeilDiv(i64 a, i64 b) { return -FloorDiv(-a, b); }

// The pixels of one row of an ellipse, left..right, empty when left > right.
struct Span {
  i64 left = std::numeric_limits<i64>::max() / 4;
  i64 right = std::numeric_limits<i64>::min() / 4;
};

// The ellipse of a box x1..x2, y1..y2 in pixel-edge coordinates, worked in doubled
// coordinates so that its centre ((x1+x2)/2, (y1+y2)/2) and every pixel centre are
// whole numbers: pixel (x, y) is inside when u^2 B^2 + v^2 A^2 <= A^2 B^2 with
// u = 2x+1-(x1+x2), v = 2y+1-(y1+y2), A = x2-x1, B = y2-y1. With coordinates within
// +-2^30 every product stays below 2^125, so the test is exact in 128 bits.
struct EllipseRows {
  i64 sumX;   // x1 + x2
  i64 sumY;   // y1 + y2
  i64 width;  // A
  i64 height; // B

  // The row's pixels; reach, the row's largest u, is left for the next row's search.
  Span At(i64 y, i64* reach = nullptr) const {
    const i64 v = 2 * y + 1 - sumY;
    if (v < -height || v > height) return {};
    const i64 rest = height * height - v * v;  // >= 0, below 2^63
    const u128 limit = u128(u64(width * width)) * u128(u64(rest));
    const u128 heightSquared = u128(u64(height * height));
    const auto fits = [&](i64 u) { return u128(u64(u * u)) * heightSquared <= limit; };
    // Start from the neighbouring row's reach, which is near on most rows, or else from
    // the floating estimate, which is within a step; the exact test settles it either way.
    const auto estimate = [&] {
      return std::clamp<i64>(static_cast<i64>(static_cast<long double>(width) *
                                              std::sqrt(static_cast<long double>(rest)) /
                                              static_cast<long double>(height)),
                             0, width);
    };
    i64 u;
    if (reach != nullptr && *reach >= 0) {
      // A few steps settle it on most rows; a row far from the last one (the flat top
      // of a huge ellipse) goes back to the estimate, so the cost stays per row.
      u = std::clamp<i64>(*reach, 0, width);
      int steps = 16;
      while (steps > 0 && u > 0 && !fits(u)) --u, --steps;
      while (steps > 0 && u < width && fits(u + 1)) ++u, --steps;
      if (steps == 0) u = estimate();
    } else {
      u = estimate();
    }
    while (u > 0 && !fits(u)) --u;
    while (u < width && fits(u + 1)) ++u;
    if (reach != nullptr) *reach = u;
    return {CeilDiv(sumX - 1 - u, 2), FloorDiv(sumX - 1 + u, 2)};
  }
};

// True when every pixel of a width x height image and its four neighbours lie inside
// the ellipse, so none of them is an outline pixel. The inside pixels form a convex set,
// so the four corners one pixel beyond the image decide it.
bool Encloses(const EllipseRows& rows, i64 width, i64 height) {
  for (const i64 y : {i64{-1}, height}) {
    const Span span = rows.At(y);
    if (span.left > -1 || span.right < width) return false;
  }
  return true;
}

// The rows of an ellipse that show on a width x height image, and its inside spans.
struct VisibleEllipse {
  EllipseRows rows;
  i64 firstRow = 0;  // of the image
  i64 lastRow = -1;
};

// Ellipse(x1, y1, x2, y2) on a width x height image; nullopt when it sets no pixel there.
// With a clear brush only the outline shows, and none of it when it runs around the image.
std::optional<VisibleEllipse> EllipseOnImage(int x1, int y1, int x2, int y2, i64 width, i64 height, bool clearBrush) {
  i64 left = ClampCoordinate(x1), right = ClampCoordinate(x2);
  i64 top = ClampCoordinate(y1), bottom = ClampCoordinate(y2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return std::nullopt;

  VisibleEllipse ellipse{{left + right, top + bottom, right - left, bottom - top}};
  // Rows top..bottom-1 can hold pixels; only the visible ones are worked.
  ellipse.firstRow = std::max<i64>(top, 0);
  ellipse.lastRow = std::min<i64>(bottom - 1, height - 1);
  if (ellipse.firstRow > ellipse.lastRow || width == 0) return std::nullopt;
  if (clearBrush && Encloses(ellipse.rows, width, height)) return std::nullopt;  // outline all off the image
  return ellipse;
}

// Calls row(y, left, right, fillLeft, fillRight) for each visible row that holds pixels
// of the ellipse: pixels left..right, of which the inside ones, whose four neighbours
// are all inside, are fillLeft..fillRight (none when fillLeft > fillRight).
template <class Row>
void ForEachEllipseRow(const VisibleEllipse& ellipse, Row&& row) {
  Span above = ellipse.rows.At(ellipse.firstRow - 1);
  i64 reach = -1;  // the last row's largest u, where the next row's search starts
  Span here = ellipse.rows.At(ellipse.firstRow, &reach);
  for (i64 y = ellipse.firstRow; y <= ellipse.lastRow; ++y) {
    const Span below = ellipse.rows.At(y + 1, &reach);
    if (here.left <= here.right) {
      row(y, here.left, here.right, std::max({here.left + 1, above.left, below.left}),
          std::min({here.right - 1, above.right, below.right}));
    }
    above = here;
    here = below;
  }
}

// Dotted pen: within a row of an outline, a run of two or more pixels keeps the pixels
// of even x and a run of a single pixel keeps it when y is even, so flat and steep parts
// both come out as every other pixel.
bool DotLit(i64 x, i64 y, bool singlePixelRun) { return singlePixelRun ? (y & 1) == 0 : (x & 1) == 0; }

// Narrows the steps of a line (see LineTo) to those whose pixels lie on the image;
// false when none do.
bool ClipLine(i64 major0, i64 minor0, i64 majorSize, i64 minorSize, i64 majorStep, i64 minorStep,
              u64 D, u64 d, i64& iFirst, i64& iLast) {
  // Steps n (0 <= n <= last) whose coordinate start + step*n lies in 0..size-1.
  const auto visible = [](i64 start, i64 step, i64 size, i64 last, i64& first, i64& final) {
    first = std::max<i64>(0, step > 0 ? -start : start - (size - 1));
    final = std::min<i64>(last, step > 0 ? size - 1 - start : start);
  };
  i64 kFirst, kLast;
  visible(major0, majorStep, majorSize, i64(D) - 1, iFirst, iLast);
  visible(minor0, minorStep, minorSize, i64(d), kFirst, kLast);
  if (iFirst > iLast || kFirst > kLast) return false;
  if (d == 0) {
    if (kFirst > 0) return false;
  } else {
    // k_i >= K from i = ceil((2 D K - D) / (2 d)); k_i <= K up to floor((2 D (K+1) - D - 1) / (2 d)).
    if (kFirst > 0) {
      const u64 from = (2 * D * u64(kFirst) - D + 2 * d - 1) / (2 * d);
      iFirst = std::max(iFirst, i64(from));
    }
    if (u64(kLast) < d) {
      const u64 to = (2 * D * (u64(kLast) + 1) - D - 1) / (2 * d);
      iLast = std::min(iLast, i64(to));
    }
    if (iFirst > iLast) return false;
  }
  return true;
}

// Bresenham's line as a closed form: the i-th pixel along the major axis is k_i =
// floor((2 i d + D) / (2 D)) pixels along the minor one (D, d the major and minor
// lengths), the nearest pixel with halves away from the start. The visible range of i
// follows from both axes before stepping, and the error term at its first pixel is
// computed directly, so a clipped line has exactly the pixels of the whole one.
struct LineWalk {
  i64 offset = 0;       // of the first visible pixel, y · pitch + x
  i64 majorStride = 0;  // offset change per step along the major axis, pixels
  i64 minorStride = 0;  // offset change when the minor coordinate moves on, pixels
  i64 firstStep = 0;    // i of the first visible pixel: dotted pens count from the line's start
  i64 count = 0;        // visible pixels, at least 1
  u64 error = 0;        // 2 i d + D mod 2 D at the first visible pixel
  u64 twiceMinor = 0;   // 2 d
  u64 twiceMajor = 0;   // 2 D
};

// The pixels of the line from (x0, y0) to (x1, y1), end pixel left out, that lie in the
// box left..right-1, top..bottom-1 of an image whose rows are pitch pixels apart; nullopt
// when there are none. Coordinates are within +-2^30.
std::optional<LineWalk> VisiblePixels(i64 x0, i64 y0, i64 x1, i64 y1, i64 left, i64 top, i64 right, i64 bottom,
                                      i64 pitch) {
  const i64 dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const i64 major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const i64 majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const i64 majorStep = majorDelta < 0 ? -1 : 1, minorStep = minorDelta < 0 ? -1 : 1;
  // D and d are at most 2^31, so every product below stays under 2^64.
  const u64 D = u64(majorDelta * majorStep);
  const u64 d = u64(minorDelta * minorStep);
  if (D == 0) return std::nullopt;  // the end pixel is left out, so a point draws nothing

  const bool inside = x0 >= left && y0 >= top && x0 < right && y0 < bottom &&
                      x1 >= left && y1 >= top && x1 < right && y1 < bottom;
  // A line with both ends in the box, as nearly every orbit segment is, needs no clipping.
  // The steps are the same whole numbers wherever the box's corner lies.
  const i64 majorOrigin = xMajor ? left : top, minorOrigin = xMajor ? top : left;
  i64 iFirst = 0, iLast = i64(D) - 1;
  if (!inside && !ClipLine(major0 - majorOrigin, minor0 - minorOrigin, xMajor ? right - left : bottom - top,
                           xMajor ? bottom - top : right - left, majorStep, minorStep, D, d, iFirst, iLast)) {
    return std::nullopt;
  }

  u64 k = 0, error = D;  // at the start pixel
  if (iFirst > 0) {
    const u64 numerator = 2 * u64(iFirst) * d + D;
    k = numerator / (2 * D);
    error = numerator % (2 * D);
  }
  const i64 major = major0 + majorStep * iFirst;
  const i64 minor = minor0 + minorStep * i64(k);
  LineWalk walk;
  walk.offset = xMajor ? minor * pitch + major : major * pitch + minor;
  walk.majorStride = xMajor ? majorStep : majorStep * pitch;
  walk.minorStride = xMajor ? minorStep * pitch : minorStep;
  walk.firstStep = iFirst;
  walk.count = iLast - iFirst + 1;
  walk.error = error;
  walk.twiceMinor = 2 * d;
  walk.twiceMajor = 2 * D;
  return walk;
}

// Calls plot(offset, i) for each pixel of the walk in turn, i counted from the line's start.
template <class Plot>
void StepLine(const LineWalk& walk, Plot&& plot) {
  i64 offset = walk.offset;
  u64 error = walk.error;
  for (i64 n = 0; n < walk.count; ++n) {
    plot(offset, walk.firstStep + n);
    offset += walk.majorStride;
    error += walk.twiceMinor;
    if (error >= walk.twiceMajor) {
      error -= walk.twiceMajor;
      offset += walk.minorStride;
    }
  }
}
}  // namespace

Canvas::Canvas(int width, int height, Start start)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  if (start == Start::White && !image_.isNull()) image_.fill(ToRgb(0xFFFFFF));
  bits_ = image_.isNull() ? nullptr : image_.bits();
  stride_ = image_.bytesPerLine();
  width_ = image_.width();
  height_ = image_.height();
  ResetClip();
}

Canvas::Canvas(QImage buffer, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool reusable = buffer.width() == width && buffer.height() == height &&
                        buffer.format() == QImage::Format_RGB32 && buffer.isDetached();
  image_ = reusable ? std::move(buffer) : QImage(width, height, QImage::Format_RGB32);
  bits_ = image_.isNull() ? nullptr : image_.bits();
  stride_ = image_.bytesPerLine();
  width_ = image_.width();
  height_ = image_.height();
  ResetClip();
}

void Canvas::SetPenColor(Color color) { penRgb_ = ToRgb(color); }
void Canvas::SetPenStyle(PenStyle style) { penStyle_ = style; }

void Canvas::SetBrushColor(Color color) {
  brushRgb_ = ToRgb(color);
  brushStyle_ = BrushStyle::Solid;
}

void Canvas::SetBrushStyle(BrushStyle style) { brushStyle_ = style; }

int Canvas::Width() const { return width_; }
int Canvas::Height() const { return height_; }

const QImage& Canvas::Image() const { return image_; }

QImage Canvas::TakeImage() {
  bits_ = nullptr;
  stride_ = 0;
  width_ = height_ = 0;
  ResetClip();
  return std::exchange(image_, QImage());
}

void Canvas::SetClip(const QRegion& area) {
  clip_.clear();
  clip_.reserve(std::size_t(area.rectCount()));
  for (const QRect& part : area.intersected(QRect(0, 0, width_, height_)))
    clip_.push_back({part.left(), part.top(), i64{part.right()} + 1, i64{part.bottom()} + 1});
  clipWhole_ = clip_.size() == 1 && clip_[0].left == 0 && clip_[0].top == 0 && clip_[0].right == width_ &&
               clip_[0].bottom == height_;
  // A region's boxes come band by band, each band's left to right.
  bands_.clear();
  for (std::size_t k = 0; k < clip_.size(); ++k) {
    if (bands_.empty() || bands_.back().top != clip_[k].top || bands_.back().bottom != clip_[k].bottom)
      bands_.push_back({clip_[k].top, clip_[k].bottom, k, k});
    bands_.back().last = k + 1;
  }
}

void Canvas::ResetClip() {
  clip_.assign(1, ClipBox{0, 0, width_, height_});
  bands_.assign(1, ClipBand{0, height_, 0, 1});
  clipWhole_ = true;
}

QRect Canvas::ClipBounds() const {
  QRect bounds;
  for (const ClipBox& box : clip_)
    if (box.left < box.right && box.top < box.bottom)
      bounds |= QRect(QPoint(int(box.left), int(box.top)), QPoint(int(box.right - 1), int(box.bottom - 1)));
  return bounds;
}

// A dotted outline keeps every other pixel of each run (DotLit); a dotted line keeps
// every other pixel from its start. The gaps take the brush colour when the brush is
// solid and stay untouched when clear.
void Canvas::PaintRow(QRgb* row, i64 y, i64 left, i64 right, i64 fillLeft, i64 fillRight, const ClipBox& box) {
  const i64 firstX = box.left, lastX = box.right - 1;
  const bool brushSolid = brushStyle_ == BrushStyle::Solid;
  const auto outline = [&](i64 from, i64 to) {
    const i64 a = std::max<i64>(from, firstX);
    const i64 b = std::min(to, lastX);
    if (a > b) return;
    if (penStyle_ == PenStyle::Solid) {
      std::fill(row + a, row + b + 1, penRgb_);
      return;
    }
    const bool single = from == to;
    for (i64 x = a; x <= b; ++x) {
      if (DotLit(x, y, single)) row[x] = penRgb_;
      else if (brushSolid) row[x] = brushRgb_;
    }
  };
  if (fillLeft > fillRight) {
    outline(left, right);
    return;
  }
  outline(left, fillLeft - 1);
  if (brushSolid) {
    const i64 a = std::max<i64>(fillLeft, firstX);
    const i64 b = std::min(fillRight, lastX);
    if (a <= b) std::fill(row + a, row + b + 1, brushRgb_);
  }
  outline(fillRight + 1, right);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  i64 left = ClampCoordinate(x1), right = ClampCoordinate(x2);
  i64 top = ClampCoordinate(y1), bottom = ClampCoordinate(y2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  --right;  // the right and bottom edges are not part of the box
  --bottom;
  if (left > right || top > bottom) return;

  if (width_ == 0 || height_ == 0) return;
  // A box over the whole image in one colour, as the map's background is: one pass of
  // Qt's tuned fill.
  const bool covers = left <= 0 && top <= 0 && right >= width_ - 1 && bottom >= height_ - 1;
  const bool outlineOff = left < 0 && top < 0 && right >= width_ && bottom >= height_;
  const bool outlineLikeFill = penStyle_ == PenStyle::Solid && penRgb_ == brushRgb_;
  if (clipWhole_ && brushStyle_ == BrushStyle::Solid && covers && (outlineOff || outlineLikeFill)) {
    image_.fill(brushRgb_);  // detaches a shared image itself
    bits_ = image_.bits();
    return;
  }
  ForEachClipBox(top, bottom + 1, [&](const ClipBox& box) {
    const i64 firstRow = std::max<i64>(top, box.top);
    const i64 lastRow = std::min<i64>(bottom, box.bottom - 1);
    if (firstRow > lastRow || left >= box.right || right < box.left) return;
    uchar* bits = Bits();
    const qsizetype bytesPerLine = stride_;
    for (i64 y = firstRow; y <= lastRow; ++y) {
      const bool edgeRow = y == top || y == bottom;
      // The top and bottom rows are all outline: their fill range left+1..left is empty.
      PaintRow(Row(bits, bytesPerLine, y), y, left, right, left + 1, edgeRow ? left : right - 1, box);
    }
  });
}

const Canvas::EllipseShape& Canvas::ShapeOf(int width, int height) {
  const auto kept = std::find_if(shapes_.begin(), shapes_.end(),
                                 [&](const EllipseShape& s) { return s.width == width && s.height == height; });
  if (kept != shapes_.end()) {
    std::rotate(shapes_.begin(), kept, kept + 1);
    return shapes_.front();
  }
  std::rotate(shapes_.begin(), shapes_.end() - 1, shapes_.end());  // the oldest makes way
  EllipseShape& shape = shapes_.front();
  shape.width = width;
  shape.height = height;
  for (auto& row : shape.rows) row = {1, 0, 1, 0};
  // The box at (0, 0); its rows on the image are these moved by the box's corner, since
  // doubled coordinates keep every division exact under a whole-pixel move.
  const VisibleEllipse atOrigin{{width, height, width, height}, 0, height - 1};
  ForEachEllipseRow(atOrigin, [&](i64 y, i64 left, i64 right, i64 fillLeft, i64 fillRight) {
    if (fillLeft > fillRight) fillLeft = 1, fillRight = 0;  // none, in the range of the row
    shape.rows[size_t(y)] = {std::int16_t(left), std::int16_t(right), std::int16_t(fillLeft), std::int16_t(fillRight)};
  });
  return shape;
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  const std::optional<VisibleEllipse> ellipse =
      EllipseOnImage(x1, y1, x2, y2, width_, height_, brushStyle_ == BrushStyle::Clear);
  if (!ellipse) return;
  const EllipseRows& rows = ellipse->rows;
  const i64 boxLeft = (rows.sumX - rows.width) / 2, boxRight = boxLeft + rows.width;  // pixels boxLeft..boxRight-1
  ForEachClipBox(ellipse->firstRow, ellipse->lastRow + 1, [&](const ClipBox& box) {
    VisibleEllipse part = *ellipse;
    part.firstRow = std::max(part.firstRow, box.top);
    part.lastRow = std::min(part.lastRow, box.bottom - 1);
    if (part.firstRow > part.lastRow || boxLeft >= box.right || boxRight <= box.left) return;
    uchar* bits = Bits();
    const qsizetype bytesPerLine = stride_;
    if (rows.width <= kMaxShapeSide && rows.height <= kMaxShapeSide) {
      const EllipseShape& shape = ShapeOf(int(rows.width), int(rows.height));
      const i64 top = (rows.sumY - rows.height) / 2;  // the box's corner is (boxLeft, top)
      for (i64 y = part.firstRow; y <= part.lastRow; ++y) {
        const auto& row = shape.rows[size_t(y - top)];
        if (row[0] > row[1]) continue;
        PaintRow(Row(bits, bytesPerLine, y), y, boxLeft + row[0], boxLeft + row[1], boxLeft + row[2],
                 boxLeft + row[3], box);
      }
      return;
    }
    ForEachEllipseRow(part, [&](i64 y, i64 left, i64 right, i64 fillLeft, i64 fillRight) {
      PaintRow(Row(bits, bytesPerLine, y), y, left, right, fillLeft, fillRight, box);
    });
  });
}

void Canvas::MoveTo(int x, int y) {
  penX_ = ClampCoordinate(x);
  penY_ = ClampCoordinate(y);
}

void Canvas::LineTo(int x, int y) {
  const i64 x0 = penX_, y0 = penY_;
  penX_ = ClampCoordinate(x);
  penY_ = ClampCoordinate(y);
  const i64 pitch = stride_ / qsizetype(sizeof(QRgb));
  ForEachClipBox(std::min<i64>(y0, penY_), std::max<i64>(y0, penY_) + 1, [&](const ClipBox& box) {
    const std::optional<LineWalk> walk = VisiblePixels(x0, y0, penX_, penY_, box.left, box.top, box.right, box.bottom, pitch);
    if (!walk) return;
    QRgb* pixels = reinterpret_cast<QRgb*>(Bits());
    const QRgb pen = penRgb_, brush = brushRgb_;
    if (penStyle_ == PenStyle::Solid) {
      StepLine(*walk, [&](i64 offset, i64) { pixels[offset] = pen; });
    } else if (brushStyle_ == BrushStyle::Solid) {
      StepLine(*walk, [&](i64 offset, i64 i) { pixels[offset] = (i & 1) == 0 ? pen : brush; });
    } else {
      StepLine(*walk, [&](i64 offset, i64 i) { if ((i & 1) == 0) pixels[offset] = pen; });
    }
  });
}

namespace {

// Whether every offset y · pitch + x of an image with this many rows fits the 32 bits a
// recording keeps for it.
bool OffsetsFit32Bits(i64 pitch, int rows) {
  return u64(pitch) * u64(rows) <= u64{std::numeric_limits<std::uint32_t>::max()} + 1;
}

}  // namespace

void PenPixels::IndexTiles() {
  tilesAcross_ = (width_ + kClipTile - 1) / kClipTile;
  const std::size_t tileCount = std::size_t(tilesAcross_) * std::size_t((height_ + kClipTile - 1) / kClipTile);
  const auto tileOf = [&](std::uint32_t offset) {
    return std::size_t(offset / rowPitch_) / kClipTile * std::size_t(tilesAcross_) +
           std::size_t(offset % rowPitch_) / kClipTile;
  };
  tiles_.assign((tileCount + 63) / 64, 0);
  for (const std::uint32_t offset : offsets_) {
    const std::size_t tile = tileOf(offset);
    tiles_[tile / 64] |= std::uint64_t{1} << (tile % 64);
  }
  ranks_.assign(tiles_.size(), 0);
  std::uint32_t held = 0;
  for (std::size_t w = 0; w < tiles_.size(); ++w) {
    ranks_[w] = held;
    held += std::uint32_t(std::popcount(tiles_[w]));
  }
  // A counting sort by tile: offsets stay in memory order within each.
  const auto rank = [&](std::size_t tile) {
    const std::uint64_t below = tiles_[tile / 64] & ((std::uint64_t{1} << (tile % 64)) - 1);
    return ranks_[tile / 64] + std::uint32_t(std::popcount(below));
  };
  tileStarts_.assign(std::size_t(held) + 1, 0);
  for (const std::uint32_t offset : offsets_) ++tileStarts_[rank(tileOf(offset)) + 1];
  for (std::size_t k = 1; k < tileStarts_.size(); ++k) tileStarts_[k] += tileStarts_[k - 1];
  byTile_.resize(offsets_.size());
  std::vector<std::uint32_t> next(tileStarts_.begin(), tileStarts_.end() - 1);
  for (const std::uint32_t offset : offsets_) byTile_[next[rank(tileOf(offset))]++] = offset;
}

bool Canvas::RecordPolyline(std::span<const QPoint> points, std::size_t maxPixels, PenPixels& out) const {
  out = PenPixels{};
  const i64 pitch = stride_ / qsizetype(sizeof(QRgb));
  if (points.empty() || !OffsetsFit32Bits(pitch, height_)) return false;
  i64 x0 = ClampCoordinate(points[0].x()), y0 = ClampCoordinate(points[0].y());
  for (const QPoint point : points.subspan(1)) {
    const i64 x1 = ClampCoordinate(point.x()), y1 = ClampCoordinate(point.y());
    if (const std::optional<LineWalk> walk = VisiblePixels(x0, y0, x1, y1, 0, 0, width_, height_, pitch)) {
      const size_t recorded = out.offsets_.size();
      if (u64(walk->count) > maxPixels - std::min(maxPixels, recorded)) {
        out = PenPixels{};
        return false;
      }
      out.offsets_.resize(recorded + size_t(walk->count));
      std::uint32_t* to = out.offsets_.data() + recorded;
      StepLine(*walk, [&](i64 offset, i64) { *to++ = std::uint32_t(offset); });
    }
    x0 = x1;
    y0 = y1;
  }
  // One colour throughout, so the order is free: in memory order, each pixel once.
  std::sort(out.offsets_.begin(), out.offsets_.end());
  out.offsets_.erase(std::unique(out.offsets_.begin(), out.offsets_.end()), out.offsets_.end());
  out.offsets_.shrink_to_fit();  // the list is kept for many pictures
  out.width_ = width_;
  out.height_ = height_;
  out.rowPitch_ = pitch;
  out.end_ = QPoint(int(x0), int(y0));
  out.IndexTiles();
  return true;
}

bool Canvas::RecordEllipseOutline(int x1, int y1, int x2, int y2, std::size_t maxPixels, PenPixels& out) const {
  out = PenPixels{};
  const i64 pitch = stride_ / qsizetype(sizeof(QRgb));
  if (!OffsetsFit32Bits(pitch, height_)) return false;
  bool fits = true;
  if (const std::optional<VisibleEllipse> ellipse = EllipseOnImage(x1, y1, x2, y2, width_, height_, true)) {
    const i64 lastX = i64{width_} - 1;
    const bool dotted = penStyle_ == PenStyle::Dot;
    // One run of outline pixels, as PaintRow sets it with a clear brush.
    const auto run = [&](i64 y, i64 from, i64 to) {
      const i64 a = std::max<i64>(from, 0), b = std::min(to, lastX);
      for (i64 x = a; x <= b && fits; ++x) {
        if (dotted && !DotLit(x, y, from == to)) continue;
        if (out.offsets_.size() >= maxPixels) fits = false;
        else out.offsets_.push_back(std::uint32_t(y * pitch + x));
      }
    };
    ForEachEllipseRow(*ellipse, [&](i64 y, i64 left, i64 right, i64 fillLeft, i64 fillRight) {
      if (fillLeft > fillRight) {
        run(y, left, right);
      } else {
        run(y, left, fillLeft - 1);
        run(y, fillRight + 1, right);
      }
    });
  }
  if (!fits) {
    out = PenPixels{};
    return false;
  }
  // Row by row, left to right: already in memory order, each pixel once.
  out.offsets_.shrink_to_fit();  // the list is kept for many pictures
  out.width_ = width_;
  out.height_ = height_;
  out.rowPitch_ = pitch;
  out.outline_ = true;
  out.outlineStyle_ = penStyle_;
  out.IndexTiles();
  return true;
}

bool Canvas::SetPenPixels(const PenPixels& recorded) {
  if (recorded.width_ != width_ || recorded.height_ != height_ ||
      recorded.rowPitch_ != stride_ / qsizetype(sizeof(QRgb))) {
    return false;
  }
  if (recorded.outline_ && (recorded.outlineStyle_ != penStyle_ || brushStyle_ != BrushStyle::Clear)) return false;
  if (!recorded.offsets_.empty() && !clipWhole_) {
    QRgb* pixels = reinterpret_cast<QRgb*>(Bits());
    const QRgb pen = penRgb_;
    const i64 pitch = recorded.rowPitch_;
    // Tile by tile of each box: a tile that holds none of the pixels costs a bit, one the
    // box covers whole sets its pixels without a test.
    const std::size_t across = std::size_t(recorded.tilesAcross_);
    for (const ClipBox& box : clip_) {
      for (i64 ty = box.top / kClipTile; ty <= (box.bottom - 1) / kClipTile; ++ty) {
        for (i64 tx = box.left / kClipTile; tx <= (box.right - 1) / kClipTile; ++tx) {
          const std::size_t tile = std::size_t(ty) * across + std::size_t(tx);
          const std::uint64_t word = recorded.tiles_[tile / 64], bit = std::uint64_t{1} << (tile % 64);
          if ((word & bit) == 0) continue;
          const std::uint32_t rank = recorded.ranks_[tile / 64] + std::uint32_t(std::popcount(word & (bit - 1)));
          const std::uint32_t* at = recorded.byTile_.data() + recorded.tileStarts_[rank];
          const std::uint32_t* const tileEnd = recorded.byTile_.data() + recorded.tileStarts_[rank + 1];
          const i64 x0 = tx * kClipTile, y0 = ty * kClipTile;
          const bool covered = box.left <= x0 && box.top <= y0 && std::min<i64>(x0 + kClipTile, width_) <= box.right &&
                               std::min<i64>(y0 + kClipTile, height_) <= box.bottom;
          if (covered) {
            for (; at != tileEnd; ++at) pixels[*at] = pen;
            continue;
          }
          for (; at != tileEnd; ++at) {
            const i64 y = i64(*at) / pitch, x = i64(*at) - y * pitch;
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) pixels[*at] = pen;
          }
        }
      }
    }
  } else if (!recorded.offsets_.empty()) {
    QRgb* pixels = reinterpret_cast<QRgb*>(Bits());
    const QRgb pen = penRgb_;
    const std::uint32_t* offsets = recorded.offsets_.data();
    const std::size_t count = recorded.offsets_.size();
    // The pixels lie far apart and mostly out of the cache, more so in a window whose
    // screen copy has just gone through it: ask for their lines a few pixels ahead.
    constexpr std::size_t kPrefetchAhead = 24;  // pixels
    constexpr std::size_t kUnroll = 4;  // pixels a step, to spend fewer instructions on the loop
    std::size_t k = 0;
    for (; k + kPrefetchAhead + kUnroll <= count; k += kUnroll) {
      for (std::size_t j = k; j < k + kUnroll; ++j) {
        __builtin_prefetch(pixels + offsets[j + kPrefetchAhead], 1, 0);
        pixels[offsets[j]] = pen;
      }
    }
    for (; k < count; ++k) pixels[offsets[k]] = pen;
  }
  if (!recorded.outline_) {
    penX_ = recorded.end_.x();
    penY_ = recorded.end_.y();
  }
  return true;
}

}  // namespace velmoran
