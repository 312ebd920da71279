// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include <QSize>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "canvas/conversions.h"
#include "catalogue.h"
#include "loaded_drawing.h"
#include "markers.h"
#include "orbital/orbital.h"
#include "orbital/rounding.h"

namespace velmoran {

namespace {

using orbital::RoundHalfEven;
using orbital::RoundToPixel;

constexpr Color kBlack = 0x00000000;
constexpr Color kWhite = 0x00FFFFFF;
constexpr Color kRed = 0x000000FF;
constexpr Color kYellow = 0x0000FFFF;
constexpr int kFontPoints = 8;

// Belt rings, astronomical units: the asteroid belt's edges, then the Kuiper belt's.
constexpr std::array<long double, 4> kBeltRadii{3.4L, 2.0L, 30.0L, 50.0L};

constexpr long double kScaleBarTarget = 50.0L;  // pixels the bar aims at
constexpr int kScaleBarLeft = 10;               // pixels
constexpr int kScaleBarRow = 10;                // pixels
constexpr int kScaleTextGap = 15;               // text starts at L + this, pixels
constexpr int kScaleTextTop = 6;                // pixels
constexpr int kSunRadius = 4;                   // pixels: a disc of 9 × 9

// The belt rings: the box of each circle, its right and bottom edges one pixel past it.
void DrawBelts(Canvas& canvas, const MapFrame& frame, OrbitCache& cache) {
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetPenColor(kRed);
  canvas.SetPenStyle(PenStyle::Dot);
  const long double cx = frame.cx, cy = frame.cy;
  for (const long double factor : kBeltRadii) {
    const double r = double(factor * frame.mapScale);  // pixels
    cache.DrawEllipse(canvas, RoundToPixel(cx - r), RoundToPixel(cy - r), RoundToPixel(cx + r + 1.0L),
                      RoundToPixel(cy + r + 1.0L));
  }
  canvas.SetPenStyle(PenStyle::Solid);
}

// The box's centre moved by the pan offset, kept within the canvas's coordinate range
// so that every sum of the drawing stays an int.
int PannedCentre(int boxCentre, int offset) {
  return int(std::clamp<std::int64_t>(std::int64_t{boxCentre} + offset, -orbital::kPixelLimit, orbital::kPixelLimit));
}

// White "Verdana" of 8 points: every label and the scale text.
void SetLabelFont(Canvas& canvas) {
  static const QString kFontName = QStringLiteral("Verdana");
  canvas.SetFontColor(kWhite);
  canvas.SetFontName(kFontName);
  canvas.SetFontSize(kFontPoints);
}

bool AnyPoints(const LoadedBodies& loaded) {
  return std::any_of(loaded.sets.begin(), loaded.sets.end(),
                     [](const LoadedSet& set) { return set.asPoints && set.bodies && !set.bodies->empty(); });
}

void DrawScaleBar(Canvas& canvas, const ScaleBar& bar) {
  canvas.SetPenColor(kWhite);
  canvas.MoveTo(kScaleBarLeft, kScaleBarRow);
  canvas.LineTo(kScaleBarLeft + bar.lengthPixels, kScaleBarRow);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetFontColor(kWhite);
  canvas.SetFontSize(kFontPoints);
  canvas.TextOut(bar.lengthPixels + kScaleTextGap, kScaleTextTop, bar.text);
}

}  // namespace

ScaleBar ComposeScaleBar(double mapScale, const QString& decimalSeparator) {
  // n is kept as a whole double: for tiny scales it leaves the int range or is infinite.
  const double wholeUnits = double(RoundHalfEven(kScaleBarTarget / mapScale));
  ScaleBar bar;
  double number;  // astronomical units the bar stands for
  if (wholeUnits >= 4.0) {
    bar.lengthPixels = RoundToPixel(static_cast<long double>(wholeUnits) * mapScale);
    number = wholeUnits;
  } else {
    bar.lengthPixels = int(kScaleBarTarget);
    number = double(kScaleBarTarget / mapScale);
  }
  bar.text = FloatToStrF(number, 4, decimalSeparator) + QStringLiteral(" AE");
  return bar;
}

namespace {

// A catalogue entry to draw: its orbit, its colour and its markers, placed before
// anything is drawn so that the region they cover is known first.
struct PlacedEntry {
  qsizetype item = 0;
  Color color = 0;
  BodyOrbit orbit;
  BodyMarkers markers;
};

MapPicture Failed(const QString& error) {
  MapPicture failed;
  failed.error = error;
  return failed;
}

// The box around every pixel a marker's disc and its label (drawn with a clear brush) may set.
QRect MarkerBox(const Canvas& canvas, const MarkerPlacement& placement) {
  return QRect(QPoint(placement.boxLeft, placement.boxTop), QPoint(placement.boxRight - 1, placement.boxBottom - 1))
      .united(canvas.TextInkBox(placement.labelAt.x(), placement.labelAt.y(), placement.label));
}

// The cells of kMovingCell × kMovingCell pixels that any of the boxes reaches, within the
// picture, as a region of one band per row of cells: fewer and larger boxes cost the
// clipped drawing less than the exact shapes would, and are found without merging boxes.
constexpr int kMovingCell = kClipTile;  // pixels: the tiles the canvas sets recorded pixels by
QRegion CellsReached(const std::vector<QRect>& boxes, const QRect& whole) {
  const int across = (whole.width() + kMovingCell - 1) / kMovingCell;
  const int down = (whole.height() + kMovingCell - 1) / kMovingCell;
  // Per row of cells, the columns some box reaches, and which of them: only those are looked at.
  std::vector<std::pair<int, int>> spans(std::size_t(down), {across, -1});
  std::vector<std::uint8_t> reached(std::size_t(across) * std::size_t(down));
  for (const QRect& box : boxes) {
    const QRect on = box & whole;
    if (on.isEmpty()) continue;
    const int left = on.left() / kMovingCell, right = on.right() / kMovingCell;
    for (int y = on.top() / kMovingCell; y <= on.bottom() / kMovingCell; ++y) {
      std::fill(reached.begin() + std::ptrdiff_t(y) * across + left, reached.begin() + std::ptrdiff_t(y) * across + right + 1,
                std::uint8_t{1});
      spans[std::size_t(y)] = {std::min(spans[std::size_t(y)].first, left), std::max(spans[std::size_t(y)].second, right)};
    }
  }
  std::vector<QRect> runs;
  for (int y = 0; y < down; ++y) {
    const std::uint8_t* row = reached.data() + std::ptrdiff_t(y) * across;
    for (int x = spans[std::size_t(y)].first; x <= spans[std::size_t(y)].second;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int first = x;
      while (x <= spans[std::size_t(y)].second && row[x] != 0) ++x;
      runs.push_back(QRect(first * kMovingCell, y * kMovingCell, (x - first) * kMovingCell, kMovingCell) & whole);
    }
  }
  // Sorted by rows, then columns; a row's runs share their height and never touch.
  QRegion region;
  region.setRects(runs.data(), int(runs.size()));
  return region;
}

}  // namespace

MapPicture ComposeMap(const MapInputs& in, OrbitCache& cache, PointPlotter* plotter) {
  // The fields are read year, month, day; the first that is no integer is the error.
  const std::optional<std::int32_t> year = StrToInt(in.yearText);
  if (!year) return Failed(NotAnIntegerMessage(in.yearText));
  const std::optional<std::int32_t> month = StrToInt(in.monthText);
  if (!month) return Failed(NotAnIntegerMessage(in.monthText));
  const std::optional<std::int32_t> day = StrToInt(in.dayText);
  if (!day) return Failed(NotAnIntegerMessage(in.dayText));

  const int width = std::max(in.width, 0), height = std::max(in.height, 0);
  const QRect whole(0, 0, width, height);
  // A kept picture is drawn on again: whole, or where it differs from this one.
  KeptPicture kept = cache.TakePicture(width, height);
  const bool keptImage = !kept.image.isNull();
  Canvas canvas(std::move(kept.image), width, height);
  const int boxCx = width / 2, boxCy = height / 2;
  const MapFrame frame{PannedCentre(boxCx, in.panOffset.x()), PannedCentre(boxCy, in.panOffset.y()), in.mapScale};

  SetLabelFont(canvas);

  // The markers first: where they lie is where this picture may differ from another of
  // the same still view.
  const double jd = orbital::JulianDay(*year, *month, *day);  // the map's date
  std::vector<DrawnMarker> drawn;
  drawn.reserve(size_t(in.items.size()));
  std::vector<PlacedEntry> placed;
  placed.reserve(size_t(in.items.size()));
  const orbital::PerturbationHarmonics harmonics = orbital::OuterPlanetHarmonics(jd);  // once for all giants
  for (qsizetype i = 0; i < in.items.size(); ++i) {
    const ChecklistItem& item = in.items[i];
    if (!item.ticked) continue;
    // A name without its five lines in the catalogue has nothing to draw.
    const std::optional<BodyOrbit> orbit = cache.OrbitOf(in.catalogue, i, item.name);
    if (!orbit) continue;
    const OrbitEnds ends = cache.EndsOf(*orbit, frame);
    placed.push_back({i, OrbitColors[i % 14], *orbit,
                      PlaceMarkers(item.name, *orbit, frame, jd, ends,
                                   in.keplerMotion ? Motion::Kepler : Motion::MeanAnomaly, &harmonics)});
    for (int m = 0; m < placed.back().markers.count; ++m) drawn.push_back({i, placed.back().markers.markers[size_t(m)]});
  }

  const LoadedBodies* loaded = in.loaded.get();
  const std::vector<TickedBody> ticked = loaded ? PlaceTickedBodies(*loaded, frame, jd) : std::vector<TickedBody>();
  // Points move everywhere, so a picture with points is composed whole.
  const bool points = loaded && AnyPoints(*loaded);
  std::optional<StillView> still;
  QRegion moving;
  if (!points) {
    // Loaded bodies that draw nothing leave the view as it is without them.
    still = StillView{width, height, in.belts, in.items, in.catalogue, in.mapScale, in.panOffset,
                      in.decimalSeparator, ticked.empty() ? nullptr : in.loaded};
    std::vector<QRect> boxes;
    boxes.reserve(drawn.size() + ticked.size());
    for (const DrawnMarker& marker : drawn) boxes.push_back(MarkerBox(canvas, marker.placement));
    for (const TickedBody& body : ticked)
      if (body.marker) boxes.push_back(MarkerBox(canvas, *body.marker));
    moving = CellsReached(boxes, whole);
  }
  if (keptImage && still && kept.still == still) canvas.SetClip(moving.united(kept.moving));

  // The starting black pen outlines the background; the box covers odd sizes too, and
  // stands on the paint box's centre, so a panned map is still covered.
  canvas.SetBrushColor(kBlack);
  canvas.Rectangle(-1, -1, 2 * boxCx + 1, 2 * boxCy + 1);

  if (in.belts) DrawBelts(canvas, frame, cache);

  for (const PlacedEntry& entry : placed) {
    canvas.SetPenColor(entry.color);
    canvas.SetBrushColor(entry.color);
    cache.DrawOrbit(canvas, entry.orbit, frame);
    for (int m = 0; m < entry.markers.count; ++m) DrawMarker(canvas, entry.markers.markers[size_t(m)]);
  }

  bool pointsPending = false;
  if (loaded) {
    if (points) {
      // The points go straight into the picture's rows; the canvas then carries on with
      // the same pixels and the labels' font.
      QImage pointImage = canvas.TakeImage();
      if (plotter) {
        pointsPending = plotter->Plot(pointImage, *loaded, frame, jd);
      } else {
        PointPlotter alone(1);
        pointsPending = alone.Plot(pointImage, *loaded, frame, jd);
      }
      canvas = Canvas(std::move(pointImage), width, height);
      SetLabelFont(canvas);
    }
    DrawTickedBodies(canvas, *loaded, frame, QSize(width, height), ticked, drawn);
  }

  DrawScaleBar(canvas, ComposeScaleBar(in.mapScale, in.decimalSeparator));

  // The Sun on top of everything, its rim in the scale bar's white pen.
  canvas.SetBrushColor(kYellow);
  canvas.Ellipse(frame.cx - kSunRadius, frame.cy - kSunRadius, frame.cx + kSunRadius + 1, frame.cy + kSunRadius + 1);

  QImage picture = canvas.TakeImage();
  MapPicture result;
  result.image = picture;
  result.markers = std::move(drawn);
  result.jd = jd;
  result.pointsPending = pointsPending;
  // Against the cache's last picture: of the same still view, only the markers moved.
  if (still && cache.LastStillView() == still) {
    result.changed = moving.united(cache.LastMovingRegion());
    result.changedFrom = cache.LastPictureKey();
  } else {
    result.changed = QRegion(whole);
  }
  cache.KeepPicture({std::move(picture), std::move(still), std::move(moving)});
  return result;
}

}  // namespace velmoran
