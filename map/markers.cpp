// SPDX-License-Identifier: GPL-3.0-or-later
#include "markers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "orbital/constants.h"
#include "orbital/orbital.h"
#include "orbital/rounding.h"
#include "orbital/trigonometry.h"

namespace velmoran {

namespace {

constexpr long double kDaysPerMonth = 30.0L;   // of the perihelion date's rough calendar
constexpr long double kDegreesPerTurn = 360.0L;
constexpr qsizetype kMaxLabelLength = 255;     // characters after the first blank

// Marker discs: a planet's is 7 × 7 pixels centred on its point, a small body's 8 × 8
// with the point one pixel right and below its middle; the label starts below left.
constexpr int kPlanetDiscReach = 3;     // pixels from the centre to the box's left and top edges
constexpr int kSmallBodyDiscReach = 4;  // pixels
constexpr int kLabelLeft = -6;          // pixels from the centre
constexpr int kLabelTop = 4;            // pixels from the centre

// Trunc into the 32-bit range; NaN as 0, so every value is a year JulianDay takes.
int TruncToInt(long double x) {
  if (std::isnan(x)) return 0;
  constexpr long double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr long double kHigh = std::numeric_limits<std::int32_t>::max();
  if (x <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (x >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(std::trunc(x));
}

int ClampToPixel(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -orbital::kPixelLimit, orbital::kPixelLimit));
}

MarkerPlacement Place(MarkerKind kind, QPoint centre, QString label, BodyPosition position) {
  MarkerPlacement placement;
  placement.kind = kind;
  placement.position = std::move(position);
  placement.centre = centre;
  // Centre and offsets stay within ±(2^30 + 6), far inside int.
  const int x = centre.x(), y = centre.y();
  const int reach = kind == MarkerKind::Planet ? kPlanetDiscReach : kSmallBodyDiscReach;
  placement.boxLeft = x - reach, placement.boxTop = y - reach;
  placement.boxRight = x + kSmallBodyDiscReach, placement.boxBottom = y + kSmallBodyDiscReach;  // edges excluded
  placement.labelAt = QPoint(x + kLabelLeft, y + kLabelTop);
  placement.label = std::move(label);
  return placement;
}

// The planet theory takes the name as bytes; ASCII names go through a buffer on the stack.
double PlanetLongitude(const QString& name, double jd, const orbital::PerturbationHarmonics* harmonics) {
  std::array<char, 32> ascii{};
  bool isAscii = name.size() <= qsizetype(ascii.size());
  for (qsizetype k = 0; isAscii && k < name.size(); ++k) {
    const char16_t c = name[k].unicode();
    if (c > 0x7F) isAscii = false;
    else ascii[size_t(k)] = char(c);
  }
  const auto longitude = [&](std::string_view bytes) {
    return harmonics ? orbital::HeliocentricLongitude(bytes, jd, *harmonics) : orbital::HeliocentricLongitude(bytes, jd);
  };
  if (isAscii) return longitude(std::string_view(ascii.data(), size_t(name.size())));
  const QByteArray utf8 = name.toUtf8();
  return longitude(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// Case-sensitive; a plain search, since Qt's general one costs more than these short names.
bool ContainsPluto(const QString& name) {
  const std::u16string_view text(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size()));
  return text.find(u"Pluto") != std::u16string_view::npos;
}

// r(θ) in astronomical units, from the cosine the pixel radius is taken from.
double RadiusAu(const BodyOrbit& orbit, long double cosTrueAnomaly) { return OrbitRadius(orbit, 1.0, cosTrueAnomaly); }

// A direction's cosine and sine, worked out as ScreenPointAt works them out, so that the
// screen point and the position in astronomical units share them.
using Direction = orbital::SineCosine;
Direction DirectionAt(long double degrees) { return orbital::SinCosRadians(degrees * orbital::kRadiansPerDegree); }

BodyPosition PositionAt(const Direction& direction, double radiusAu, std::optional<double> nextPerihelionJd) {
  return {double(radiusAu * direction.cos), double(radiusAu * direction.sin), nextPerihelionJd};
}

const QString& PlutoLabel() {
  static const QString label = QStringLiteral("Pluto");
  return label;
}

long double CosDegrees(long double degrees) { return orbital::CosRadians(degrees * orbital::kRadiansPerDegree); }

bool IsSmallBodyInitial(const QString& name) {
  if (name.isEmpty()) return false;
  const QChar c = name.front();
  return c == QLatin1Char('K') || c == QLatin1Char('A') || c == QLatin1Char('P');
}

}  // namespace

double PerihelionJulianDay(double perihelionYear) {
  const long double t = perihelionYear;
  const int year = TruncToInt(t);
  const double daysIntoYear = double((t - std::trunc(t)) * orbital::kDaysPerJulianYear);  // d, sign of T
  const long double months = daysIntoYear / kDaysPerMonth;
  // |d / 30| stays below 12.2 for every finite T; RoundToPixel only guards the others.
  const int month = orbital::RoundToPixel(months);
  const int day = orbital::RoundToPixel((months - std::trunc(months)) * kDaysPerMonth);
  return orbital::JulianDay(year, month, day);
}

std::optional<double> MeanAnomaly(double jd, double jdPerihelion, double periodYears) {
  const double m = double((static_cast<long double>(jd) - jdPerihelion) * kDegreesPerTurn / orbital::kDaysPerJulianYear / periodYears);
  if (!std::isfinite(m)) return std::nullopt;
  return m;
}

double ReduceLongitude(double degrees) {
  if (!(degrees > 360.0)) return degrees;
  // fmod is exact, as whole subtractions of 360 would be; a whole number of turns ends on 360.
  const double rest = std::fmod(degrees, 360.0);
  return rest == 0.0 ? 360.0 : rest;
}

std::optional<double> NextPerihelionJulianDay(double jd, double jdPerihelion, double periodYears) {
  const long double periodDays = orbital::kDaysPerJulianYear * periodYears;
  if (!(periodDays > 0.0L) || !std::isfinite(periodDays)) return std::nullopt;
  const long double since = static_cast<long double>(jd) - jdPerihelion;  // days
  const long double passages = std::floor(since / periodDays) + 1.0L;
  double next = double(jdPerihelion + passages * periodDays);
  if (next <= jd) next = double(next + periodDays);  // a quotient rounded up onto a whole period
  if (!std::isfinite(next)) return std::nullopt;
  return next;
}

QString SmallBodyLabel(const QString& name) {
  const qsizetype blank = name.indexOf(QLatin1Char(' '));
  if (blank < 0) return name;
  return name.mid(blank + 1, kMaxLabelLength);
}

MarkerPlacement PlacePlanet(const QString& name, const BodyOrbit& orbit, const MapFrame& frame, double jd,
                            const orbital::PerturbationHarmonics* harmonics) {
  const double longitude = PlanetLongitude(name, jd, harmonics);  // L, degrees, not reduced
  const long double cosAnomaly = CosDegrees(static_cast<long double>(longitude) - orbit.perihelionLongitude);
  const double r = OrbitRadius(orbit, frame.mapScale, cosAnomaly);
  const Direction direction = DirectionAt(longitude);
  return Place(MarkerKind::Planet, ScreenPoint(frame, direction.cos, direction.sin, r), name,
               PositionAt(direction, RadiusAu(orbit, cosAnomaly), std::nullopt));
}

std::optional<MarkerPlacement> PlacePluto(const BodyOrbit& orbit, const MapFrame& frame, double jd) {
  const double jdPerihelion = PerihelionJulianDay(orbit.perihelionYear);
  const std::optional<double> m = MeanAnomaly(jd, jdPerihelion, orbit.periodYears);
  if (!m) return std::nullopt;
  const double longitude = ReduceLongitude(double(static_cast<long double>(*m) + orbit.perihelionLongitude));
  const long double cosAnomaly = CosDegrees(static_cast<long double>(longitude) - orbit.perihelionLongitude);
  const double r = OrbitRadius(orbit, frame.mapScale, cosAnomaly);
  const Direction direction = DirectionAt(longitude);
  return Place(MarkerKind::Pluto, ScreenPoint(frame, direction.cos, direction.sin, r), PlutoLabel(),
               PositionAt(direction, RadiusAu(orbit, cosAnomaly),
                          NextPerihelionJulianDay(jd, jdPerihelion, orbit.periodYears)));
}

std::optional<MarkerPlacement> PlaceSmallBody(const QString& name, const BodyOrbit& orbit, const MapFrame& frame,
                                              double jd, const OrbitEnds& ends) {
  const double jdPerihelion = PerihelionJulianDay(orbit.perihelionYear);
  const std::optional<double> m = MeanAnomaly(jd, jdPerihelion, orbit.periodYears);
  if (!m) return std::nullopt;
  const long double varpi = orbit.perihelionLongitude;

  // The drawn ellipse's centre on the screen, midway between perihelion and aphelion pixels.
  const std::int64_t centreX = (std::int64_t{ends.perihelion.x()} + ends.aphelion.x()) / 2;  // toward zero
  const std::int64_t centreY = (std::int64_t{ends.perihelion.y()} + ends.aphelion.y()) / 2;

  // The point opposite, as seen from the Sun, mirrored through the centre onto the
  // point seen from the empty focus.
  const double longitude = ReduceLongitude(double(static_cast<long double>(*m) + (varpi + 180.0L)));
  const long double cosAnomaly = CosDegrees(static_cast<long double>(longitude) - varpi);
  const double r = OrbitRadius(orbit, frame.mapScale, cosAnomaly);
  const Direction toOpposite = DirectionAt(longitude);
  const QPoint opposite = ScreenPoint(frame, toOpposite.cos, toOpposite.sin, r);
  const QPoint centre(ClampToPixel(2 * centreX - opposite.x()), ClampToPixel(2 * centreY - opposite.y()));

  // The same mirror in astronomical units, without the pixels' rounding: twice the
  // centre, (q − Q) towards ϖ, less the opposite point.
  const long double axis = static_cast<long double>(RadiusAu(orbit, 1.0L)) - RadiusAu(orbit, -1.0L);  // q − Q
  const long double oppositeAu = RadiusAu(orbit, cosAnomaly);
  const Direction toPerihelion = DirectionAt(varpi);
  const BodyPosition position{double(axis * toPerihelion.cos - oppositeAu * toOpposite.cos),
                              double(axis * toPerihelion.sin - oppositeAu * toOpposite.sin),
                              NextPerihelionJulianDay(jd, jdPerihelion, orbit.periodYears)};
  return Place(MarkerKind::SmallBody, centre, SmallBodyLabel(name), position);
}

std::optional<MarkerPlacement> PlaceByKepler(MarkerKind kind, const QString& label, const BodyOrbit& orbit,
                                             const MapFrame& frame, double jd) {
  const double jdPerihelion = PerihelionJulianDay(orbit.perihelionYear);
  const std::optional<double> m = MeanAnomaly(jd, jdPerihelion, orbit.periodYears);
  if (!m) return std::nullopt;
  const double e = orbit.eccentricity;
  const double trueAnomaly = orbital::TrueAnomaly(orbital::EccentricAnomaly(*m, e), e);  // ν, degrees
  if (!std::isfinite(trueAnomaly)) return std::nullopt;  // an eccentricity outside the ellipse's range
  const double longitude = double(orbit.perihelionLongitude + static_cast<long double>(trueAnomaly));  // λ
  const long double cosAnomaly = CosDegrees(trueAnomaly);
  const double r = OrbitRadius(orbit, frame.mapScale, cosAnomaly);
  const Direction direction = DirectionAt(longitude);
  return Place(kind, ScreenPoint(frame, direction.cos, direction.sin, r), label,
               PositionAt(direction, RadiusAu(orbit, cosAnomaly),
                          NextPerihelionJulianDay(jd, jdPerihelion, orbit.periodYears)));
}

BodyMarkers PlaceMarkers(const QString& name, const BodyOrbit& orbit, const MapFrame& frame, double jd,
                         const OrbitEnds& ends, Motion motion,
                         const orbital::PerturbationHarmonics* harmonics) {
  BodyMarkers out;
  const bool smallBodyInitial = IsSmallBodyInitial(name);
  const bool pluto = ContainsPluto(name);
  const bool kepler = motion == Motion::Kepler;
  if (!smallBodyInitial) out.markers[size_t(out.count++)] = PlacePlanet(name, orbit, frame, jd, harmonics);
  if (pluto) {
    auto placed = kepler ? PlaceByKepler(MarkerKind::Pluto, PlutoLabel(), orbit, frame, jd) : PlacePluto(orbit, frame, jd);
    if (placed) out.markers[size_t(out.count++)] = std::move(*placed);
  }
  if (smallBodyInitial && !pluto) {
    auto placed = kepler ? PlaceByKepler(MarkerKind::SmallBody, SmallBodyLabel(name), orbit, frame, jd)
                         : PlaceSmallBody(name, orbit, frame, jd, ends);
    if (placed) out.markers[size_t(out.count++)] = std::move(*placed);
  }
  return out;
}

void DrawMarker(Canvas& canvas, const MarkerPlacement& placement) {
  if (placement.kind != MarkerKind::Planet) canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.Ellipse(placement.boxLeft, placement.boxTop, placement.boxRight, placement.boxBottom);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.TextOut(placement.labelAt.x(), placement.labelAt.y(), placement.label);
}

}  // namespace velmoran
