// SPDX-License-Identifier: GPL-3.0-or-later
// The facts under the mouse: which marker is hit, the text of its lines, and worked
// facts of bodies placed by either motion.
#include "body_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "map/catalogue.h"
#include "map/orbit_cache.h"
#include "map/picture.h"
#include "orbital/orbital.h"
#include "testing/headless_application.h"

namespace velmoran {
namespace {

// A position by distance from the Sun (AU) and longitude (degrees).
BodyPosition At(double sunDistanceAu, double longitudeDegrees, std::optional<double> nextPerihelionJd = std::nullopt) {
  const double radians = longitudeDegrees * 3.14159265358979323846 / 180;
  return BodyPosition{sunDistanceAu * std::cos(radians), sunDistanceAu * std::sin(radians), nextPerihelionJd};
}

QString Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QString::fromUtf8(line);
  return out.join(QLatin1Char('\n'));
}

TEST(FactsText, ListsTheFactsOnePerLine) {
  const double july28of2061 = orbital::JulianDay(2061, 7, 28) + 0.3;
  struct Row {
    const char* name;
    QString body;
    BodyPosition position;
    std::optional<BodyPosition> earth;
    const char* separator;
    QString text;
  } const rows[] = {
      {"every line, German separator", "Komet Halley", At(35.2149, 171.64, july28of2061), At(1, 171.64), ",",
       Lines({"Komet Halley", "Sonnenabstand: 35,21 AE", "Erdabstand: 34,21 AE", "Länge: 171,6°",
              "Nächstes Perihel: 28.7.2061"})},
      {"every line, full stop", "Komet Halley", At(35.2149, 171.64, july28of2061), At(1, 171.64), ".",
       Lines({"Komet Halley", "Sonnenabstand: 35.21 AE", "Erdabstand: 34.21 AE", "Länge: 171.6°",
              "Nächstes Perihel: 28.7.2061"})},
      {"trailing zeros dropped: 34.90 is 34,9", "Kleinplanet Pluto", At(35.9, 90.0, july28of2061), At(1, 90.0), ",",
       Lines({"Kleinplanet Pluto", "Sonnenabstand: 35,9 AE", "Erdabstand: 34,9 AE", "Länge: 90,0°",
              "Nächstes Perihel: 28.7.2061"})},
      {"the Earth has no distance from itself", "Erde", At(0.98766, 99.96), At(0.98766, 99.96), ",",
       Lines({"Erde", "Sonnenabstand: 0,9877 AE", "Länge: 100,0°"})},
      {"no Earth in the catalogue", "Mars", At(1.5, 0.04), std::nullopt, ",",
       Lines({"Mars", "Sonnenabstand: 1,5 AE", "Länge: 0,0°"})},
      {"a longitude that rounds to a full turn is 0", "Mars", At(1.5, 359.96), std::nullopt, ".",
       Lines({"Mars", "Sonnenabstand: 1.5 AE", "Länge: 0.0°"})},
      {"a longitude beyond a turn is reduced", "Mars", At(1.5, 720.0 + 12.34), std::nullopt, ".",
       Lines({"Mars", "Sonnenabstand: 1.5 AE", "Länge: 12.3°"})},
      {"a negative longitude is raised", "Mars", At(1.5, -12.34), std::nullopt, ".",
       Lines({"Mars", "Sonnenabstand: 1.5 AE", "Länge: 347.7°"})},
      {"far: scientific from 10000 AE on", "Komet Weit", At(12346.0, 10.0), At(0, 0), ",",
       Lines({"Komet Weit", "Sonnenabstand: 1,235E4 AE", "Erdabstand: 1,235E4 AE", "Länge: 10,0°"})},
      {"a perihelion before year 1, a tenth's half to even", "Komet Alt", At(2, 45.25, orbital::JulianDay(-100, 3, 1)),
       std::nullopt, ".",
       Lines({"Komet Alt", "Sonnenabstand: 2 AE", "Länge: 45.2°", "Nächstes Perihel: 1.3.-100"})},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FactsText(row.body, row.position, row.earth, QString::fromUtf8(row.separator)).toStdString(),
              row.text.toStdString())
        << row.name;
  }
}

