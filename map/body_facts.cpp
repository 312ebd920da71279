// SPDX-License-Identifier: GPL-3.0-or-later
// The facts of a body under the mouse: hit test, the Earth's position and the text.
#include "body_facts.h"

#include <QStringView>
#include <cmath>

#include "canvas/conversions.h"
#include "catalogue.h"
#include "orbital/calendar.h"
#include "orbital/constants.h"
#include "orbital/kepler_motion.h"
#include "orbital/rounding.h"

namespace velmoran {

namespace {

constexpr int kDistanceDigits = 4;             // significant digits of a distance
constexpr long double kTenthsPerDegree = 10.0L;
constexpr long double kTenthsPerTurn = 3600.0L;

QString EarthName() { return QStringLiteral("Erde"); }

// "171,6°": within a turn, in tenths of a degree, halves to even; a longitude that rounds
// to a full turn is 0.
QString LongitudeText(double degrees, const QString& decimalSeparator) {
  const double reduced = orbital::ReduceIntoTurn(degrees);
  if (!std::isfinite(reduced)) return FloatToStrF(degrees, kDistanceDigits, decimalSeparator) + QChar(0x00B0);
  long double tenths = orbital::RoundHalfEven(reduced * kTenthsPerDegree);
  if (tenths >= kTenthsPerTurn) tenths = 0.0L;
  const auto whole = static_cast<long long>(tenths / kTenthsPerDegree);
  const auto tenth = static_cast<long long>(tenths) % 10;
  return QString::number(whole) + decimalSeparator + QString::number(tenth) + QChar(0x00B0);
}

// The lines every body has: name, distances and longitude.
QString PlaceLines(const QString& name, double sunDistanceAu,
                   bool fromEarth, double earthDistanceAu,  // the distance from the Earth, when fromEarth
                   double longitudeDegrees, const QString& decimalSeparator) {
  QString text = name;
  text += QStringLiteral("\nSonnenabstand: ") + FloatToStrF(sunDistanceAu, kDistanceDigits, decimalSeparator) +
          QStringLiteral(" AE");
  if (fromEarth)
    text += QStringLiteral("\nErdabstand: ") + FloatToStrF(earthDistanceAu, kDistanceDigits, decimalSeparator) +
            QStringLiteral(" AE");
  text += QStringLiteral("\nL\u00E4nge: ") + LongitudeText(longitudeDegrees, decimalSeparator);
  return text;
}

QString DateText(const orbital::CalendarDate& date) {
  return QStringLiteral("%1.%2.%3").arg(date.day).arg(date.month).arg(date.year);
}

}  // namespace

const DrawnMarker* MarkerAt(const std::vector<DrawnMarker>& markers, QPoint pixel) {
  for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
    const MarkerPlacement& m = it->placement;
    if (pixel.x() >= m.boxLeft && pixel.x() < m.boxRight && pixel.y() >= m.boxTop && pixel.y() < m.boxBottom)
      return &*it;
  }
  return nullptr;
}

std::optional<BodyPosition> EarthPosition(const QStringList& catalogue, double jd) {
  const std::optional<BodyOrbit> orbit = ReadBodyOrbit(catalogue, IndexOf(catalogue, EarthName()));
  if (!orbit) return std::nullopt;
  return PlacePlanet(EarthName(), *orbit, MapFrame{}, jd).position;  // the frame only moves pixels
}

double SunDistanceAu(const BodyPosition& body) { return double(std::hypot(static_cast<long double>(body.xAu), body.yAu)); }

double LongitudeDegrees(const BodyPosition& body) {
  return orbital::ReduceIntoTurn(double(std::atan2(static_cast<long double>(body.yAu), body.xAu) / orbital::kRadiansPerDegree));
}

double DistanceAu(const BodyPosition& a, const BodyPosition& b) {
  return double(std::hypot(static_cast<long double>(a.xAu) - b.xAu, static_cast<long double>(a.yAu) - b.yAu));
}

