// SPDX-License-Identifier: GPL-3.0-or-later
#include "markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "orbital/orbital.h"
#include "map/catalogue.h"
#include "testing/headless_application.h"
#include "map/orbit_cache.h"
#include "map/picture.h"
#include "map_test_support.h"

namespace velmoran {
namespace {

using namespace map_test;

constexpr Date kNewYear2025{2025, 1, 1};

// The same ellipse under a small-body name with period 0: its orbit and nothing else.
QStringList OrbitOnly(QStringList entry) {
  entry[0] = QStringLiteral("Kopie");
  entry[5] = QStringLiteral("0");
  return entry;
}

// The date `days` days after `date`, stepped as the simulation steps it.
Date DaysAfter(Date date, int days) {
  for (int k = 0; k < days; ++k) {
    ++date.day;
    orbital::RollDate(date.day, date.month, date.year);
  }
  return date;
}

int Chebyshev(QPoint a, QPoint b) { return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())); }

// -----------------------------------------------------------------------------
// Pure parts of the placement.

TEST(PerihelionJulianDay, TurnsTheDecimalYearIntoARoughCalendarDate) {
  struct Case {
    const char* name;
    double perihelionYear;
    Date date;  // worked out by hand from Trunc, Frac and Round
  };
  const Case cases[] = {
      {"Halley: d = 40.18", 1986.11, {1986, 1, 10}},
      {"Pluto: d = 150.67", 1981.4125, {1981, 5, 1}},
      {"Sedna: month and day 0", -9932.0, {-9932, 0, 0}},
      {"Ceres: d = 363.57", 1999.9954, {1999, 12, 4}},
      {"Encke: d = 339.68", 1980.93, {1980, 11, 10}},
      {"Icarus: d = 126.09", 2002.345205, {2002, 4, 6}},
      {"negative fraction: d = -182.625", -0.5, {0, -6, -3}},
  };
  for (const Case& c : cases) EXPECT_EQ(PerihelionJulianDay(c.perihelionYear), DayOf(c.date)) << c.name;
}

TEST(PerihelionJulianDay, ClampsYearsBeyondTheIntegerRange) {
  EXPECT_EQ(PerihelionJulianDay(1e300), orbital::JulianDay(std::numeric_limits<int>::max(), 0, 0));
  EXPECT_TRUE(std::isfinite(PerihelionJulianDay(-1e300)));
}

TEST(MeanAnomaly, IsDaysTimes360Over365Point25OverThePeriod) {
  struct Case {
    const char* name;
    double days;         // jd − jd of the perihelion
    double periodYears;
    double degrees;
  };
  const Case cases[] = {
      {"one Julian year of a one-year orbit", 365.25, 1.0, 360.0},
      {"a century of Halley", 36525.0, 76.0, 36000.0 / 76.0},
      {"before the passage", -365.25, 2.0, -180.0},
      {"on the passage", 0.0, 5.0, 0.0},
  };
  const double jdPerihelion = 2446440.5;
  for (const Case& c : cases) {
    const std::optional<double> m = MeanAnomaly(jdPerihelion + c.days, jdPerihelion, c.periodYears);
    ASSERT_TRUE(m.has_value()) << c.name;
    EXPECT_DOUBLE_EQ(*m, c.degrees) << c.name;
  }
}

TEST(MeanAnomaly, HasNoneWithoutAFiniteMeanMotion) {
  const double jd = 2460676.5;
  EXPECT_FALSE(MeanAnomaly(jd + 1, jd, 0.0).has_value()) << "period 0";
  EXPECT_FALSE(MeanAnomaly(jd, jd, 0.0).has_value()) << "period 0 on the passage day";
  EXPECT_FALSE(MeanAnomaly(jd + 1e6, jd, 1e-320).has_value()) << "overflowing anomaly";
}