TEST(SunDistanceAndLongitude, AreThePolarFormOfThePosition) {
  struct Row {
    const char* name;
    BodyPosition position;
    double distance;   // AU
    double longitude;  // degrees
  } const rows[] = {
      {"towards 0", {2, 0, {}}, 2, 0},
      {"towards 90", {0, 3, {}}, 3, 90},
      {"towards 180", {-1, 0, {}}, 1, 180},
      {"below the axis: raised into the turn", {1, -1, {}}, std::sqrt(2.0), 315},
      {"3, 4, 5", {3, 4, {}}, 5, 53.13010235415598},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(SunDistanceAu(row.position), row.distance, 1e-12) << row.name;
    EXPECT_NEAR(LongitudeDegrees(row.position), row.longitude, 1e-12) << row.name;
  }
}

TEST(DistanceAu, IsTheStraightLineInTheMapsPlane) {
  struct Row {
    const char* name;
    BodyPosition a, b;
    double distance;  // AU
  } const rows[] = {
      {"same direction", At(5, 30), At(1, 30), 4},
      {"opposite", At(5, 30), At(1, 210), 6},
      {"right angle: 3, 4, 5", At(3, 10), At(4, 100), 5},
      {"the Sun", At(7.5, 250), At(0, 0), 7.5},
  };
  for (const Row& row : rows) EXPECT_NEAR(DistanceAu(row.a, row.b), row.distance, 1e-12) << row.name;
}

// Three overlapping 8 × 8 discs; the later lies over the earlier.
TEST(MarkerAt, FindsTheDiscDrawnLastAndExcludesRightAndBottomEdges) {
  auto marker = [](qsizetype item, int x, int y) {
    DrawnMarker m;
    m.item = item;
    m.placement.kind = MarkerKind::SmallBody;
    m.placement.centre = QPoint(x, y);
    m.placement.boxLeft = x - 4, m.placement.boxTop = y - 4, m.placement.boxRight = x + 4, m.placement.boxBottom = y + 4;
    return m;
  };
  const std::vector<DrawnMarker> markers = {marker(0, 100, 100), marker(1, 104, 100), marker(2, 300, 300)};
  struct Row {
    const char* name;
    QPoint pixel;
    int item;  // -1: none
  } const rows[] = {
      {"first alone", {97, 100}, 0},
      {"first's top-left corner", {96, 96}, 0},
      {"where both lie: the later", {101, 100}, 1},
      {"second's right edge is excluded", {108, 100}, -1},
      {"second's last column", {107, 103}, 1},
      {"bottom edge is excluded", {100, 104}, -1},
      {"left of the first", {95, 100}, -1},
      {"third", {300, 300}, 2},
      {"nowhere", {0, 0}, -1},
  };
  for (const Row& row : rows) {
    const DrawnMarker* hit = MarkerAt(markers, row.pixel);
    EXPECT_EQ(hit ? int(hit->item) : -1, row.item) << row.name;
  }
  EXPECT_EQ(MarkerAt({}, QPoint(0, 0)), nullptr);
}

