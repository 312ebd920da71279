// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>
#include <vector>

#include "map/catalogue.h"
#include "map_test_support.h"
#include "map/geometry.h"
#include "map/orbit_cache.h"

namespace velmoran {
namespace {

using map_test::Compose;

constexpr QRgb kBlackPixel = ToRgb(0x000000);
constexpr QRgb kWhitePixel = ToRgb(0xFFFFFF);
constexpr QRgb kYellowPixel = ToRgb(0x00FFFF);
constexpr QRgb kRedPixel = ToRgb(0x0000FF);

// An empty map of the given size: nothing ticked, no belts, scale 60, 1 January 2025.
MapInputs EmptyMap(int width, int height) {
  MapInputs in;
  in.width = width;
  in.height = height;
  in.yearText = QStringLiteral("2025");
  in.monthText = QStringLiteral("1");
  in.dayText = QStringLiteral("1");
  in.catalogue = BodyCatalogue();
  for (const QString& name : CatalogueWalk(in.catalogue)) in.items.push_back({name, false});
  return in;
}

// Made-up bodies named like small bodies with period 0: each draws its orbit alone.
struct FixtureBody {
  QString name;
  double perihelionLongitude;  // degrees
  double semiMajorAxis;        // AU
  double eccentricity;
};

// Entry 0 is a spare that is never ticked, so the fixture bodies start at entry 1.
MapInputs FixtureMap(const std::vector<FixtureBody>& bodies, double mapScale) {
  MapInputs in = EmptyMap(848, 679);
  in.mapScale = mapScale;
  in.catalogue = QStringList{"Leer", "0", "1", "0", "0", "0"};
  in.items = {{"Leer", false}};
  for (const FixtureBody& body : bodies) {
    in.catalogue << body.name << QString::number(body.perihelionLongitude, 'g', 17)
                 << QString::number(body.semiMajorAxis, 'g', 17) << QString::number(body.eccentricity, 'g', 17)
                 << "0" << "0";
    in.items.push_back({body.name, true});
  }
  return in;
}

QRgb PixelAt(const QImage& image, int x, int y) { return image.rect().contains(x, y) ? image.pixel(x, y) : 0; }

// -----------------------------------------------------------------------------

TEST(ComposeMap, BackgroundCoversEveryPixelForEvenAndOddSizes) {
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {
      {"the window's map", 848, 679}, {"odd width", 849, 679}, {"odd both", 301, 201},
      {"even both", 300, 200},        {"one pixel more", 302, 203},
  };
  for (const Case& c : cases) {
    const MapPicture picture = Compose(EmptyMap(c.width, c.height));
    ASSERT_TRUE(picture.ok()) << c.name;
    ASSERT_EQ(picture.image.size(), QSize(c.width, c.height)) << c.name;
    const int cx = c.width / 2, cy = c.height / 2;
    int strays = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool scaleCorner = x < 140 && y < 24;  // the bar and its text
        const bool sun = std::abs(x - cx) <= 4 && std::abs(y - cy) <= 4;
        if (!scaleCorner && !sun && picture.image.pixel(x, y) != kBlackPixel) ++strays;
      }
    EXPECT_EQ(strays, 0) << c.name;
  }
}

TEST(ComposeMap, SunIsAYellowDiscOfNineWithAWhiteRim) {
  struct Pixel {
    const char* name;
    int dx, dy;  // from the centre (W div 2, H div 2)
    QRgb color;
  };
  const Pixel pixels[] = {
      {"centre", 0, 0, kYellowPixel},       {"inside left", -3, 0, kYellowPixel}, {"inside right", 3, 0, kYellowPixel},
      {"inside top", 0, -3, kYellowPixel},  {"inside bottom", 0, 3, kYellowPixel}, {"rim left", -4, 0, kWhitePixel},
      {"rim right", 4, 0, kWhitePixel},     {"rim top", 0, -4, kWhitePixel},      {"rim bottom", 0, 4, kWhitePixel},
      {"outside left", -5, 0, kBlackPixel}, {"outside right", 5, 0, kBlackPixel}, {"outside top", 0, -5, kBlackPixel},
      {"outside bottom", 0, 5, kBlackPixel}, {"box corner", 4, 4, kBlackPixel},
  };
  for (const QSize size : {QSize(848, 679), QSize(301, 200)}) {
    MapInputs in = EmptyMap(size.width(), size.height());
    in.belts = true;  // the Sun lies on top of everything
    in.items[0].ticked = true;
    const QImage image = Compose(in).image;
    const int cx = size.width() / 2, cy = size.height() / 2;
    for (const Pixel& p : pixels) EXPECT_EQ(image.pixel(cx + p.dx, cy + p.dy), p.color) << p.name << " at " << size.width();
  }
}

TEST(ScaleBar, LengthAndTextFollowTheScale) {
  struct Case {
    const char* name;
    double mapScale;  // pixels per AU
    int length;       // L, pixels
    const char* text;  // with "," as the locale's decimal separator
  };
  const Case cases[] = {
      {"start-up scale: under 4 AU", 60, 50, "0,8333 AE"},
      {"five reductions by sqrt 2", 10.6066, 53, "5 AE"},
      {"n = 4, 50/scale just above 3.5", 14.2857142857, 57, "4 AE"},
      {"n = 4, 50/scale = 4", 12.5, 50, "4 AE"},
      {"n = 4, 50/scale just below 4.5", 11.1111111112, 44, "4 AE"},
      {"n = 3 just below the band", 14.2857142858, 50, "3,5 AE"},
      {"n = 5 just above the band", 11.111111111, 56, "5 AE"},
      {"12.5 rounds to 12", 4, 48, "12 AE"},
      {"2.5 rounds to 2, under 4", 20, 50, "2,5 AE"},
      {"n beyond 32 bits", 2e-8, 50, "2,5E9 AE"},
      {"n far beyond 32 bits", 1e-300, 50, "5E301 AE"},
      {"largest scale", std::numeric_limits<double>::max(), 50, "2,781E-307 AE"},
  };
  for (const Case& c : cases) {
    const ScaleBar bar = ComposeScaleBar(c.mapScale, QStringLiteral(","));
    EXPECT_EQ(bar.lengthPixels, c.length) << c.name;
    EXPECT_EQ(bar.text, QString::fromUtf8(c.text)) << c.name;

    MapInputs in = EmptyMap(300, 80);
    in.mapScale = c.mapScale;
    const QImage image = Compose(in).image;
    EXPECT_NE(image.pixel(9, 10), kWhitePixel) << c.name;
    for (int x = 10; x < 10 + c.length; ++x) ASSERT_EQ(image.pixel(x, 10), kWhitePixel) << c.name << " at " << x;
    EXPECT_NE(image.pixel(10 + c.length, 10), kWhitePixel) << c.name;
    EXPECT_NE(image.pixel(30, 9), kWhitePixel) << c.name;
    EXPECT_NE(image.pixel(30, 11), kWhitePixel) << c.name;
  }
}

// Below about 2.8e-307 pixels per AU, 50 / scale leaves the double range: the bar
// stands for infinitely many AU and runs off the map, clipped.
TEST(ScaleBar, StaysSoundWhenTheUnitCountIsInfinite) {
  MapInputs in = EmptyMap(300, 80);
  in.mapScale = std::numeric_limits<double>::denorm_min();
  const MapPicture picture = Compose(in);
  ASSERT_TRUE(picture.ok());
  for (int x = 10; x < 300; ++x) ASSERT_EQ(picture.image.pixel(x, 10), kWhitePixel) << x;
  EXPECT_EQ(ComposeScaleBar(in.mapScale, QStringLiteral(".")).lengthPixels, 1 << 30);
}

// Sixteen concentric circles, entry k of radius 60 + 15k pixels: each perihelion pixel
// (W/2 + R, H/2) shows the colour of its entry's position, k mod 14, ticked or not.
TEST(ComposeMap, ColourFollowsTheEntrysPositionInTheList) {
  std::vector<FixtureBody> circles;
  for (int k = 1; k <= 16; ++k) circles.push_back({QStringLiteral("Kreis %1").arg(k), 0, 1 + 0.25 * (k - 1), 0});
  struct Case {
    const char* name;
    std::vector<int> ticked;  // list positions, the spare at 0 never
  };
  const Case cases[] = {
      {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"entry 14 alone", {14}},
      {"every other", {1, 3, 5, 7, 9, 11, 13, 15}},
      {"entries 13 to 16", {13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    MapInputs in = FixtureMap(circles, 60);
    for (qsizetype i = 1; i < in.items.size(); ++i) in.items[i].ticked = false;
    for (const int i : c.ticked) in.items[i].ticked = true;
    const QImage image = Compose(in).image;
    for (int i = 1; i <= 16; ++i) {
      const bool ticked = std::find(c.ticked.begin(), c.ticked.end(), i) != c.ticked.end();
      const QRgb wanted = ticked ? ToRgb(OrbitColors[i % 14]) : kBlackPixel;
      EXPECT_EQ(image.pixel(424 + 60 + 15 * (i - 1), 339), wanted) << c.name << ", entry " << i;
    }
    // The colours start again at entry 14: white, as entry 0 would be.
    if (std::find(c.ticked.begin(), c.ticked.end(), 14) != c.ticked.end()) {
      EXPECT_EQ(image.pixel(424 + 60 + 15 * 13, 339), kWhitePixel) << c.name;
    }
  }
}

// The drawn curve follows the ellipse all round: for every quarter degree of true
// anomaly a pixel of the orbit lies within one pixel of the exact point, so there is no
// gap, at the perihelion where the polygon closes included. Every vertex of the
// polygon, worked out afresh, is a drawn pixel.
TEST(ComposeMap, OrbitIsAClosedCurveThroughItsVertices) {
  struct Case {
    const char* name;
    FixtureBody body;
    double mapScale;
  };
  const Case cases[] = {
      {"circle", {"Kreis", 0, 2, 0}, 60},
      {"circle turned", {"Kreis", 77.7, 2.5, 0}, 60},
      {"ellipse", {"Kbahn", 30, 2, 0.5}, 60},
      {"eccentric ellipse", {"Kbahn", 250.5, 1.5, 0.8}, 80},
  };
  for (const Case& c : cases) {
    const MapInputs in = FixtureMap({c.body}, c.mapScale);
    const QImage image = Compose(in).image;
    const QRgb blue = ToRgb(OrbitColors[1]);
    const double e = c.body.eccentricity, a = c.body.semiMajorAxis;
    const double p = a * (1 - e * e);
    for (int q = 0; q < 4 * 360; ++q) {
      const double theta = q / 4.0 * std::numbers::pi / 180, direction = theta + c.body.perihelionLongitude * std::numbers::pi / 180;
      const double r = c.mapScale * p / (1 + e * std::cos(theta));
      const int x = int(std::lround(424 + r * std::cos(direction))), y = int(std::lround(339 - r * std::sin(direction)));
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || PixelAt(image, x + dx, y + dy) == blue;
      ASSERT_TRUE(near) << c.name << ": gap at true anomaly " << q / 4.0;
    }
    const BodyOrbit orbit = *ReadBodyOrbit(in.catalogue, 6);
    const MapFrame frame{424, 339, c.mapScale};
    for (int j = 0; j <= 180; ++j) {
      const QPoint vertex = ScreenPointAt(frame, 2.0L * j + orbit.perihelionLongitude,
                                          OrbitRadiusAt(orbit, c.mapScale, 2.0L * j));
      ASSERT_EQ(PixelAt(image, vertex.x(), vertex.y()), blue) << c.name << ": vertex " << j;
    }
    EXPECT_EQ(ScreenPointAt(frame, 360.0L + orbit.perihelionLongitude, OrbitRadiusAt(orbit, c.mapScale, 360)),
              ScreenPointAt(frame, orbit.perihelionLongitude, OrbitRadiusAt(orbit, c.mapScale, 0)))
        << c.name << ": the last point falls on the first";
    if (e == 0) {
      // A circle of radius a · scale around the Sun.
      const double radius = a * c.mapScale;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) == blue) {
            ASSERT_LE(std::abs(std::hypot(x - 424, y - 339) - radius), 1.0) << c.name;
          }
    }
    EXPECT_EQ(Compose(in).image, image) << c.name << ": the same picture again";
  }
}

// The orbits alone, as MoveTo and LineTo draw them through the polygon's vertices
// worked out afresh, on the map's black background.
QImage OrbitLines(const MapInputs& in) {
  Canvas canvas(in.width, in.height);
  canvas.SetPenColor(0x000000);
  canvas.SetBrushColor(0x000000);
  canvas.Rectangle(-1, -1, in.width + 1, in.height + 1);
  const MapFrame frame{in.width / 2, in.height / 2, in.mapScale};
  for (qsizetype i = 0; i < in.items.size(); ++i) {
    if (!in.items[i].ticked) continue;
    const BodyOrbit orbit = *ReadBodyOrbit(in.catalogue, IndexOf(in.catalogue, in.items[i].name));
    canvas.SetPenColor(OrbitColors[i % 14]);
    for (int j = 0; j <= 180; ++j) {
      const QPoint vertex = ScreenPointAt(frame, 2.0L * j + orbit.perihelionLongitude,
                                          OrbitRadiusAt(orbit, in.mapScale, 2.0L * j));
      if (j == 0) canvas.MoveTo(vertex.x(), vertex.y());
      else canvas.LineTo(vertex.x(), vertex.y());
    }
  }
  return canvas.TakeImage();
}

// Orbits are kept from frame to frame as lists of pixels for one picture size; stepped,
// recorded, replayed, made anew for another size with the same centre, or too long to
// keep, they must be exactly the lines through the vertices. The scale bar's corner and
// the Sun aside, the whole picture is compared, three times per case with one cache
// throughout (stepped, recorded, replayed).
TEST(ComposeMap, OrbitsHaveThePixelsOfTheLinesThroughTheirVertices) {
  const std::vector<FixtureBody> mixed = {
      {"Kreis", 0, 2, 0},           // whole on the map
      {"Kbahn", 30, 5, 0.5},        // across its edges
      {"Kfern", 10, 100, 0.1},      // all beyond them
      {"Kklein", 77.7, 0.01, 0.3},  // a few pixels: mostly empty segments
  };
  // 12000 pixels long and about 140 across: two long chords of more pixels together
  // than an orbit keeps.
  const std::vector<FixtureBody> flat = {{"Kflach", 0, 100, 0.9999}};
  struct Case {
    const char* name;
    int width, height;  // pixels
    double mapScale;    // pixels per AU
    const std::vector<FixtureBody>& bodies;
    int atLeastOrbitPixels;  // the case needs at least this many orbit pixels
  };
  const Case cases[] = {
      {"the window's map", 848, 679, 60, mixed, 1000},
      {"one column more, the same centre", 849, 679, 60, mixed, 1000},
      {"the window's map again", 848, 679, 60, mixed, 1000},
      {"an orbit too long to keep", 24100, 150, 60, flat, 16385},
  };
  OrbitCache cache;
  for (const Case& c : cases) {
    MapInputs in = FixtureMap(c.bodies, c.mapScale);
    in.width = c.width;
    in.height = c.height;
    const QImage expected = OrbitLines(in);
    const int cx = c.width / 2, cy = c.height / 2;
    int orbitPixels = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) orbitPixels += expected.pixel(x, y) != kBlackPixel;
    ASSERT_GE(orbitPixels, c.atLeastOrbitPixels) << c.name;
    for (int frame = 0; frame < 3; ++frame) {
      const QImage image = ComposeMap(in, cache).image;
      ASSERT_EQ(image.size(), expected.size()) << c.name;
      for (int y = 0; y < c.height; ++y) {
        const QRgb* got = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const QRgb* wanted = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < c.width; ++x) {
          const bool scaleCorner = x < 140 && y < 24;
          const bool sun = std::abs(x - cx) <= 4 && std::abs(y - cy) <= 4;
          if (scaleCorner || sun) continue;
          ASSERT_EQ(got[x], wanted[x]) << c.name << ", frame " << frame << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Vertex j follows the radius and screen-point rules at true anomaly 2j; the ends are
// vertices 0 and 90.
TEST(OrbitPolygon, VerticesFollowTheRadiusAndScreenPointRules) {
  {
    for (int k = 0; k < 150; ++k) {
      BodyOrbit orbit;
      orbit.perihelionLongitude = 2.4 * k + 0.1;
      orbit.eccentricity = (k % 10) / 10.5;
      orbit.semiMajorAxis = 0.5 + 0.1 * k;
      orbit.semiLatusRectum = orbit.semiMajorAxis * (1 - orbit.eccentricity * orbit.eccentricity);
      const MapFrame frame{424 - k % 3, 339, k % 2 == 0 ? 60.0 : 17.3};
      const OrbitVertices polygon = OrbitPolygon(orbit, frame);
      for (int j = 0; j <= 180; ++j) {
        const QPoint fresh = ScreenPointAt(frame, 2.0L * j + orbit.perihelionLongitude,
                                           OrbitRadiusAt(orbit, frame.mapScale, 2.0L * j));
        ASSERT_EQ(polygon[size_t(j)], fresh) << "orbit " << k << ", vertex " << j;
      }
      const OrbitEnds ends = OrbitEndPixels(polygon);
      ASSERT_EQ(ends.perihelion, ScreenPointAt(frame, orbit.perihelionLongitude, OrbitRadiusAt(orbit, frame.mapScale, 0)))
          << "orbit " << k;
      ASSERT_EQ(ends.aphelion, ScreenPointAt(frame, orbit.perihelionLongitude + 180.0L,
                                             OrbitRadiusAt(orbit, frame.mapScale, 180)))
          << "orbit " << k;
    }
  }
}

// A picture's buffer is drawn on again only once no one else holds it: a picture kept
// by its caller never changes, and one let go gives the next picture its memory.
TEST(ComposeMap, DrawsOnAnEarlierBufferOnlyWhenNoOneHoldsIt) {
  OrbitCache cache;
  MapInputs in = EmptyMap(300, 200);
  in.items[3].ticked = true;  // Mars
  const QImage held = ComposeMap(in, cache).image;
  const QImage heldCopy = held.copy();
  in.dayText = QStringLiteral("200");
  const QImage second = ComposeMap(in, cache).image;
  EXPECT_NE(second.constBits(), held.constBits());
  const uchar* secondBits = second.constBits();
  const QImage secondCopy = second.copy();
  { const QImage dropped = ComposeMap(in, cache).image; }  // a third, let go at once
  in.dayText = QStringLiteral("1");
  const QImage fourth = ComposeMap(in, cache).image;
  EXPECT_EQ(held, heldCopy) << "a held picture keeps its pixels";
  EXPECT_EQ(second, secondCopy);
  EXPECT_NE(fourth.constBits(), secondBits);
  EXPECT_EQ(fourth, Compose(in).image) << "a reused buffer gives the same picture";
  in.width = 301;
  EXPECT_EQ(ComposeMap(in, cache).image, Compose(in).image) << "another size takes a new buffer";
  // Pictures let go at once, as a benchmark's are, draw on the newest buffer again and
  // again: it is the likeliest to be in the cache still.
  {
    const QImage both[] = {ComposeMap(in, cache).image, ComposeMap(in, cache).image};  // two buffers kept
  }
  const uchar* firstBits = ComposeMap(in, cache).image.constBits();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ComposeMap(in, cache).image.constBits(), firstBits) << k;
}

TEST(ComposeMap, BeltsAreDottedRedCirclesOfTheirRadii) {
  struct Case {
    const char* name;
    double mapScale;
    std::vector<int> radii;  // visible rings, pixels
  };
  const Case cases[] = {
      {"start-up scale: only the asteroid belt shows", 60, {120, 204}},
      {"scale 6: all four show", 6, {12, 20, 180, 300}},
  };
  for (const Case& c : cases) {
    MapInputs in = EmptyMap(848, 679);
    in.belts = true;
    in.mapScale = c.mapScale;
    const QImage image = Compose(in).image;
    for (const int r : c.radii) {
      EXPECT_EQ(image.pixel(424, 339 - r), kRedPixel) << c.name << ", top of " << r;
      EXPECT_EQ(image.pixel(424, 339 + r), kRedPixel) << c.name << ", bottom of " << r;
      EXPECT_EQ(image.pixel(424, 339 - r - 1), kBlackPixel) << c.name << ", above " << r;
      EXPECT_EQ(image.pixel(424, 339 - r + 1), kBlackPixel) << c.name << ", below the top of " << r;
      EXPECT_EQ(image.pixel(425, 339 - r), kBlackPixel) << c.name << ", dotted gap on " << r;
      EXPECT_EQ(image.pixel(426, 339 - r), kRedPixel) << c.name << ", next dot on " << r;
    }
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != kRedPixel) continue;
        const double distance = std::hypot(x - 424, y - 339);
        bool onRing = false;
        for (const int r : c.radii) onRing = onRing || std::abs(distance - r) <= 1.0;
        ASSERT_TRUE(onRing) << c.name << ": red pixel at " << x << ", " << y;
      }
  }
}

TEST(ComposeMap, FirstBadDateFieldInTheOrderYearMonthDayIsTheError) {
  struct Case {
    const char* name;
    const char *year, *month, *day;
    const char* error;
  };
  const Case cases[] = {
      {"all three bad: the year", "20x5", "Jan", "", "'20x5' ist kein gültiger Integerwert"},
      {"month and day bad: the month", "2025", "Jan", "x", "'Jan' ist kein gültiger Integerwert"},
      {"day bad", "2025", "1", " 1", "' 1' ist kein gültiger Integerwert"},
      {"empty year", "", "1", "1", "'' ist kein gültiger Integerwert"},
      {"year beyond 32 bits", "2147483648", "1", "1", "'2147483648' ist kein gültiger Integerwert"},
      {"decimal month", "2025", "1.5", "1", "'1.5' ist kein gültiger Integerwert"},
  };
  for (const Case& c : cases) {
    MapInputs in = EmptyMap(200, 100);
    in.yearText = QString::fromUtf8(c.year);
    in.monthText = QString::fromUtf8(c.month);
    in.dayText = QString::fromUtf8(c.day);
    const MapPicture picture = Compose(in);
    EXPECT_FALSE(picture.ok()) << c.name;
    EXPECT_EQ(picture.error, QString::fromUtf8(c.error)) << c.name;
    EXPECT_TRUE(picture.image.isNull()) << c.name;
  }
}

TEST(ComposeMap, DatesOutsideTheCalendarStillDraw) {
  struct Case {
    const char* name;
    const char *year, *month, *day;
  };
  const Case cases[] = {
      {"month 13, day 0", "2025", "13", "0"},
      {"signs", "+2025", "-1", "-40"},
      {"first year of the count", "-4712", "1", "1"},
  };
  for (const Case& c : cases) {
    MapInputs in = EmptyMap(200, 100);
    for (ChecklistItem& item : in.items) item.ticked = true;
    in.yearText = QString::fromUtf8(c.year);
    in.monthText = QString::fromUtf8(c.month);
    in.dayText = QString::fromUtf8(c.day);
    const MapPicture picture = Compose(in);
    EXPECT_TRUE(picture.ok()) << c.name;
    EXPECT_EQ(picture.image.size(), QSize(200, 100)) << c.name;
  }
}

// Every finite scale above 0 and every date that converts gives a whole picture.
TEST(ComposeMap, StaysSoundForExtremeScalesAndDates) {
  struct Case {
    const char* name;
    double mapScale;
    const char *year, *month, *day;
  };
  const double tiny = std::numeric_limits<double>::denorm_min(), huge = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"denormal scale", tiny, "2025", "1", "1"},
      {"scale 1e-300", 1e-300, "2025", "1", "1"},
      {"scale 2e-8", 2e-8, "2025", "1", "1"},
      {"scale 1e15", 1e15, "2025", "1", "1"},
      {"scale 1e300", 1e300, "2025", "1", "1"},
      {"largest scale", huge, "2025", "1", "1"},
      {"last year", 60, "2147483647", "12", "31"},
      {"first year", 60, "-2147483648", "1", "1"},
      {"extreme month and day", 60, "2025", "2147483647", "-2147483648"},
      {"far future at a huge scale", 1e300, "2147483647", "2147483647", "2147483647"},
  };
  for (const Case& c : cases) {
    MapInputs in = EmptyMap(160, 120);
    in.belts = true;
    for (ChecklistItem& item : in.items) item.ticked = true;
    in.mapScale = c.mapScale;
    in.yearText = QString::fromUtf8(c.year);
    in.monthText = QString::fromUtf8(c.month);
    in.dayText = QString::fromUtf8(c.day);
    const MapPicture picture = Compose(in);
    ASSERT_TRUE(picture.ok()) << c.name;
    EXPECT_EQ(picture.image.size(), QSize(160, 120)) << c.name;
    EXPECT_EQ(picture.image.pixel(80, 60), kYellowPixel) << c.name;
  }
}