TEST(ReduceLongitude, TakesWholeTurnsOffAboveThreeSixty) {
  struct Case {
    const char* name;
    double degrees;
    double reduced;
  };
  const Case cases[] = {
      {"below a turn", 359.0, 359.0},
      {"exactly a turn stays", 360.0, 360.0},
      {"just above a turn", 360.5, 0.5},
      {"two turns end on 360", 720.0, 360.0},
      {"a million turns end on 360", 360.0e6, 360.0},
      {"far beyond", 1.0e20, std::fmod(1.0e20, 360.0)},
      {"zero", 0.0, 0.0},
      {"negative is not raised", -10.0, -10.0},
      {"far negative is not raised", -1.0e6, -1.0e6},
  };
  for (const Case& c : cases) EXPECT_EQ(ReduceLongitude(c.degrees), c.reduced) << c.name;
}

TEST(ReduceLongitude, AgreesWithRepeatedSubtraction) {
  for (int k = 0; k < 20000; ++k) {
    const double degrees = 360.0 + k * 7.25 + k * 1e-7;
    double stepped = degrees;
    while (stepped > 360.0) stepped -= 360.0;
    ASSERT_EQ(ReduceLongitude(degrees), stepped) << degrees;
  }
}

TEST(SmallBodyLabel, IsTheTextAfterTheFirstBlank) {
  struct Case {
    const char* name;
    QString body;
    QString label;
  };
  const Case cases[] = {
      {"minor planet", "Kleinplanet Ceres", "Ceres"},
      {"comet with a number", "Komet Tempel 2", "Tempel 2"},
      {"asteroid with a designation", "Planetoid 2001 FR85", "2001 FR85"},
      {"no blank", "Apollo", "Apollo"},
      {"blank at the end", "Komet ", ""},
      {"at most 255 characters", QStringLiteral("K ") + QString(300, QLatin1Char('x')), QString(255, QLatin1Char('x'))},
  };
  for (const Case& c : cases) EXPECT_EQ(SmallBodyLabel(c.body), c.label) << c.name;
}

TEST(PlaceMarkers, ChoosesTheMethodByFirstLetterAndPlutoInTheName) {
  struct Case {
    const char* name;
    QString body;
    std::vector<MarkerKind> kinds;
    QStringList labels;
  };
  const Case cases[] = {
      {"planet", "Merkur", {MarkerKind::Planet}, {"Merkur"}},
      {"Pluto by its substring", "Kleinplanet Pluto", {MarkerKind::Pluto}, {"Pluto"}},
      {"minor planet", "Kleinplanet Ceres", {MarkerKind::SmallBody}, {"Ceres"}},
      {"comet", "Komet Tempel 2", {MarkerKind::SmallBody}, {"Tempel 2"}},
      {"asteroid", "Planetoid 2001 FR85", {MarkerKind::SmallBody}, {"2001 FR85"}},
      {"A begins a small body", "Apollo", {MarkerKind::SmallBody}, {"Apollo"}},
      {"Pluto alone", "Pluto", {MarkerKind::Pluto}, {"Pluto"}},
      {"other initial with Pluto: two markers", "Zwerg Pluto", {MarkerKind::Planet, MarkerKind::Pluto},
       {"Zwerg Pluto", "Pluto"}},
      {"small initial p is a planet", "planetoid Eros", {MarkerKind::Planet}, {"planetoid Eros"}},
      {"pluto in small letters is no Pluto", "Kleinplanet pluto", {MarkerKind::SmallBody}, {"pluto"}},
  };
  BodyOrbit orbit;
  orbit.perihelionLongitude = 30, orbit.semiMajorAxis = 2, orbit.eccentricity = 0.1;
  orbit.perihelionYear = 2000.5, orbit.periodYears = 2.8, orbit.semiLatusRectum = 2 * (1 - 0.01);
  for (const Case& c : cases) {
    const BodyMarkers placed = PlaceMarkers(c.body, orbit, FrameAt(60), DayOf(kNewYear2025), EndsOf(orbit, FrameAt(60)));
    ASSERT_EQ(placed.count, int(c.kinds.size())) << c.name;
    for (int m = 0; m < placed.count; ++m) {
      EXPECT_EQ(placed.markers[size_t(m)].kind, c.kinds[size_t(m)]) << c.name;
      EXPECT_EQ(placed.markers[size_t(m)].label, c.labels[m]) << c.name;
    }
  }
}

