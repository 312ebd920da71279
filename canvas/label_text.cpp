// SPDX-License-Identifier: GPL-3.0-or-later
// Label text: Qt renders each font and text once to a coverage mask, and TextOut only
// blends the mask's ink onto the picture.
#include "canvas/canvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

#include "canvas_internal.h"

namespace velmoran {

using namespace canvas_detail;

namespace {

constexpr int kMaxFontPixels = 1024;  // keeps a label's mask a sane size

// Text cache: Qt renders each font+text once to a coverage mask; TextOut only blends it.
struct LabelKey {
  QString family;
  int pixels = 0;
  QString text;
  bool operator==(const LabelKey&) const = default;
};

size_t qHash(const LabelKey& key, size_t seed = 0) { return qHashMulti(seed, key.family, key.pixels, key.text); }

// A stretch of non-zero coverage along one row of a mask: text is mostly gaps, and
// only its ink is blended.
struct InkRun {
  int row = 0;     // of the mask
  int column = 0;  // of the run's first pixel in the mask
  int length = 0;  // pixels
  std::size_t first = 0;  // index of the run's first coverage value in LabelMask::ink
};

struct LabelMask {
  int maskWidth = 0;   // the rendered coverage, pixels
  int maskHeight = 0;  // pixels
  std::vector<InkRun> runs;  // row by row, left to right
  std::vector<uchar> ink;    // the runs' coverage values, 255 = fully text colour
  int offsetX = 0;  // the mask's top-left corner relative to the text's top-left, pixels
  int offsetY = 0;
  int advance = 0;  // the text's box, pixels
  int height = 0;
  // The ink blended onto black in the colour last drawn with: labels mostly lie on the
  // map's black, where the blend is the same for every picture.
  mutable QRgb onBlackColour = 0;
  mutable std::vector<QRgb> onBlack;
};

void CollectInk(const QImage& coverage, LabelMask& mask) {  // coverage: Format_Alpha8
  mask.maskWidth = coverage.width();
  mask.maskHeight = coverage.height();
  for (int r = 0; r < coverage.height(); ++r) {
    const uchar* alpha = coverage.constScanLine(r);
    for (int c = 0; c < coverage.width();) {
      if (alpha[c] == 0) {
        ++c;
        continue;
      }
      InkRun run{r, c, 0, mask.ink.size()};
      for (; c < coverage.width() && alpha[c] != 0; ++c) mask.ink.push_back(alpha[c]);
      run.length = c - run.column;
      mask.runs.push_back(run);
    }
  }
}

constexpr qsizetype kMaxCachedLabels = 256;  // the map shows a few dozen labels

const LabelMask* FindLabel(const QString& family, int pixels, const QString& text) {
  // One cache per thread, since fonts may be used by any thread drawing on images.
  thread_local QHash<LabelKey, LabelMask> cache;
  LabelKey key{family, pixels, text};
  if (const auto it = cache.constFind(key); it != cache.constEnd()) return &it.value();
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;

  QFont font(family);
  font.setPixelSize(pixels);
  font.setStyleHint(QFont::SansSerif);  // fontconfig's sans stands in for a missing family
  font.setHintingPreference(QFont::PreferFullHinting);  // crisp stems at small sizes
  const QFontMetrics metrics(font);
  LabelMask mask;
  mask.advance = metrics.horizontalAdvance(text);
  mask.height = metrics.height();
  const int ascent = metrics.ascent();
  // Glyphs may reach out of the advance box (overhangs); a pixel more for smoothing.
  const QRect area = QRect(0, 0, mask.advance, mask.height)
                         .united(metrics.boundingRect(text).translated(0, ascent))
                         .adjusted(-1, -1, 1, 1);
  QImage rendered(area.size(), QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::transparent);
  {
    QPainter painter(&rendered);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(-area.left(), ascent - area.top()), text);
  }
  CollectInk(rendered.convertToFormat(QImage::Format_Alpha8), mask);
  mask.offsetX = area.left();
  mask.offsetY = area.top();

