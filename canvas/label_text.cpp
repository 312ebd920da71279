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
#include <climits>
#include <limits>
#include <cstring>
#include <utility>
#include <vector>

#include "canvas_internal.h"

namespace velmoran {

using namespace canvas_detail;

namespace {

constexpr int kMaxFontPixels = 1024;  // keeps a label's mask a sane size

// One row of a mask from its first to its last ink pixel. Strokes are a pixel or
// three wide, so the gaps between them are kept as coverage 0, which blends to what
// lies under, rather than cut into many short runs.
struct InkSpan {
  int column = 0;  // of the span's first pixel in the mask
  int length = 0;  // pixels; 0 for a row without ink
  std::size_t first = 0;  // index of the span's first coverage value in LabelMask::ink
};

struct LabelMask {
  std::vector<InkSpan> rows;  // one per row of the rendered coverage, first to last with ink
  std::vector<uchar> ink;     // the spans' coverage values, 255 = fully text colour
  int offsetX = 0;  // the mask's top-left corner relative to the text's top-left, pixels
  int offsetY = 0;
  int advance = 0;  // the text's box, pixels
  int height = 0;
  // The ink blended onto black in the colour last drawn with: labels mostly lie on the
  // map's black, where the blend is the same for every picture.
  mutable QRgb onBlackColour = 0;
  mutable std::vector<QRgb> onBlack;
};

constexpr int kSpanStep = 4;  // pixels; spans are whole steps, tested for black a step or two at once

// coverage: Format_Alpha8, its top-left corner at corner relative to the text's top-left.
void CollectInk(const QImage& coverage, QPoint corner, LabelMask& mask) {
  int top = 0, bottom = coverage.height();  // rows above and below the ink are left out
  const auto blank = [&coverage](int r) {
    const uchar* alpha = coverage.constScanLine(r);
    return std::all_of(alpha, alpha + coverage.width(), [](uchar a) { return a == 0; });
  };
  while (top < bottom && blank(top)) ++top;
  while (bottom > top && blank(bottom - 1)) --bottom;
  mask.offsetX = corner.x();
  mask.offsetY = corner.y() + top;
  for (int r = top; r < bottom; ++r) {
    const uchar* alpha = coverage.constScanLine(r);
    int c1 = 0, c2 = coverage.width();
    while (c1 < c2 && alpha[c1] == 0) ++c1;
    while (c2 > c1 && alpha[c2 - 1] == 0) --c2;
    // Padded with coverage 0 to whole steps, so that only clipped spans leave single pixels.
    const int length = c2 == c1 ? 0 : (c2 - c1 + kSpanStep - 1) / kSpanStep * kSpanStep;
    mask.rows.push_back(InkSpan{c1, length, mask.ink.size()});
    mask.ink.insert(mask.ink.end(), alpha + c1, alpha + c2);
    mask.ink.resize(mask.rows.back().first + size_t(length), 0);
  }
}

// Equal texts; a font name copied from one string shares its characters, seen at once.
bool SameText(QStringView a, QStringView b) {
  return a.size() == b.size() &&
         (a.utf16() == b.utf16() || std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0);
}

// A label's text as the key of its font's table. Labels are a few letters, so a plain
// multiply-and-add over the UTF-16 units hashes them in far fewer steps than qHash.
struct LabelText {
  QString text;
  bool operator==(const LabelText& other) const { return SameText(text, other.text); }
};

size_t qHash(const LabelText& key, size_t seed = 0) {
  u64 h = seed ^ u64(key.text.size());
  for (const QChar c : key.text) h = (h + c.unicode()) * 0x9E37'79B9'7F4A'7C15u;
  return size_t(h ^ (h >> 32));
}

// Text cache: Qt renders each font+text once to a coverage mask; TextOut only blends it.
struct FontLabels {
  QString family;
  int pixels = 0;
  QHash<LabelText, LabelMask> byText;
};

struct LabelCache {
  std::vector<FontLabels> fonts;
  std::size_t last = 0;  // the font looked up last: a picture's labels mostly share one
  qsizetype labels = 0;  // in all fonts' tables
};

constexpr qsizetype kMaxCachedLabels = 256;  // the map shows a few dozen labels

const LabelMask* FindLabel(const QString& family, int pixels, const QString& text) {
  // One cache per thread, since fonts may be used by any thread drawing on images.
  thread_local LabelCache cache;
  const auto isFont = [&](const FontLabels& f) { return f.pixels == pixels && SameText(f.family, family); };
  if (cache.last >= cache.fonts.size() || !isFont(cache.fonts[cache.last]))
    cache.last = std::size_t(std::find_if(cache.fonts.begin(), cache.fonts.end(), isFont) - cache.fonts.begin());
  if (cache.last < cache.fonts.size()) {
    const QHash<LabelText, LabelMask>& byText = cache.fonts[cache.last].byText;
    if (const auto it = byText.constFind(LabelText{text}); it != byText.constEnd()) return &it.value();
  }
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
  CollectInk(rendered.convertToFormat(QImage::Format_Alpha8), area.topLeft(), mask);

  if (cache.labels >= kMaxCachedLabels) cache = LabelCache{};
  if (cache.last >= cache.fonts.size()) {
    cache.last = cache.fonts.size();
    cache.fonts.push_back(FontLabels{family, pixels, {}});
  }
  ++cache.labels;
  return &cache.fonts[cache.last].byText.insert(LabelText{text}, std::move(mask)).value();
}

// A colour's three channels 0x00RRGGBB spread into 16-bit lanes, 0x00GG'00RR'00BB,
// so that they are blended at once without one carrying into the next; red and blue
// stay where they are, which takes the fewest steps.
constexpr u64 SpreadChannels(QRgb c) { return u64(c & 0xFF00FF) | (u64(c & 0xFF00) << 24); }

constexpr QRgb GatherChannels(u64 lanes) {
  return 0xFF000000u | QRgb(lanes & 0xFF00FF) | QRgb((lanes >> 24) & 0xFF00);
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
constexpr QRgb Blend(u64 over, QRgb under, unsigned alpha) {
  return GatherChannels(DivideBy255Rounded(over * alpha + SpreadChannels(under) * (255 - alpha)));
}

constexpr QRgb kBlack = 0xFF000000u;

// A span's gaps have coverage 0: blended onto black in any colour they stay black, so
// the black fast path may copy them with the ink. Every channel value in every lane.
constexpr bool ZeroCoverageKeepsBlack() {
  for (QRgb v = 0; v <= 255; ++v) {
    const QRgb under = qRgb(int(v), int(255 - v), int(v ^ 0xA5));
    const u64 over = SpreadChannels(qRgb(int(255 - v), int(v), int(v ^ 0x3C)));
    if (Blend(over, kBlack, 0) != kBlack || Blend(over, under, 0) != under) return false;
  }
  return true;
}
static_assert(ZeroCoverageKeepsBlack());

// One pixel: coverage 0 leaves it untouched, as the gaps between strokes were never
// drawn; black takes the precomputed blend.
inline void BlendPixel(QRgb& pixel, uchar alpha, QRgb onBlack, u64 over) {
  if (alpha == 0) return;
  const QRgb under = pixel;
  pixel = under == kBlack ? onBlack : Blend(over, under, alpha);
}

constexpr u64 kTwoBlack = u64{kBlack} << 32 | kBlack;  // two black pixels in a word, either byte order

// Whether the first pixels pixels of row are all black, read two to a 64-bit word.
template <int pixels>
bool AllBlack(const QRgb* row) {
  static_assert(pixels % 2 == 0);
  u64 differ = 0;
  for (int k = 0; k < pixels; k += 2) {
    u64 two;
    std::memcpy(&two, row + k, sizeof two);
    differ |= two ^ kTwoBlack;
  }
  return differ == 0;
}

// One step of kSpanStep pixels: all black takes the precomputed blend at once.
inline void BlendStep(QRgb* row, const uchar* alpha, const QRgb* onBlack, u64 over) {
  if (AllBlack<kSpanStep>(row)) {
    std::memcpy(row, onBlack, kSpanStep * sizeof(QRgb));
    return;
  }
  for (int j = 0; j < kSpanStep; ++j) BlendPixel(row[j], alpha[j], onBlack[j], over);
}

// count pixels of one span; two steps at a time where all are black, the map's
// background, whose blend is precomputed.
void BlendSpan(QRgb* row, const uchar* alpha, const QRgb* onBlack, i64 count, u64 over) {
  i64 k = 0;
  for (; k + 2 * kSpanStep <= count; k += 2 * kSpanStep) {
    if (AllBlack<2 * kSpanStep>(row + k)) [[likely]] {
      std::memcpy(row + k, onBlack + k, 2 * kSpanStep * sizeof(QRgb));
      continue;
    }
    BlendStep(row + k, alpha + k, onBlack + k, over);
    BlendStep(row + k + kSpanStep, alpha + k + kSpanStep, onBlack + k + kSpanStep, over);
  }
  if (k + kSpanStep <= count) {
    BlendStep(row + k, alpha + k, onBlack + k, over);
    k += kSpanStep;
  }
  for (; k < count; ++k) BlendPixel(row[k], alpha[k], onBlack[k], over);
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
  uchar* bits = Bits();
  const qsizetype bytesPerLine = stride_;

  if (brushStyle_ == BrushStyle::Solid) {
    ForEachClipBox(top, top + label->height, [&](const ClipBox& box) {
      const i64 x1 = std::max<i64>(left, box.left), x2 = std::min<i64>(left + label->advance, box.right);
      const i64 y1 = std::max<i64>(top, box.top), y2 = std::min<i64>(top + label->height, box.bottom);
      for (i64 y = y1; y < y2 && x1 < x2; ++y) {
        QRgb* row = Row(bits, bytesPerLine, y);
        std::fill(row + x1, row + x2, brushRgb_);
      }
    });
  }

  const i64 maskLeft = left + label->offsetX, maskTop = top + label->offsetY;
  const u64 over = SpreadChannels(fontRgb_);
  ForEachClipBox(maskTop, maskTop + i64(label->rows.size()), [&](const ClipBox& box) {
    const i64 c1 = std::max<i64>(0, box.left - maskLeft), c2 = box.right - maskLeft;
    const i64 r1 = std::max<i64>(0, box.top - maskTop), r2 = std::min<i64>(i64(label->rows.size()), box.bottom - maskTop);
    if (c1 >= c2 || r1 >= r2) return;
    if (label->onBlack.size() != label->ink.size() || label->onBlackColour != fontRgb_) {
      label->onBlack.resize(label->ink.size());
      for (size_t k = 0; k < label->ink.size(); ++k) label->onBlack[k] = Blend(over, kBlack, label->ink[k]);
      label->onBlackColour = fontRgb_;
    }
    for (i64 r = r1; r < r2; ++r) {
      const InkSpan& span = label->rows[size_t(r)];
      const i64 from = std::max<i64>(span.column, c1), to = std::min<i64>(span.column + span.length, c2);
      if (from >= to) continue;
      const std::size_t first = span.first + std::size_t(from - span.column);
      BlendSpan(Row(bits, bytesPerLine, maskTop + r) + (maskLeft + from), label->ink.data() + first,
                label->onBlack.data() + first, to - from, over);
    }
  });
}

QRect Canvas::TextInkBox(int x, int y, const QString& text) const {
  if (text.isEmpty()) return QRect();
  const LabelMask* label = FindLabel(fontName_, fontPixels_, text);
  if (label == nullptr) return QRect();
  int first = std::numeric_limits<int>::max(), last = std::numeric_limits<int>::min();  // columns of the mask
  for (const InkSpan& span : label->rows) {
    if (span.length == 0) continue;
    first = std::min(first, span.column);
    last = std::max(last, span.column + span.length - 1);
  }
  if (first > last) return QRect();
  const i64 left = i64{ClampCoordinate(x)} + label->offsetX, top = i64{ClampCoordinate(y)} + label->offsetY;
  const i64 x1 = std::clamp<i64>(left + first, INT_MIN / 2, INT_MAX / 2);
  const i64 x2 = std::clamp<i64>(left + last, INT_MIN / 2, INT_MAX / 2);
  const i64 y1 = std::clamp<i64>(top, INT_MIN / 2, INT_MAX / 2);
  const i64 y2 = std::clamp<i64>(top + i64(label->rows.size()) - 1, INT_MIN / 2, INT_MAX / 2);
  return QRect(QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
}

}  // namespace velmoran