TEST(ReadBodyOrbit, ConvertsTheFiveLinesAndDerivesTheSemiLatusRectum) {
  const QStringList& lines = BodyCatalogue();
  const std::optional<BodyOrbit> halley = ReadBodyOrbit(lines, IndexOf(lines, u"Komet Halley"));
  ASSERT_TRUE(halley.has_value());
  EXPECT_EQ(halley->perihelionLongitude, 169.9);
  EXPECT_EQ(halley->semiMajorAxis, 17.788);
  EXPECT_EQ(halley->eccentricity, 0.967);
  EXPECT_EQ(halley->perihelionYear, 1986.11);
  EXPECT_EQ(halley->periodYears, 76.0);
  EXPECT_NEAR(halley->semiLatusRectum, 17.788 * (1 - 0.967 * 0.967), 1e-12);  // AU

  EXPECT_FALSE(ReadBodyOrbit(lines, -1).has_value()) << "name not found";
  EXPECT_FALSE(ReadBodyOrbit(lines, 187).has_value()) << "fewer than five lines after it";
  EXPECT_TRUE(ReadBodyOrbit(lines, 186).has_value()) << "the last entry";
}

TEST(ComposeMap, NamesMissingFromTheCatalogueDrawNothing) {
  MapInputs in = EmptyMap(300, 200);
  const QImage empty = Compose(in).image;
  in.items = {{"Vulkan", true}, {"", true}};
  EXPECT_EQ(Compose(in).image, empty);
}

}  // namespace
}  // namespace velmoran
