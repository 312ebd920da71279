#include "ui/orbit_map.h"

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

#include "orbital/orbital.h"
#include "ui/catalogue.h"
#include "ui/conversions.h"
#include "ui/markers.h"

namespace velmoran {

// Radii and products beyond the double range become infinities, which the pixel
// rounding clamps; that needs IEEE arithmetic.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<long double>::is_iec559);

namespace {

constexpr long double kOrbitStep = 2.0L;       // degrees of true anomaly between vertices
constexpr int kAphelionVertex = 90;            // θ = 180°
constexpr qsizetype kMaxDirectionTables = 64;  // distinct perihelion longitudes kept
constexpr qsizetype kMaxPolygons = 64;         // orbits kept with their scale and centre
constexpr std::size_t kMaxKeptPixels = 1 << 14;  // per orbit: 64 KiB; longer ones are drawn line by line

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

using OrbitColumn = std::array<long double, kOrbitPoints>;

// cos θ_j of the radius formula, the same for every body.
const OrbitColumn& TrueAnomalyCosines() {
  static const OrbitColumn table = [] {
    OrbitColumn t{};
    for (int j = 0; j < kOrbitPoints; ++j) t[size_t(j)] = std::cos(kOrbitStep * j * kRadiansPerDegree);
    return t;
  }();
  return table;
}

// cos and sin of the directions θ_j + ϖ of one body's orbit points: neither date nor
// scale changes them, so they are worked out once per perihelion longitude.
struct DirectionTable {
  std::uint64_t key = 0;  // the bits of ϖ (degrees)
  OrbitColumn cos{};
  OrbitColumn sin{};
};

const DirectionTable& DirectionsFor(double perihelionLongitude) {
  // One cache per thread, so pictures may be composed on any thread.
  thread_local std::vector<DirectionTable> tables;
  const std::uint64_t key = std::bit_cast<std::uint64_t>(perihelionLongitude);
  for (const DirectionTable& table : tables)
    if (table.key == key) return table;
  if (tables.size() >= kMaxDirectionTables) tables.clear();
  if (tables.capacity() < kMaxDirectionTables) tables.reserve(kMaxDirectionTables);
  DirectionTable& table = tables.emplace_back();
  table.key = key;
  for (int j = 0; j < kOrbitPoints; ++j) {
    const long double radians = (kOrbitStep * j + perihelionLongitude) * kRadiansPerDegree;
    table.cos[size_t(j)] = std::cos(radians);
    table.sin[size_t(j)] = std::sin(radians);
  }
  return table;
}

std::int64_t ClampPixel(std::int64_t v) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  return std::clamp(v, -kLimit, kLimit);
}

void DrawBelts(Canvas& canvas, const MapFrame& frame) {
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetPenColor(kRed);
  canvas.SetPenStyle(PenStyle::Dot);
  const long double cx = frame.cx, cy = frame.cy;
  for (const long double factor : kBeltRadii) {
    const double r = double(factor * frame.mapScale);  // pixels
    canvas.Ellipse(RoundToPixel(cx - r), RoundToPixel(cy - r), RoundToPixel(cx + r + 1.0L),
                   RoundToPixel(cy + r + 1.0L));
  }
  canvas.SetPenStyle(PenStyle::Solid);
}

OrbitVertices ComputePolygon(const BodyOrbit& orbit, const MapFrame& frame) {
  const OrbitColumn& cosAnomaly = TrueAnomalyCosines();
  const DirectionTable& direction = DirectionsFor(orbit.perihelionLongitude);
  OrbitVertices vertices;
  for (size_t j = 0; j < size_t(kOrbitPoints); ++j) {
    const double r = OrbitRadius(orbit, frame.mapScale, cosAnomaly[j]);
    vertices[j] = ScreenPoint(frame, direction.cos[j], direction.sin[j], r);
  }
  return vertices;
}

// What a polygon's pixels depend on, compared bit for bit.
struct PolygonKey {
  std::uint64_t perihelionLongitude = 0;
  std::uint64_t eccentricity = 0;
  std::uint64_t semiLatusRectum = 0;
  std::uint64_t mapScale = 0;
  int cx = 0;
  int cy = 0;
  bool operator==(const PolygonKey&) const = default;
};

struct CachedPolygon {
  PolygonKey key;
  OrbitVertices vertices;
  // The polyline's pixels on the last image size it was drawn on (the centre alone does
  // not fix the size); none when there were too many to keep.
  QSize pixelsSize{-1, -1};
  std::optional<PolylinePixels> pixels;
};

// The kept polygon of an orbit; valid until the next call.
CachedPolygon& KeptPolygon(const BodyOrbit& orbit, const MapFrame& frame) {
  // One cache per thread, so pictures may be composed on any thread.
  thread_local std::vector<CachedPolygon> cache;
  const PolygonKey key{std::bit_cast<std::uint64_t>(orbit.perihelionLongitude),
                       std::bit_cast<std::uint64_t>(orbit.eccentricity),
                       std::bit_cast<std::uint64_t>(orbit.semiLatusRectum),
                       std::bit_cast<std::uint64_t>(frame.mapScale), frame.cx, frame.cy};
  for (CachedPolygon& polygon : cache)
    if (polygon.key == key) return polygon;
  if (cache.size() >= kMaxPolygons) cache.clear();  // a new scale or map size: start again
  if (cache.capacity() < kMaxPolygons) cache.reserve(kMaxPolygons);
  CachedPolygon& polygon = cache.emplace_back();
  polygon.key = key;
  polygon.vertices = ComputePolygon(orbit, frame);
  return polygon;
}

// Both ends beyond the same edge of the picture: every pixel of the segment lies in the
// box of its ends, so none is on the picture.
bool OffThePicture(QPoint a, QPoint b, int width, int height) {
  return (a.x() < 0 && b.x() < 0) || (a.y() < 0 && b.y() < 0) || (a.x() >= width && b.x() >= width) ||
         (a.y() >= height && b.y() >= height);
}

// The closed polygon: MoveTo the perihelion, then 180 segments. Segments that cannot
// show, and empty ones, are passed over (the canvas would draw nothing for them either);
// the next one that can show starts with a MoveTo, so the pixels are the same.
void DrawOrbitLines(Canvas& canvas, const OrbitVertices& vertices) {
  const int width = canvas.Width(), height = canvas.Height();
  canvas.MoveTo(vertices[0].x(), vertices[0].y());
  bool penOnPrevious = true;  // the canvas's current point is vertices[j - 1]
  for (size_t j = 1; j < vertices.size(); ++j) {
    const QPoint from = vertices[j - 1], to = vertices[j];
    if (from == to) continue;
    if (OffThePicture(from, to, width, height)) {
      penOnPrevious = false;
      continue;
    }
    if (!penOnPrevious) canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    penOnPrevious = true;
  }
  if (!penOnPrevious) canvas.MoveTo(vertices.back().x(), vertices.back().y());
}

// The same pixels, set from the list recorded on the first picture of this size: the
// lines are the same from frame to frame, so they are stepped once. The list holds what
// a solid pen draws, and the map draws orbits with one.
void DrawOrbit(Canvas& canvas, CachedPolygon& polygon) {
  const QSize size(canvas.Width(), canvas.Height());
  if (polygon.pixelsSize != size) {
    polygon.pixelsSize = size;
    PolylinePixels recorded;
    if (canvas.RecordPolyline(polygon.vertices, kMaxKeptPixels, recorded)) polygon.pixels = std::move(recorded);
    else polygon.pixels.reset();
  }
  if (polygon.pixels && canvas.SetPolylinePixels(*polygon.pixels)) return;
  DrawOrbitLines(canvas, polygon.vertices);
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

std::optional<BodyOrbit> ReadBodyOrbit(const QStringList& catalogue, qsizetype nameLine) {
  if (nameLine < 0 || nameLine >= catalogue.size() - (kLinesPerBody - 1)) return std::nullopt;
  BodyOrbit orbit;
  orbit.perihelionLongitude = Val(catalogue[nameLine + 1]);
  orbit.semiMajorAxis = Val(catalogue[nameLine + 2]);
  orbit.eccentricity = Val(catalogue[nameLine + 3]);
  orbit.perihelionYear = Val(catalogue[nameLine + 4]);
  orbit.periodYears = Val(catalogue[nameLine + 5]);
  const long double a = orbit.semiMajorAxis;
  const double c = double(a * orbit.eccentricity);                    // AU, focus from centre
  const double b = double(std::sqrt(a * a - static_cast<long double>(c) * c));  // AU, semi-minor axis
  orbit.semiLatusRectum = double(static_cast<long double>(b) * b / a);
  return orbit;
}

double OrbitRadius(const BodyOrbit& orbit, double mapScale, long double cosTrueAnomaly) {
  return double(static_cast<long double>(mapScale) * orbit.semiLatusRectum /
                (1.0L + orbit.eccentricity * cosTrueAnomaly));
}

double OrbitRadiusAt(const BodyOrbit& orbit, double mapScale, long double trueAnomalyDegrees) {
  return OrbitRadius(orbit, mapScale, std::cos(trueAnomalyDegrees * kRadiansPerDegree));
}

QPoint ScreenPoint(const MapFrame& frame, long double cosDirection, long double sinDirection, double radiusPixels) {
  const std::int64_t x = std::int64_t{frame.cx} + RoundToPixel(radiusPixels * cosDirection);
  const std::int64_t y = std::int64_t{frame.cy} - RoundToPixel(radiusPixels * sinDirection);
  return QPoint(int(ClampPixel(x)), int(ClampPixel(y)));
}

QPoint ScreenPointAt(const MapFrame& frame, long double directionDegrees, double radiusPixels) {
  const long double radians = directionDegrees * kRadiansPerDegree;
  return ScreenPoint(frame, std::cos(radians), std::sin(radians), radiusPixels);
}

OrbitVertices OrbitPolygon(const BodyOrbit& orbit, const MapFrame& frame) {
  return KeptPolygon(orbit, frame).vertices;
}

OrbitEnds OrbitEndPixels(const BodyOrbit& orbit, const MapFrame& frame) {
  const long double varpi = orbit.perihelionLongitude;
  return {ScreenPointAt(frame, varpi, OrbitRadiusAt(orbit, frame.mapScale, 0.0L)),
          ScreenPointAt(frame, varpi + 180.0L, OrbitRadiusAt(orbit, frame.mapScale, 180.0L))};
}

OrbitEnds OrbitEndPixels(const OrbitVertices& polygon) {
  return {polygon[0], polygon[size_t(kAphelionVertex)]};
}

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

MapPicture ComposeMap(const MapInputs& in) {
  // The fields are read year, month, day; the first that is no integer is the error.
  const std::optional<std::int32_t> year = StrToInt(in.yearText);
  if (!year) return {QImage(), NotAnIntegerMessage(in.yearText)};
  const std::optional<std::int32_t> month = StrToInt(in.monthText);
  if (!month) return {QImage(), NotAnIntegerMessage(in.monthText)};
  const std::optional<std::int32_t> day = StrToInt(in.dayText);
  if (!day) return {QImage(), NotAnIntegerMessage(in.dayText)};

  const int width = std::max(in.width, 0), height = std::max(in.height, 0);
  Canvas canvas(width, height, Canvas::Start::Undrawn);  // the background box covers every pixel
  const MapFrame frame{width / 2, height / 2, in.mapScale};

  static const QString kFontName = QStringLiteral("Verdana");
  canvas.SetFontColor(kWhite);
  canvas.SetFontName(kFontName);
  canvas.SetFontSize(kFontPoints);

  // The starting black pen outlines the background; the box covers odd sizes too.
  canvas.SetBrushColor(kBlack);
  canvas.Rectangle(-1, -1, 2 * frame.cx + 1, 2 * frame.cy + 1);

  if (in.belts) DrawBelts(canvas, frame);

  const double jd = orbital::JulianDay(*year, *month, *day);  // the map's date
  for (qsizetype i = 0; i < in.items.size(); ++i) {
    const ChecklistItem& item = in.items[i];
    if (!item.ticked) continue;
    // A name without its five lines in the catalogue has nothing to draw.
    const std::optional<BodyOrbit> orbit = ReadBodyOrbit(in.catalogue, IndexOf(in.catalogue, item.name));
    if (!orbit) continue;
    const Color color = OrbitColors[i % 14];
    canvas.SetPenColor(color);
    canvas.SetBrushColor(color);
    CachedPolygon& polygon = KeptPolygon(*orbit, frame);
    DrawOrbit(canvas, polygon);
    const BodyMarkers placed = PlaceMarkers(item.name, *orbit, frame, jd, OrbitEndPixels(polygon.vertices));
    for (int m = 0; m < placed.count; ++m) DrawMarker(canvas, placed.markers[size_t(m)]);
  }

  DrawScaleBar(canvas, ComposeScaleBar(in.mapScale, in.decimalSeparator));

  // The Sun on top of everything, its rim in the scale bar's white pen.
  canvas.SetBrushColor(kYellow);
  canvas.Ellipse(frame.cx - kSunRadius, frame.cy - kSunRadius, frame.cx + kSunRadius + 1, frame.cy + kSunRadius + 1);

  return {canvas.TakeImage(), QString()};
}

}  // namespace velmoran