QString FactsText(const QString& name, const BodyPosition& body, const std::optional<BodyPosition>& earth,
                  const QString& decimalSeparator) {
  const bool fromEarth = earth && name != EarthName();
  QString text = PlaceLines(name, SunDistanceAu(body), fromEarth, fromEarth ? DistanceAu(body, *earth) : 0.0,
                            LongitudeDegrees(body), decimalSeparator);
  if (body.nextPerihelionJd) {
    if (const std::optional<orbital::CalendarDate> date = orbital::CalendarDateOf(*body.nextPerihelionJd))
      text += QStringLiteral("\nN\u00E4chstes Perihel: ") + DateText(*date);
  }
  return text;
}

QString LoadedFactsText(const elements::Body& body, const orbital::EclipticPosition& position,
                        const std::optional<BodyPosition>& earth, const QString& decimalSeparator) {
  const long double x = position.xAu, y = position.yAu, z = position.zAu;
  const double sunDistance = double(std::sqrt(x * x + y * y + z * z));
  double fromEarth = 0.0;  // AU
  if (earth) {
    const long double dx = x - earth->xAu, dy = y - earth->yAu;  // the catalogue's Earth lies in the ecliptic
    fromEarth = double(std::sqrt(dx * dx + dy * dy + z * z));
  }
  const BodyPosition inPlane{position.xAu, position.yAu, std::nullopt};
  QString text = PlaceLines(QString::fromUtf8(body.name.data(), qsizetype(body.name.size())), sunDistance, earth.has_value(),
                            fromEarth, LongitudeDegrees(inPlane), decimalSeparator);
  if (std::isfinite(body.epochJd)) {
    if (const std::optional<orbital::CalendarDate> date = orbital::CalendarDateOf(body.epochJd))
      text += QStringLiteral("\nBahnelemente vom ") + DateText(*date);
  }
  const orbital::ConicElements& conic = body.conic;
  text += QStringLiteral("\nq: ") + FloatToStrF(conic.perihelionDistanceAu, kDistanceDigits, decimalSeparator) +
          QStringLiteral(" AE");
  text += QStringLiteral("\ne: ") + FloatToStrF(conic.eccentricity, kDistanceDigits, decimalSeparator);
  text += QStringLiteral("\ni: ") + FloatToStrF(conic.inclinationDegrees, kDistanceDigits, decimalSeparator) +
          QChar(0x00B0);
  if (conic.eccentricity == 1.0) text += QStringLiteral("\nBahn: parabolisch");
  if (conic.eccentricity > 1.0) text += QStringLiteral("\nBahn: hyperbolisch");
  return text;
}

std::optional<MarkerToolTip> ToolTipAt(const ShownMap& map, QPoint pixel) {
  const DrawnMarker* marker = MarkerAt(map.markers, pixel);
  if (marker == nullptr) return std::nullopt;
  const MarkerPlacement& m = marker->placement;
  const QRect disc(QPoint(m.boxLeft, m.boxTop), QPoint(m.boxRight - 1, m.boxBottom - 1));
  if (marker->loadedPlace) {
    if (!map.loaded || marker->loadedSet >= map.loaded->sets.size()) return std::nullopt;
    const LoadedSet& set = map.loaded->sets[marker->loadedSet];
    if (!set.bodies || marker->loadedIndex >= set.bodies->size()) return std::nullopt;
    const elements::Body body = set.bodies->At(marker->loadedIndex);
    return MarkerToolTip{LoadedFactsText(body, orbital::ConicPosition(body.conic, map.jd),
                                         EarthPosition(map.catalogue, map.jd), map.decimalSeparator),
                         disc};
  }
  if (marker->item < 0 || marker->item >= map.items.size()) return std::nullopt;
  const QString& name = map.items[marker->item].name;
  const std::optional<BodyPosition> earth =
      name == EarthName() ? std::nullopt : EarthPosition(map.catalogue, map.jd);
  return MarkerToolTip{FactsText(name, m.position, earth, map.decimalSeparator), disc};
}

}  // namespace velmoran