TEST(PlaceMarkers, BoxesAndLabelsStandAroundTheCentre) {
  struct Case {
    const char* name;
    const char* body;
    int left, top, right, bottom;  // box relative to the centre, right and bottom excluded
  };
  const Case cases[] = {
      {"planet: 7 × 7 centred", "Erde", -3, -3, 4, 4},
      {"Pluto: 8 × 8 from -4 to +3", "Kleinplanet Pluto", -4, -4, 4, 4},
      {"small body: 8 × 8 from -4 to +3", "Komet Halley", -4, -4, 4, 4},
  };
  for (const Case& c : cases) {
    const QStringList entry = EntryOf(c.body);
    const BodyMarkers placed = PlaceMarkers(entry[0], OrbitOf(entry), FrameAt(60), DayOf(kNewYear2025), EndsOf(OrbitOf(entry), FrameAt(60)));
    ASSERT_EQ(placed.count, 1) << c.name;
    const MarkerPlacement& m = placed.markers[0];
    const int x = m.centre.x(), y = m.centre.y();
    EXPECT_EQ(m.boxLeft, x + c.left) << c.name;
    EXPECT_EQ(m.boxTop, y + c.top) << c.name;
    EXPECT_EQ(m.boxRight, x + c.right) << c.name;
    EXPECT_EQ(m.boxBottom, y + c.bottom) << c.name;
    EXPECT_EQ(m.labelAt, QPoint(x - 6, y + 4)) << c.name;
  }
}

// -----------------------------------------------------------------------------
// Markers on the composed picture.

TEST(SmallBodyMarker, StandsOnPerihelionOnItsDayAndOnAphelionHalfAPeriodLater) {
  struct Case {
    const char* body;
    Date perihelionDay;  // the passage's date as the decimal year gives it
    double mapScale;     // so that both ends of the orbit are on the map
  };
  const Case cases[] = {
      {"Komet Encke", {1980, 11, 10}, 60},
      {"Komet Tempel 2", {1983, 5, 3}, 60},
      {"Planetoid Icarus", {2002, 4, 6}, 100},
      {"Planetoid Vesta", {1990, 4, 11}, 100},
      {"Kleinplanet Ceres", {1999, 12, 4}, 100},
  };
  for (const Case& c : cases) {
    const QStringList entry = EntryOf(c.body);
    const BodyOrbit orbit = OrbitOf(entry);
    const MapFrame frame = FrameAt(c.mapScale);
    const long double varpi = orbit.perihelionLongitude;
    const QPoint perihelion = ScreenPointAt(frame, varpi, OrbitRadiusAt(orbit, c.mapScale, 0));
    const QPoint aphelion = ScreenPointAt(frame, varpi + 180, OrbitRadiusAt(orbit, c.mapScale, 180));
    const QImage orbitOnly = Compose(OneBody(OrbitOnly(entry), c.mapScale, c.perihelionDay)).image;
    ASSERT_TRUE(HasColor(orbitOnly, perihelion.x(), perihelion.y(), kBodyColor)) << c.body << ": perihelion pixel";
    ASSERT_TRUE(HasColor(orbitOnly, aphelion.x(), aphelion.y(), kBodyColor)) << c.body << ": aphelion pixel";

    const int halfPeriodDays = int(std::nearbyint(orbit.periodYears * 365.25 / 2));
    const struct {
      const char* when;
      Date date;
      QPoint end;
    } days[] = {{"perihelion day", c.perihelionDay, perihelion},
                {"half a period later", DaysAfter(c.perihelionDay, halfPeriodDays), aphelion}};
    for (const auto& day : days) {
      const std::optional<MarkerPlacement> m = PlaceSmallBody(entry[0], orbit, frame, DayOf(day.date), EndsOf(orbit, frame));
      ASSERT_TRUE(m.has_value()) << c.body;
      EXPECT_LE(Chebyshev(m->centre, day.end), 1) << c.body << " on the " << day.when;
      const QImage picture = Compose(OneBody(entry, c.mapScale, day.date)).image;
      const int x = m->centre.x(), y = m->centre.y();
      EXPECT_TRUE(Filled(picture, x - 3, y - 3, x + 2, y + 2, kBodyColor)) << c.body << " disc on the " << day.when;
    }
  }
}