  if (cache.size() >= kMaxCachedLabels) cache.clear();
  return &cache.insert(std::move(key), std::move(mask)).value();
}

// A colour's three channels 0x00RRGGBB spread into 16-bit lanes, 0x00RR'00GG'00BB,
// so that they are blended at once without one carrying into the next.
constexpr u64 SpreadChannels(QRgb c) {
  return u64(c & 0xFF) | (u64(c & 0xFF00) << 8) | (u64(c & 0xFF0000) << 16);
}

constexpr QRgb GatherChannels(u64 lanes) {
  return 0xFF000000u | QRgb(lanes & 0xFF) | QRgb((lanes >> 8) & 0xFF00) | QRgb((lanes >> 16) & 0xFF0000);
}

constexpr u64 kLaneLowBytes = 0x00FF'00FF'00FFu;

// (t + 127) / 255 in each lane, for t up to 255 · 255: the nearest whole number to
// t / 255, without a division.
constexpr u64 DivideBy255Rounded(u64 lanes) {
  lanes += 0x0080'0080'0080u;
  return ((lanes + ((lanes >> 8) & kLaneLowBytes)) >> 8) & kLaneLowBytes;
}

// Every sum a blend can make, in all three lanes at once.
constexpr bool DivisionFreeRoundingIsExact() {
  for (u64 t = 0; t <= 255 * 255; ++t) {
    const u64 q = (t + 127) / 255;
    if (DivideBy255Rounded(t | t << 16 | t << 32) != (q | q << 16 | q << 32)) return false;
  }
  return true;
}
static_assert(DivisionFreeRoundingIsExact());

// over · alpha + under · (255 − alpha), divided by 255 with rounding, per channel;
// alpha 255 gives over and 0 gives under exactly. over is SpreadChannels of the colour.
QRgb Blend(u64 over, QRgb under, unsigned alpha) {
  return GatherChannels(DivideBy255Rounded(over * alpha + SpreadChannels(under) * (255 - alpha)));
}

}  // namespace

void Canvas::SetFontName(const QString& name) { fontName_ = name; }

void Canvas::SetFontSize(int points) {
  // MulDiv(points, 96, 72): rounded, halves away from zero; the sign is dropped.
  const i64 magnitude = points < 0 ? -i64{points} : i64{points};
  const i64 pixels = (magnitude * 96 + 36) / 72;
  fontPixels_ = int(std::clamp<i64>(pixels, 1, kMaxFontPixels));
}

void Canvas::SetFontColor(Color color) { fontRgb_ = ToRgb(color); }

void Canvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty() || bits_ == nullptr) return;
  const LabelMask* label = FindLabel(fontName_, fontPixels_, text);
  if (label == nullptr) return;
  const i64 left = ClampCoordinate(x), top = ClampCoordinate(y);
  const i64 width = width_, height = height_;
  uchar* bits = Bits();
  const qsizetype bytesPerLine = stride_;

  if (brushStyle_ == BrushStyle::Solid) {
    const i64 x1 = std::max<i64>(left, 0), x2 = std::min<i64>(left + label->advance, width);
    const i64 y1 = std::max<i64>(top, 0), y2 = std::min<i64>(top + label->height, height);
    for (i64 y = y1; y < y2 && x1 < x2; ++y) {
      QRgb* row = Row(bits, bytesPerLine, y);
      std::fill(row + x1, row + x2, brushRgb_);
    }
  }

  const i64 maskLeft = left + label->offsetX, maskTop = top + label->offsetY;
  const i64 c1 = std::max<i64>(0, -maskLeft), c2 = std::min<i64>(label->maskWidth, width - maskLeft);
  const i64 r1 = std::max<i64>(0, -maskTop), r2 = std::min<i64>(label->maskHeight, height - maskTop);
  if (c1 >= c2 || r1 >= r2) return;
  const u64 over = SpreadChannels(fontRgb_);
  const uchar* ink = label->ink.data();
  constexpr QRgb kBlack = 0xFF000000u;
  if (label->onBlack.size() != label->ink.size() || label->onBlackColour != fontRgb_) {
    label->onBlack.resize(label->ink.size());
    for (size_t k = 0; k < label->ink.size(); ++k) label->onBlack[k] = Blend(over, kBlack, ink[k]);
    label->onBlackColour = fontRgb_;
  }
  for (const InkRun& run : label->runs) {
    if (run.row < r1 || run.row >= r2) continue;
    const i64 from = std::max<i64>(run.column, c1), to = std::min<i64>(run.column + run.length, c2);
    QRgb* row = Row(bits, bytesPerLine, maskTop + run.row) + (maskLeft + from);
    const uchar* alpha = ink + run.first + (from - run.column);
    const QRgb* onBlack = label->onBlack.data() + run.first + (from - run.column);
    for (i64 k = 0; k < to - from; ++k) {
      const QRgb under = row[k];
      row[k] = under == kBlack ? onBlack[k] : Blend(over, under, alpha[k]);
    }
  }
}

}  // namespace velmoran
