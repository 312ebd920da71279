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

MapPicture ComposeMap(const MapInputs& in, OrbitCache& cache, PointPlotter* plotter) {
  // The fields are read year, month, day; the first that is no integer is the error.
  const std::optional<std::int32_t> year = StrToInt(in.yearText);
  if (!year) return {QImage(), NotAnIntegerMessage(in.yearText), {}, 0.0};
  const std::optional<std::int32_t> month = StrToInt(in.monthText);
  if (!month) return {QImage(), NotAnIntegerMessage(in.monthText), {}, 0.0};
  const std::optional<std::int32_t> day = StrToInt(in.dayText);
  if (!day) return {QImage(), NotAnIntegerMessage(in.dayText), {}, 0.0};

  const int width = std::max(in.width, 0), height = std::max(in.height, 0);
  // The background box covers every pixel, so an earlier picture's buffer will do.
  Canvas canvas(cache.TakePictureBuffer(width, height), width, height);
  const int boxCx = width / 2, boxCy = height / 2;
  const MapFrame frame{PannedCentre(boxCx, in.panOffset.x()), PannedCentre(boxCy, in.panOffset.y()), in.mapScale};

  SetLabelFont(canvas);

  // The starting black pen outlines the background; the box covers odd sizes too, and
  // stands on the paint box's centre, so a panned map is still covered.
  canvas.SetBrushColor(kBlack);
  canvas.Rectangle(-1, -1, 2 * boxCx + 1, 2 * boxCy + 1);

  if (in.belts) DrawBelts(canvas, frame, cache);

  const double jd = orbital::JulianDay(*year, *month, *day);  // the map's date
  std::vector<DrawnMarker> drawn;
  drawn.reserve(size_t(in.items.size()));
  const orbital::PerturbationHarmonics harmonics = orbital::OuterPlanetHarmonics(jd);  // once for all giants
  for (qsizetype i = 0; i < in.items.size(); ++i) {
    const ChecklistItem& item = in.items[i];
    if (!item.ticked) continue;
    // A name without its five lines in the catalogue has nothing to draw.
    const std::optional<BodyOrbit> orbit = cache.OrbitOf(in.catalogue, i, item.name);
    if (!orbit) continue;
    const Color color = OrbitColors[i % 14];
    canvas.SetPenColor(color);
    canvas.SetBrushColor(color);
    const OrbitEnds ends = cache.DrawOrbit(canvas, *orbit, frame);
    const BodyMarkers placed = PlaceMarkers(item.name, *orbit, frame, jd, ends,
                                            in.keplerMotion ? Motion::Kepler : Motion::MeanAnomaly, &harmonics);
    for (int m = 0; m < placed.count; ++m) {
      DrawMarker(canvas, placed.markers[size_t(m)]);
      drawn.push_back({i, placed.markers[size_t(m)]});
    }
  }

  bool pointsPending = false;
  if (const LoadedBodies* loaded = in.loaded.get()) {
    if (AnyPoints(*loaded)) {
      // The points go straight into the picture's rows; the canvas then carries on with
      // the same pixels and the labels' font.
      QImage points = canvas.TakeImage();
      if (plotter) {
        pointsPending = plotter->Plot(points, *loaded, frame, jd);
      } else {
        PointPlotter alone(1);
        pointsPending = alone.Plot(points, *loaded, frame, jd);
      }
      canvas = Canvas(std::move(points), width, height);
      SetLabelFont(canvas);
    }
    DrawTickedBodies(canvas, *loaded, frame, jd, QSize(width, height), drawn);
  }

  DrawScaleBar(canvas, ComposeScaleBar(in.mapScale, in.decimalSeparator));

  // The Sun on top of everything, its rim in the scale bar's white pen.
  canvas.SetBrushColor(kYellow);
  canvas.Ellipse(frame.cx - kSunRadius, frame.cy - kSunRadius, frame.cx + kSunRadius + 1, frame.cy + kSunRadius + 1);

  QImage picture = canvas.TakeImage();
  cache.KeepPicture(picture);
  return {std::move(picture), QString(), std::move(drawn), jd, pointsPending};
}

}  // namespace velmoran