// On its passage day Pluto's 8 × 8 disc covers X − 4 to X + 3 around the orbit's first
// point: its middle lies half a pixel up and left of that point.
TEST(PlutoMarker, IsCentredHalfAPixelUpLeftOfPerihelionOnItsDay) {
  const QStringList entry = EntryOf("Kleinplanet Pluto");
  const BodyOrbit orbit = OrbitOf(entry);
  const double mapScale = 10;  // perihelion 297 pixels from the Sun
  const MapFrame frame = FrameAt(mapScale);
  const Date passage{1981, 5, 1};
  const QPoint first = ScreenPointAt(frame, orbit.perihelionLongitude, OrbitRadiusAt(orbit, mapScale, 0));
  const std::optional<MarkerPlacement> m = PlacePluto(orbit, frame, DayOf(passage));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->centre, first);

  const QImage picture = Compose(OneBody(entry, mapScale, passage)).image;
  const int x = first.x(), y = first.y();
  struct Pixel {
    const char* name;
    int dx, dy;
    bool disc;
  };
  // The orbit runs through the point diagonally (perihelion towards 223°), clear of these.
  const Pixel pixels[] = {
      {"left edge", -4, 0, true},  {"right edge", 3, 0, true},  {"top edge", 0, -4, true},
      {"bottom edge", 0, 3, true}, {"left of it", -5, 0, false}, {"right of it", 4, 0, false},
      {"above it", 0, -5, false},  {"below it", 0, 4, false},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(HasColor(picture, x + p.dx, y + p.dy, kBodyColor), p.disc) << p.name;
}

TEST(PlanetMarker, LiesOnTheDrawnOrbit) {
  struct Case {
    const char* body;
    double mapScale;  // orbit about 150 pixels across the Sun
  };
  const Case cases[] = {
      {"Merkur", 200}, {"Venus", 200}, {"Erde", 150}, {"Mars", 100},
      {"Jupiter", 30}, {"Saturn", 15},  {"Uranus", 8},  {"Neptun", 5},
  };
  const Date dates[] = {kNewYear2025, {2002, 2, 18}, {1900, 7, 15}};
  for (const Case& c : cases) {
    const QStringList entry = EntryOf(c.body);
    for (const Date& date : dates) {
      const QImage orbitOnly = Compose(OneBody(OrbitOnly(entry), c.mapScale, date)).image;
      const MarkerPlacement m = PlacePlanet(entry[0], OrbitOf(entry), FrameAt(c.mapScale), DayOf(date));
      const int x = m.centre.x(), y = m.centre.y();
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || HasColor(orbitOnly, x + dx, y + dy, kBodyColor);
      EXPECT_TRUE(near) << c.body << " in " << date.year << ": no orbit pixel within one pixel of the marker";
      const QImage picture = Compose(OneBody(entry, c.mapScale, date)).image;
      EXPECT_TRUE(Filled(picture, x - 2, y - 2, x + 2, y + 2, kBodyColor)) << c.body << " disc in " << date.year;
    }
  }
}

