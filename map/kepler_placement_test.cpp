// SPDX-License-Identifier: GPL-3.0-or-later
// Pluto and the small bodies placed by Kepler's equation: worked positions, the ends of
// the orbit, the disc on the drawn curve, and the planets left as they are.
#include "markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "map/body_facts.h"
#include "map/catalogue.h"
#include "map/orbit_cache.h"
#include "map/picture.h"
#include "orbital/constants.h"
#include "orbital/orbital.h"
#include "map_test_support.h"
#include "testing/headless_application.h"

namespace velmoran {
namespace {

using namespace map_test;

constexpr double kDistanceTolerance = 1e-9;   // AU
constexpr double kLongitudeTolerance = 1e-9;  // degrees

// The body's one marker by Kepler's equation.
std::optional<MarkerPlacement> Kepler(const QStringList& entry, double mapScale, double jd) {
  const BodyOrbit orbit = OrbitOf(entry);
  const MapFrame frame = FrameAt(mapScale);
  const BodyMarkers placed =
      PlaceMarkers(entry[0], orbit, frame, jd, EndsOf(orbit, frame), Motion::Kepler);
  if (placed.count != 1) return std::nullopt;
  return placed.markers[0];
}

// Worked independently with Python's doubles, at MapScale 60 with the Sun at (424, 339):
//
//   from datetime import date; from math import *
//   def jd(y, m, d): return date(y, m, d).toordinal() + 1721424.5 - 1/24
//   def jd_t(T):
//       Y = trunc(T); d = (T - Y) * 365.25
//       return jd(Y, round(d / 30), round((d/30 - trunc(d/30)) * 30))   # round: halves to even
//   def kepler(vp, a, e, T, P, day):
//       M = radians((day - jd_t(T)) * 360 / 365.25 / P % 360)
//       E = M + e*sin(M) if e < 0.8 else pi
//       for _ in range(50):
//           dE = (E - e*sin(E) - M) / (1 - e*cos(E)); E -= dE
//           if abs(dE) <= 1e-15: break
//       nu = degrees(2*atan2(sqrt(1+e)*sin(E/2), sqrt(1-e)*cos(E/2)))
//       c = a*e; b = sqrt(a*a - c*c)
//       return nu, vp + nu, b*b/a / (1 + e*cos(radians(nu)))              # ν, λ, r in AU
//   nu, lam, r = kepler(169.9, 17.788, 0.967, 1986.11, 76.0, jd(2024, 1, 1))
//   X, Y = 424 + round(60*r*cos(radians(lam))), 339 - round(60*r*sin(radians(lam)))
//
// None of the pixel products lies within 0.1 pixel of a half.
TEST(KeplerPlacement, MatchesWorkedPositions) {
  struct Row {
    const char* name;
    const char* body;
    Date date;
    double trueAnomaly;  // ν, degrees
    double longitude;    // λ = ϖ + ν reduced into [0, 360), degrees
    double radius;       // r(ν), AU
    int x, y;            // pixels
  } const rows[] = {
      // name                              body                  date            ν (°)             λ (°)             r (AU)          X     Y
      {"Halley near aphelion",            "Komet Halley",        {2024, 1, 1},   179.991887161993, 349.891887161993, 34.988985721867, 2491,  707},
      {"Encke a month after perihelion",  "Komet Encke",         {1980, 12, 10}, 103.986560045221, 264.186560045221, 0.789549971480,   419,  386},
      {"Pluto in 1800",                   "Kleinplanet Pluto",   {1800, 1, 1},   125.746638080008, 348.746638080008, 43.177677209838, 2965,  845},
      {"Pluto in 2100",                   "Kleinplanet Pluto",   {2100, 1, 1},   173.718999455209,  36.718999455209, 48.939239232736, 2778, -1417},
  };
  for (const Row& row : rows) {
    const std::optional<MarkerPlacement> m = Kepler(EntryOf(row.body), 60, DayOf(row.date));
    ASSERT_TRUE(m.has_value()) << row.name;
    EXPECT_EQ(m->centre, QPoint(row.x, row.y)) << row.name;
    ASSERT_TRUE(std::isfinite(m->position.xAu) && std::isfinite(m->position.yAu)) << row.name;
    EXPECT_NEAR(SunDistanceAu(m->position), row.radius, kDistanceTolerance) << row.name;
    EXPECT_NEAR(LongitudeDegrees(m->position), row.longitude, kLongitudeTolerance) << row.name;
    // ν itself, from the orbital routines.
    const BodyOrbit orbit = OrbitOf(EntryOf(row.body));
    const double M = *MeanAnomaly(DayOf(row.date), PerihelionJulianDay(orbit.perihelionYear), orbit.periodYears);
    const double nu = orbital::TrueAnomaly(orbital::EccentricAnomaly(M, orbit.eccentricity), orbit.eccentricity);
    EXPECT_NEAR(nu, row.trueAnomaly, kLongitudeTolerance) << row.name;
  }
}

// Every body that is not a planet: on its perihelion passage the marker stands on the
// orbit's first vertex, half a period later on vertex 90, the aphelion.
TEST(KeplerPlacement, StandsOnPerihelionAndAphelionPixels) {
  const char* const bodies[] = {
      "Kleinplanet Ceres", "Kleinplanet Eris",  "Kleinplanet Pluto", "Kleinplanet Sedna",
      "Komet Biela",       "Komet Encke",       "Komet Halley",      "Komet Herschel-Rigollet",
      "Komet Kohoutek",    "Komet Tempel 2",    "Planetoid Apollo",  "Planetoid Icarus",
      "Planetoid Vesta",   "Planetoid 2001 FR85",
  };
  for (const char* body : bodies) {
    for (const double mapScale : {10.0, 60.0, 500.0}) {
      const QStringList entry = EntryOf(body);
      const BodyOrbit orbit = OrbitOf(entry);
      const OrbitVertices polygon = OrbitPolygon(orbit, FrameAt(mapScale));
      const double passage = PerihelionJulianDay(orbit.perihelionYear);
      const double halfPeriod = orbital::kDaysPerJulianYear * orbit.periodYears / 2;  // days
      const std::optional<MarkerPlacement> atPerihelion = Kepler(entry, mapScale, passage);
      const std::optional<MarkerPlacement> atAphelion = Kepler(entry, mapScale, passage + halfPeriod);
      ASSERT_TRUE(atPerihelion && atAphelion) << body;
      EXPECT_EQ(atPerihelion->centre, polygon[0]) << body << " at scale " << mapScale;
      EXPECT_EQ(atAphelion->centre, polygon[kAphelionVertex]) << body << " at scale " << mapScale;
      EXPECT_NEAR(SunDistanceAu(atPerihelion->position), orbit.semiLatusRectum / (1 + orbit.eccentricity), 1e-12);
      EXPECT_NEAR(SunDistanceAu(atAphelion->position), orbit.semiLatusRectum / (1 - orbit.eccentricity), 1e-9);
    }
  }
}

// On the picture, on the passage day and on the whole day nearest half a period later:
// the disc covers the orbit's end pixel.
TEST(KeplerPlacement, DiscCoversTheEndPixelsOnThePicture) {
  EnsureHeadlessApplication();
  struct Case {
    const char* body;
    Date perihelionDay;  // the passage's date as the decimal year gives it
    double mapScale;     // so that both ends of the orbit are on the map
  } const cases[] = {
      {"Komet Encke", {1980, 11, 10}, 60},
      {"Komet Tempel 2", {1983, 5, 3}, 60},
      {"Planetoid Icarus", {2002, 4, 6}, 100},
      {"Kleinplanet Ceres", {1999, 12, 4}, 100},
      {"Kleinplanet Pluto", {1981, 5, 1}, 6},
  };
  for (const Case& c : cases) {
    const QStringList entry = EntryOf(c.body);
    const BodyOrbit orbit = OrbitOf(entry);
    const OrbitVertices polygon = OrbitPolygon(orbit, FrameAt(c.mapScale));
    const int halfPeriodDays = int(std::nearbyint(orbit.periodYears * 365.25 / 2));
    Date later = c.perihelionDay;
    for (int k = 0; k < halfPeriodDays; ++k) {
      ++later.day;
      orbital::RollDate(later.day, later.month, later.year);
    }
    const struct {
      const char* when;
      Date date;
      QPoint end;
    } days[] = {{"passage day", c.perihelionDay, polygon[0]}, {"half a period later", later, polygon[kAphelionVertex]}};
    for (const auto& day : days) {
      const MapPicture picture = Compose(OneBody(entry, c.mapScale, day.date, true));
      ASSERT_TRUE(picture.ok());
      ASSERT_EQ(picture.markers.size(), size_t(1)) << c.body;
      const QPoint centre = picture.markers[0].placement.centre;
      EXPECT_LE(std::max(std::abs(centre.x() - day.end.x()), std::abs(centre.y() - day.end.y())), 1)
          << c.body << " on the " << day.when;
      EXPECT_TRUE(Filled(picture.image, centre.x() - 3, centre.y() - 3, centre.x() + 2, centre.y() + 2, kBodyColor))
          << c.body << " disc on the " << day.when;
    }
  }
}

// Over many dates the disc's centre is a pixel of the drawn curve or next to one.
TEST(KeplerPlacement, LiesOnTheDrawnOrbit) {
  EnsureHeadlessApplication();
  struct Case {
    const char* body;
    double mapScale;  // the whole orbit on the map
  } const cases[] = {
      {"Komet Encke", 60}, {"Kleinplanet Ceres", 100}, {"Komet Tempel 2", 60}, {"Kleinplanet Pluto", 6},
  };
  for (const Case& c : cases) {
    const QStringList entry = EntryOf(c.body);
    QStringList orbitOnly = entry;  // the same ellipse without a period: its curve alone
    orbitOnly[0] = QStringLiteral("Kopie");
    orbitOnly[5] = QStringLiteral("0");
    const QImage curve = Compose(OneBody(orbitOnly, c.mapScale, {2000, 1, 1}, true)).image;
    for (int year = 1990; year < 2010; ++year) {
      const std::optional<MarkerPlacement> m = Kepler(entry, c.mapScale, DayOf({year, 3, 17}));
      ASSERT_TRUE(m.has_value()) << c.body;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || HasColor(curve, m->centre.x() + dx, m->centre.y() + dy, kBodyColor);
      EXPECT_TRUE(near) << c.body << " in " << year;
    }
  }
}

TEST(KeplerPlacement, KeepsTheDiscLabelAndDispatchOfTheMeanMotion) {
  struct Case {
    const char* body;
    MarkerKind kind;
    const char* label;
  } const cases[] = {
      {"Kleinplanet Pluto", MarkerKind::Pluto, "Pluto"},
      {"Kleinplanet Ceres", MarkerKind::SmallBody, "Ceres"},
      {"Komet Tempel 2", MarkerKind::SmallBody, "Tempel 2"},
      {"Planetoid 2001 FR85", MarkerKind::SmallBody, "2001 FR85"},
  };
  for (const Case& c : cases) {
    const std::optional<MarkerPlacement> m = Kepler(EntryOf(c.body), 60, DayOf({2025, 1, 1}));
    ASSERT_TRUE(m.has_value()) << c.body;
    EXPECT_EQ(m->kind, c.kind) << c.body;
    EXPECT_EQ(m->label, QString::fromUtf8(c.label)) << c.body;
    const int x = m->centre.x(), y = m->centre.y();
    EXPECT_EQ(QRect(QPoint(m->boxLeft, m->boxTop), QPoint(m->boxRight, m->boxBottom)), QRect(QPoint(x - 4, y - 4), QPoint(x + 4, y + 4)));
    EXPECT_EQ(m->labelAt, QPoint(x - 6, y + 4)) << c.body;
  }
}

// The planets keep their theory: the same placement whichever motion is asked for.
TEST(KeplerPlacement, LeavesThePlanetsAlone) {
  for (const char* body : {"Merkur", "Venus", "Erde", "Mars", "Jupiter", "Saturn", "Uranus", "Neptun"}) {
    const BodyOrbit orbit = OrbitOf(EntryOf(body));
    const MapFrame frame = FrameAt(60);
    const OrbitEnds ends = EndsOf(orbit, frame);
    const double jd = DayOf({2025, 1, 1});
    const BodyMarkers mean = PlaceMarkers(QString::fromUtf8(body), orbit, frame, jd, ends, Motion::MeanAnomaly);
    const BodyMarkers kepler = PlaceMarkers(QString::fromUtf8(body), orbit, frame, jd, ends, Motion::Kepler);
    ASSERT_EQ(mean.count, 1);
    ASSERT_EQ(kepler.count, 1);
    EXPECT_EQ(kepler.markers[0].centre, mean.markers[0].centre) << body;
    EXPECT_EQ(kepler.markers[0].position.xAu, mean.markers[0].position.xAu) << body;
    EXPECT_EQ(kepler.markers[0].position.yAu, mean.markers[0].position.yAu) << body;
  }
}

TEST(KeplerPlacement, HasNoMarkerWithoutAFiniteMeanAnomaly) {
  struct Case {
    const char* name;
    QStringList entry;
  } const cases[] = {
      {"period 0", {"Komet Ohne", "40", "2", "0.5", "1990.5", "0"}},
      {"tiny period overflows the anomaly", {"Komet Winzig", "40", "2", "0.5", "1990.5", "1e-320"}},
      {"Pluto with period 0", {"Kleinplanet Pluto", "223", "39", "0.25", "1981.4", "0"}},
  };
  for (const Case& c : cases) EXPECT_FALSE(Kepler(c.entry, 60, DayOf({2025, 1, 1})).has_value()) << c.name;
}

}  // namespace
}  // namespace velmoran