TEST(NextPerihelionJulianDay, IsTheFirstPassageAfterTheDay) {
  const double passage = 2444553.458333333;  // a passage, Julian Day
  const double period = 3.30 * 365.25;         // days
  struct Row {
    const char* name;
    double jd;
    std::optional<double> next;
  } const rows[] = {
      {"on the passage: the next one", passage, passage + period},
      {"a day before: this one", passage - 1, passage},
      {"a day after", passage + 1, passage + period},
      {"ten periods before", passage - 10 * period + 0.5, passage - 9 * period},
      {"a thousand periods later", passage + 1000.5 * period, passage + 1001 * period},
  };
  for (const Row& row : rows) {
    const std::optional<double> next = NextPerihelionJulianDay(row.jd, passage, 3.30);
    ASSERT_TRUE(next.has_value()) << row.name;
    EXPECT_GT(*next, row.jd) << row.name;
    EXPECT_NEAR(*next, *row.next, 1e-6) << row.name;
  }
  EXPECT_FALSE(NextPerihelionJulianDay(passage, passage, 0.0).has_value()) << "no period";
  EXPECT_FALSE(NextPerihelionJulianDay(passage, passage, -1.0).has_value()) << "negative period";
  EXPECT_FALSE(NextPerihelionJulianDay(passage, passage, HUGE_VAL).has_value()) << "infinite period";
}

TEST(EarthPosition, IsWhereThePlanetMethodPutsErde) {
  const QStringList& catalogue = BodyCatalogue();
  const double jd = orbital::JulianDay(2024, 1, 1);
  const std::optional<BodyPosition> earth = EarthPosition(catalogue, jd);
  ASSERT_TRUE(earth.has_value());
  const BodyOrbit orbit = *ReadBodyOrbit(catalogue, IndexOf(catalogue, u"Erde"));
  const MarkerPlacement placed = PlacePlanet(QStringLiteral("Erde"), orbit, MapFrame{424, 339, 60}, jd);
  EXPECT_EQ(earth->xAu, placed.position.xAu);
  EXPECT_EQ(earth->yAu, placed.position.yAu);
  // Python, with the Earth's theory: L = 99.672095°, r = p/(1 + e cos(L − 103°)) = 0.983308 AU.
  EXPECT_NEAR(LongitudeDegrees(*earth), 99.672095, 1e-6);
  EXPECT_NEAR(SunDistanceAu(*earth), 0.983308, 1e-6);
  EXPECT_FALSE(EarthPosition(QStringList{"Mars", "336", "1.52369", "0.0934", "0", "0"}, jd).has_value());
}