TEST(Marker, ABodyWithoutPeriodGetsItsOrbitButNoMarkerAndNoLabel) {
  EnsureHeadlessApplication();
  const QStringList entry = {"Komet Ohne", "40", "2", "0.5", "1990.5", "0"};
  const BodyMarkers placed = PlaceMarkers(entry[0], OrbitOf(entry), FrameAt(60), DayOf(kNewYear2025), EndsOf(OrbitOf(entry), FrameAt(60)));
  EXPECT_EQ(placed.count, 0);

  const QImage picture = Compose(OneBody(entry, 60, kNewYear2025)).image;
  int orbitPixels = 0, bright = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      if (p == ToRgb(kBodyColor)) ++orbitPixels;
      // Anything white or grey outside the scale bar's corner and the Sun would be text.
      const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 0;
      const bool scaleBar = x < 140 && y < 24;
      const bool sun = std::abs(x - kCx) <= 4 && std::abs(y - kCy) <= 4;
      if (grey && !scaleBar && !sun) ++bright;
      // No 6 × 6 block of the body's colour: no disc.
      if (x >= 5 && y >= 5) {
        ASSERT_FALSE(Filled(picture, x - 5, y - 5, x, y, kBodyColor)) << x << ", " << y;
      }
    }
  EXPECT_GT(orbitPixels, 500);
  EXPECT_EQ(bright, 0);
}

// Where the label stands: white text starts right of and below (X − 6, Y + 4), and
// nothing white lies left of it or above it.
TEST(MarkerLabel, IsDrawnRightOfAndBelowItsCorner) {
  EnsureHeadlessApplication();
  struct Case {
    const char* body;
    double mapScale;
    const char* label;
  };
  const Case cases[] = {
      {"Merkur", 200, "Merkur"},
      {"Kleinplanet Pluto", 8, "Pluto"},
      {"Kleinplanet Ceres", 60, "Ceres"},
      {"Komet Tempel 2", 60, "Tempel 2"},
      {"Planetoid 2001 FR85", 150, "2001 FR85"},
  };
  const auto grey = [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 0; };
  for (const Case& c : cases) {
    const QStringList entry = EntryOf(c.body);
    const BodyMarkers placed = PlaceMarkers(entry[0], OrbitOf(entry), FrameAt(c.mapScale), DayOf(kNewYear2025),
                                            EndsOf(OrbitOf(entry), FrameAt(c.mapScale)));
    ASSERT_EQ(placed.count, 1) << c.body;
    const MarkerPlacement& m = placed.markers[0];
    EXPECT_EQ(m.label, QString::fromUtf8(c.label));
    const QImage picture = Compose(OneBody(entry, c.mapScale, kNewYear2025)).image;
    const int x0 = m.labelAt.x(), y0 = m.labelAt.y();
    ASSERT_TRUE(picture.rect().contains(QRect(x0 - 16, y0 - 8, 100, 24))) << c.body << ": label off the map";

    int inside = 0, left = 0, above = 0;
    for (int y = y0 - 8; y < y0 + 16; ++y)
      for (int x = x0 - 16; x < x0 + 84; ++x) {
        if (!grey(picture.pixel(x, y))) continue;
        if (x >= x0 - 1 && y >= y0 - 1) ++inside;
        else if (x < x0 - 1) ++left;
        else ++above;
      }
    EXPECT_GT(inside, 10) << c.body << ": no text";
    EXPECT_EQ(left, 0) << c.body;
    EXPECT_EQ(above, 0) << c.body;
  }
}