// The tool tip of each marker on 1 January 2024, by either motion, against values worked
// independently with Python (the functions of the Kepler placement test, and):
//
//   def earth_L(day):    # the planet theory for the Earth: i = Ω = 0
//       T = (day - 2451545) / 36525
//       e = 0.01670862 - 4.2037e-5*T; vp = 102.937348 + 1.7195269*T
//       M = (35640*T + 357.5291) + 359.0503*T; M -= trunc(M/360)*360; M += 360 if M < 0 else 0
//       E = 0.0                                    # fixed-point iteration, 1e-7, 39 iterates
//       for _ in range(39):
//           n = sin(E)*e + radians(M); done = abs(n - E) < 1e-7; E = n
//           if done: break
//       u = radians(degrees(2*atan(sqrt(abs((1+e)/(1-e))) * sin(E/2)/cos(E/2))) + vp)
//       L = degrees(atan(sin(u)/cos(u))) + (180 if cos(u) < 0 else 0); L += 360 if L < 0 else 0
//       return L + (2451545 - day) * 0.01396 / 365.25
//   # the Earth on its catalogue ellipse (103°, 1 AU, 0.016719), the bodies at (r, λ):
//   # Erdabstand = hypot(r cos λ − rE cos LE, r sin λ − rE sin LE)
//   # mean motion, small body: the point at λ0 = M + ϖ + 180 mirrored through the centre,
//   #   x = (q − Q) cos ϖ − r(λ0 − ϖ) cos λ0, y = (q − Q) sin ϖ − r(λ0 − ϖ) sin λ0
//   # next perihelion: jd_t(T) + k·365.25·P for the least whole k after the day
TEST(ToolTipAt, TellsTheWorkedFactsOfEachMarker) {
  EnsureHeadlessApplication();
  struct Row {
    const char* name;
    bool kepler;
    const char* body;
    QString text;  // with "," as the separator
  } const rows[] = {
      {"Erde: no distance from itself, no perihelion", false, "Erde",
       Lines({"Erde", "Sonnenabstand: 0,9833 AE", "Länge: 99,7°"})},
      {"Halley by Kepler", true, "Komet Halley",
       Lines({"Komet Halley", "Sonnenabstand: 34,99 AE", "Erdabstand: 35,33 AE", "Länge: 349,9°",
              "Nächstes Perihel: 10.1.2062"})},
      {"Pluto by Kepler", true, "Kleinplanet Pluto",
       Lines({"Kleinplanet Pluto", "Sonnenabstand: 36,8 AE", "Erdabstand: 37,64 AE", "Länge: 311,9°",
              "Nächstes Perihel: 14.9.2232"})},
      {"Encke by Kepler", true, "Komet Encke",
       Lines({"Komet Encke", "Sonnenabstand: 1,656 AE", "Erdabstand: 2,61 AE", "Länge: 297,3°",
              "Nächstes Perihel: 22.1.2027"})},
      {"Pluto by mean motion", false, "Kleinplanet Pluto",
       Lines({"Kleinplanet Pluto", "Sonnenabstand: 33,04 AE", "Erdabstand: 34,03 AE", "Länge: 284,1°",
              "Nächstes Perihel: 14.9.2232"})},
      {"Encke by mean motion: the mirrored point", false, "Komet Encke",
       Lines({"Komet Encke", "Sonnenabstand: 1,829 AE", "Erdabstand: 2,768 AE", "Länge: 301,0°",
              "Nächstes Perihel: 22.1.2027"})},
  };
  for (const bool kepler : {false, true}) {
    for (const char* separator : {",", "."}) {
      MapInputs in;
      in.width = 848;
      in.height = 679;
      in.yearText = QStringLiteral("2024");
      in.monthText = QStringLiteral("1");
      in.dayText = QStringLiteral("1");
      in.catalogue = BodyCatalogue();
      for (const QString& name : CatalogueWalk(in.catalogue))
        in.items.push_back({name, name == u"Erde" || name == u"Komet Halley" || name == u"Kleinplanet Pluto" ||
                                      name == u"Komet Encke"});
      in.keplerMotion = kepler;
      in.decimalSeparator = QString::fromLatin1(separator);
      OrbitCache cache;
      MapPicture picture = ComposeMap(in, cache);
      ASSERT_TRUE(picture.ok());
      ASSERT_EQ(picture.markers.size(), size_t(4));
      const ShownMap shown{picture.markers, in.items, in.catalogue, picture.jd, in.decimalSeparator};
      for (const Row& row : rows) {
        if (row.kepler != kepler && QStringView(QString::fromUtf8(row.body)) != u"Erde") continue;
        const DrawnMarker* marker = nullptr;
        for (const DrawnMarker& m : picture.markers)
          if (in.items[m.item].name == QString::fromUtf8(row.body)) marker = &m;
        ASSERT_NE(marker, nullptr) << row.name;
        const std::optional<MarkerToolTip> tip = ToolTipAt(shown, marker->placement.centre);
        ASSERT_TRUE(tip.has_value()) << row.name;
        QString want = row.text;
        if (QLatin1StringView(separator) == QLatin1StringView(".")) {
          // Only the numbers' separator changes; the dates keep their full stops.
          want.replace(QLatin1Char(','), QLatin1Char('.'));
        }
        EXPECT_EQ(tip->text.toStdString(), want.toStdString()) << row.name << " with " << separator;
        const MarkerPlacement& m = marker->placement;
        EXPECT_EQ(tip->disc, QRect(m.boxLeft, m.boxTop, m.boxRight - m.boxLeft, m.boxBottom - m.boxTop)) << row.name;
      }
      // No marker, no tip: the Sun's pixel.
      EXPECT_FALSE(ToolTipAt(shown, QPoint(424, 339)).has_value());
    }
  }
}

}  // namespace
}  // namespace velmoran