// -----------------------------------------------------------------------------
// The whole map of 1 January 2025 at scale 60, all bodies ticked: the marker centres
// as measured once from this implementation. Checked by hand: "Erde" at longitude
// 100.6° and 0.983 AU stands at (413, 281), up and a little left of the Sun; "Mars"
// near 109° and 1.61 AU at (393, 247); "Kleinplanet Pluto", 43.7 years past its
// passage, at 223° + 62.5° and 33.2 AU, far below the map at (958, 2258).
TEST(WholeMap, MarkerCentresOfNewYear2025) {
  struct Centre {
    const char* body;
    int x, y;  // pixels
  };
  const Centre expected[] = {
      // body                          X (px)  Y (px)
      {"Merkur",                        401,   349},
      {"Venus",                         451,   305},
      {"Erde",                          413,   281},
      {"Mars",                          393,   247},
      {"Jupiter",                       486,    40},
      {"Saturn",                        991,   448},
      {"Uranus",                       1083,  -628},
      {"Neptun",                       2213,   380},
      {"Kleinplanet Ceres",             535,   232},
      {"Kleinplanet Eris",             5933,  2008},
      {"Kleinplanet Pluto",             958,  2258},
      {"Kleinplanet Sedna",            2163,  4695},
      {"Komet Biela",                   366,   321},
      {"Komet Brorsen-Metcalf",          90,  2356},
      {"Komet Brorsen2",                612,   600},
      {"Komet Encke",                   646,   436},
      {"Komet Giacobini-Zinner",        416,   239},
      {"Komet Halley",                 2491,   704},
      {"Komet Herschel-Rigollet",     -2666,  1768},
      {"Komet Kohoutek",                424,   244},
      {"Komet Schwassmann-Wachmann",    213,     2},
      {"Komet Tempel 2",                280,   396},
      {"Komet Tschurjumow",              89,   401},
      {"Planetoid Apollo",              334,   294},
      {"Planetoid Aten",                411,   292},
      {"Planetoid Eros",                503,   400},
      {"Planetoid Davida",              566,   253},
      {"Planetoid Hathor",              443,   356},
      {"Planetoid Icarus",              321,   377},
      {"Planetoid Pallas",              364,   147},
      {"Planetoid Vesta",               575,   365},
      {"Planetoid 2001 FR85",           481,   357},
  };
  MapInputs in;
  in.width = kWidth;
  in.height = kHeight;
  in.yearText = QStringLiteral("2025");
  in.monthText = QStringLiteral("1");
  in.dayText = QStringLiteral("1");
  in.belts = true;
  in.catalogue = BodyCatalogue();
  for (const QString& name : CatalogueWalk(in.catalogue)) in.items.push_back({name, true});
  const MapPicture picture = Compose(in);
  ASSERT_TRUE(picture.ok());

  const double jd = DayOf(kNewYear2025);
  std::vector<std::pair<QString, QPoint>> wanted, centres;
  for (const Centre& c : expected) wanted.emplace_back(QString::fromUtf8(c.body), QPoint(c.x, c.y));
  QString measured;  // the table as it came out, to paste when a change is intended
  for (const ChecklistItem& item : in.items) {
    const BodyOrbit orbit = *ReadBodyOrbit(in.catalogue, IndexOf(in.catalogue, item.name));
    const BodyMarkers placed = PlaceMarkers(item.name, orbit, FrameAt(60), jd, EndsOf(orbit, FrameAt(60)));
    ASSERT_EQ(placed.count, 1) << item.name.toStdString();
    centres.emplace_back(item.name, placed.markers[0].centre);
    measured += QStringLiteral("      {\"%1\", %2, %3},\n").arg(item.name).arg(centres.back().second.x())
                    .arg(centres.back().second.y());
  }
  // Any body, position or order that differs fails the whole table.
  ASSERT_TRUE(centres == wanted) << measured.toStdString();
  // The picture tells where it drew each marker, in drawing order.
  ASSERT_EQ(picture.markers.size(), centres.size());
  for (size_t k = 0; k < centres.size(); ++k) {
    EXPECT_EQ(picture.markers[k].item, qsizetype(k));
    EXPECT_EQ(picture.markers[k].placement.centre, centres[k].second) << centres[k].first.toStdString();
  }
  for (size_t k = 0; k < centres.size(); ++k) {
    // The picture shows the same placement: the disc of each body in the window's area.
    const QPoint centre = centres[k].second;
    if (centre.x() < 4 || centre.y() < 4 || centre.x() >= kWidth - 4 || centre.y() >= kHeight - 4) continue;
    EXPECT_FALSE(HasColor(picture.image, centre.x(), centre.y(), 0x000000)) << centres[k].first.toStdString();
  }
  // The last body drawn, "Planetoid 2001 FR85" (entry 31, green), shows its disc there.
  const QPoint last = centres.back().second;
  EXPECT_TRUE(Filled(picture.image, last.x() - 3, last.y() - 3, last.x() + 2, last.y() + 2, OrbitColors[31 % 14]));
}

}  // namespace
}  // namespace velmoran
