// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded bodies on the composed picture: orbits of every kind of conic against a
// dense sampling of the true curve, markers on their rounded screen points, points in
// their class's colours, the picture unchanged without loaded bodies, and the facts.
#include "loaded_drawing.h"

#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "map/body_facts.h"
#include "map/catalogue.h"
#include "map_test_support.h"
#include "map/picture.h"
#include "orbital/conic_motion.h"
#include "testing/headless_application.h"

namespace velmoran {
namespace {

using map_test::kCx;
using map_test::kCy;
using map_test::kHeight;
using map_test::kWidth;

constexpr double kDegree = 3.14159265358979323846 / 180;
// Drawn pixel to the pixels of the true curve and back, whole pixels in x and in y: the
// vertices' rounding (half a pixel), the line's own pixels (half a pixel across it) and
// the chord (a quarter pixel) add up to less than one and a half.
constexpr int kWithinPixels = 1;
const double kJd = orbital::JulianDay(2025, 1, 1);

std::shared_ptr<const elements::ElementSet> SetOf(const std::vector<elements::Body>& bodies) {
  auto set = std::make_shared<elements::ElementSet>();
  for (const elements::Body& body : bodies) set->Add(body);
  return set;
}

// The screen point as the map's rule has it, worked out here on its own.
QPoint ExpectedPoint(const MapFrame& frame, double xAu, double yAu) {
  return {frame.cx + int(std::nearbyint(static_cast<long double>(frame.mapScale) * xAu)),
          frame.cy - int(std::nearbyint(static_cast<long double>(frame.mapScale) * yAu))};
}

struct Sample {
  double x, y;  // picture pixels, continuous, y down
};

double OutsideBy(const Sample& s) {  // how far outside the picture, pixels; 0 inside
  const double dx = std::max({0.0, -s.x, s.x - (kWidth - 1)}), dy = std::max({0.0, -s.y, s.y - (kHeight - 1)});
  return std::hypot(dx, dy);
}

// The true projected curve by its true anomaly, every 0.02 px or closer where it can be
// seen: the points within 2 pixels of the picture, out to 10^7 px from the Sun.
std::vector<Sample> TrueCurve(const orbital::ConicElements& conic, const MapFrame& frame) {
  const double e = conic.eccentricity, q = conic.perihelionDistanceAu;
  const double farAu = 1e7 / frame.mapScale;
  const double farCos = (q * (1 + e) / farAu - 1) / e;  // cos ν where r reaches farAu
  const double limit = farCos > -1 ? std::acos(farCos) / kDegree : 180.0;  // degrees
  const auto at = [&](double nu) {
    const orbital::EclipticPosition p = orbital::ConicPointAtTrueAnomaly(conic, nu);
    return Sample{frame.cx + frame.mapScale * p.xAu, frame.cy - frame.mapScale * p.yAu};
  };
  std::vector<Sample> samples;
  double nu = -limit, step = 1e-4;
  Sample last = at(nu);
  while (nu < limit && step > 1e-14) {
    const double next = std::min(nu + step, limit);
    const Sample s = at(next);
    const double apart = std::hypot(s.x - last.x, s.y - last.y);
    const double allowed = std::max(0.02, std::min(OutsideBy(s), OutsideBy(last)) / 4);
    if (!(apart <= allowed)) {
      step /= 2;
      continue;
    }
    if (OutsideBy(s) <= 2) samples.push_back(s);
    if (apart < allowed / 4) step *= 2;
    nu = next;
    last = s;
  }
  return samples;
}

// The pixel that holds a point of the picture, halves to even as the screen points round.
QPoint PixelOf(const Sample& s) { return {int(std::nearbyint(s.x)), int(std::nearbyint(s.y))}; }

// Per pixel of the picture: whether it is within one pixel (itself or one of its eight
// neighbours) of a pixel the curve passes through.
std::vector<std::uint8_t> NearCurve(const std::vector<Sample>& samples) {
  std::vector<std::uint8_t> near(std::size_t(kWidth) * kHeight, 0);
  for (const Sample& s : samples) {
    const QPoint p = PixelOf(s);
    for (int y = p.y() - kWithinPixels; y <= p.y() + kWithinPixels; ++y)
      for (int x = p.x() - kWithinPixels; x <= p.x() + kWithinPixels; ++x)
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) near[std::size_t(y) * kWidth + x] = 1;
  }
  return near;
}

// Drawn over by the Sun or the scale bar and its text, or one pixel from them.
bool Covered(double x, double y) {
  return (std::fabs(x - kCx) <= 5.5 && std::fabs(y - kCy) <= 5.5) || (x < 141 && y < 25);
}

TEST(LoadedOrbits, LieOnTheTrueCurveAndCoverItWithTheMarkerOnItsPoint) {
  struct Row {
    const char* name;
    orbital::ConicElements conic;  // q AU, e, i, Ω, ω degrees; T is set 20 days before the map's day
    double mapScale;               // pixels per AU
    QPoint pan;                    // pixels
  } const rows[] = {
      {"ellipse, e = 0.1", {0.9, 0.1, 5, 40, 70, 0}, 60, {}},
      {"ellipse, e = 0.9, past the view's top and bottom", {0.3, 0.9, 12, 200, 30, 0}, 60, {}},
      {"ellipse, e = 0.9999", {0.6, 0.9999, 25, 80, 300, 0}, 60, {}},
      {"ellipse, a = 6 AU, partly in view", {3, 0.5, 3, 0, 45, 0}, 120, {}},
      {"inclined ellipse, i = 75°", {1.2, 0.3, 75, 120, 200, 0}, 150, {}},
      {"retrograde ellipse, i = 160°", {2, 0.5, 160, 300, 30, 0}, 60, {}},
      {"parabola", {0.5, 1, 30, 10, 100, 0}, 60, {}},
      {"parabola at 500 px/AU, panned", {0.5, 1, 30, 10, 100, 0}, 500, {-200, 100}},
      {"hyperbola, e = 1.0001", {0.8, 1.0001, 40, 250, 10, 0}, 60, {}},
      {"hyperbola, e = 1.5", {1, 1.5, 20, 0, 0, 0}, 60, {}},
      {"retrograde hyperbola, e = 3", {0.4, 3, 140, 60, 120, 0}, 200, {}},
  };
  const Color body = OrbitColors[1];  // the second body of the set; the first, white, is not ticked
  for (const Row& r : rows) {
    orbital::ConicElements conic = r.conic;
    conic.perihelionJd = kJd - 20;
    auto loaded = std::make_shared<LoadedBodies>();
    // No names: no labels over the orbit.
    loaded->sets.push_back({"/a", "a", SetOf({{"", elements::BodyKind::Comet, conic}, {"", elements::BodyKind::Comet, conic}}),
                            false, {0, 1}});
    const MapPicture picture = map_test::Compose(map_test::MapWith(loaded, r.mapScale, r.pan));
    ASSERT_TRUE(picture.ok()) << r.name;
    const MapFrame frame{kCx + r.pan.x(), kCy + r.pan.y(), r.mapScale};

    // The marker: the 8 × 8 disc from X − 4 to X + 3 on the rounded screen point.
    ASSERT_EQ(picture.markers.size(), 1u) << r.name;
    const orbital::EclipticPosition at = orbital::ConicPosition(conic, kJd);
    const QPoint centre = ExpectedPoint(frame, at.xAu, at.yAu);
    const MarkerPlacement& m = picture.markers[0].placement;
    EXPECT_EQ(m.centre, centre) << r.name;
    EXPECT_EQ(QRect(QPoint(m.boxLeft, m.boxTop), QPoint(m.boxRight - 1, m.boxBottom - 1)),
              QRect(centre - QPoint(4, 4), centre + QPoint(3, 3)))
        << r.name;
    const QRect disc(centre - QPoint(4, 4), centre + QPoint(3, 3));
    if (picture.image.rect().contains(disc) && !Covered(centre.x(), centre.y())) {
      for (const QPoint p : {centre, centre + QPoint(-4, 0), centre + QPoint(3, 0), centre + QPoint(0, -4),
                             centre + QPoint(0, 3)})
        EXPECT_TRUE(map_test::HasColor(picture.image, p.x(), p.y(), body)) << r.name << " disc at " << p.x() << ", " << p.y();
    }

    const std::vector<Sample> samples = TrueCurve(conic, frame);
    ASSERT_GT(samples.size(), 1000u) << r.name << ": the curve passes through the view";
    const std::vector<std::uint8_t> near = NearCurve(samples);
    // Every orbit pixel lies within one pixel of the curve.
    int drawn = 0, astray = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (picture.image.pixel(x, y) != ToRgb(body) || disc.contains(x, y)) continue;
        ++drawn;
        astray += near[std::size_t(y) * kWidth + x] == 0;
      }
    EXPECT_GT(drawn, 100) << r.name;
    EXPECT_EQ(astray, 0) << r.name << ": orbit pixels farther from the curve";
    // Every point of the curve in view has a drawn pixel within one pixel of its own.
    int uncovered = 0;
    for (const Sample& s : samples) {
      if (OutsideBy(s) > 0 || Covered(s.x, s.y)) continue;
      const QPoint p = PixelOf(s);
      bool found = false;
      for (int y = p.y() - kWithinPixels; y <= p.y() + kWithinPixels; ++y)
        for (int x = p.x() - kWithinPixels; x <= p.x() + kWithinPixels; ++x)
          found = found || map_test::HasColor(picture.image, x, y, body);
      uncovered += !found;
    }
    EXPECT_EQ(uncovered, 0) << r.name << ": points of the curve without a drawn pixel near them";
  }
}

TEST(LoadedPoints, StandWhereThePositionsSayInTheirClassColours) {
  struct Row {
    const char* name;
    elements::BodyKind kind;
    double q, e;           // AU, none
    double directionDeg;   // ω with i = Ω = 0: the perihelion's longitude, where the body stands at T
    BodyClass expected;
  } const rows[] = {
      {"near-Earth", elements::BodyKind::MinorPlanet, 1.0, 0.5, 90, BodyClass::NearEarth},
      {"main belt", elements::BodyKind::MinorPlanet, 2.2, 0.1, 180, BodyClass::MainBelt},
      {"Hilda", elements::BodyKind::MinorPlanet, 3.2, 0.2, 270, BodyClass::Hilda},
      {"Jupiter Trojan", elements::BodyKind::MinorPlanet, 4.94, 0.05, 45, BodyClass::JupiterTrojan},
      {"centaur", elements::BodyKind::MinorPlanet, 6, 0.4, 135, BodyClass::Centaur},
      {"trans-Neptunian", elements::BodyKind::MinorPlanet, 35, 0.1, 0, BodyClass::TransNeptunian},
      {"comet, on an ellipse", elements::BodyKind::Comet, 2.5, 0.95, 225, BodyClass::Comet},
      {"Mars crosser below the belt", elements::BodyKind::MinorPlanet, 1.4, 0.2, 315, BodyClass::Other},
      {"hyperbolic minor planet", elements::BodyKind::MinorPlanet, 3, 1.2, 300, BodyClass::Other},
      {"Hilda's a, too eccentric", elements::BodyKind::MinorPlanet, 2.4, 0.4, 160, BodyClass::Other},
  };
  std::vector<elements::Body> bodies;
  for (const Row& r : rows) bodies.push_back({r.name, r.kind, {r.q, r.e, 0, 0, r.directionDeg, kJd}});
  auto loaded = std::make_shared<LoadedBodies>();
  loaded->sets.push_back({"/p", "p", SetOf(bodies), true, std::vector<std::uint8_t>(bodies.size(), 0)});
  const MapPicture picture = map_test::Compose(map_test::MapWith(loaded, 10.0));
  ASSERT_TRUE(picture.ok());
  EXPECT_TRUE(picture.markers.empty());
  const MapFrame frame{kCx, kCy, 10.0};
  for (const Row& r : rows) {
    EXPECT_EQ(ClassOf(r.kind, r.q, r.e), r.expected) << r.name;
    const QPoint p = ExpectedPoint(frame, r.q * std::cos(r.directionDeg * kDegree), r.q * std::sin(r.directionDeg * kDegree));
    EXPECT_TRUE(map_test::HasColor(picture.image, p.x(), p.y(), ClassColor(r.expected))) << r.name;
  }
}

TEST(ClassColor, TellsEveryClassApartOnBlackAndFromTheSun) {
  const Color kSunYellow = 0x0000FFFF;
  std::vector<Color> seen;
  for (int c = 0; c <= int(BodyClass::Other); ++c) {
    const Color color = ClassColor(BodyClass(c));
    EXPECT_NE(color, 0u) << c;
    EXPECT_NE(color, kSunYellow) << c;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), color), 0) << c;
    seen.push_back(color);
  }
}

TEST(ComposeMap, WithoutLoadedBodiesIsThePictureOfTheCatalogueAlone) {
  MapInputs in = map_test::MapWith(nullptr);
  in.belts = true;
  for (ChecklistItem& item : in.items) item.ticked = true;
  const MapPicture alone = map_test::Compose(in);
  ASSERT_TRUE(alone.ok());

  const auto quiet = std::make_shared<LoadedBodies>();  // a set neither ticked nor shown as points
  quiet->sets.push_back({"/q", "q", SetOf({{"(1) Ceres", elements::BodyKind::MinorPlanet, {2.55, 0.08, 10.6, 80.3, 73.4, kJd}}}),
                         false, {0}});
  const auto noBodies = std::make_shared<LoadedBodies>();  // a set of points with no bodies
  noBodies->sets.push_back({"/n", "n", SetOf({}), true, {}});
  struct Row {
    const char* name;
    std::shared_ptr<const LoadedBodies> loaded;
  } const rows[] = {
      {"no loaded bodies at all", std::make_shared<LoadedBodies>()},
      {"a set with nothing to show", quiet},
      {"a set of points without bodies", noBodies},
  };
  for (const Row& r : rows) {
    in.loaded = r.loaded;
    const MapPicture picture = map_test::Compose(in);
    ASSERT_TRUE(picture.ok()) << r.name;
    EXPECT_EQ(picture.image, alone.image) << r.name;
    EXPECT_EQ(picture.markers.size(), alone.markers.size()) << r.name;
  }
}

QString Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QString::fromUtf8(line);
  return out.join(QLatin1Char('\n'));
}

TEST(LoadedFactsText, AddsTheElementsToThePlaceLines) {
  const double august9of2022 = orbital::JulianDay(2022, 8, 9);
  const BodyPosition earth{1, 0, std::nullopt};
  struct Row {
    const char* name;
    elements::Body body;
    orbital::EclipticPosition position;  // AU
    std::optional<BodyPosition> earth;
    const char* separator;
    QString text;
  } const rows[] = {
      {"an ellipse with its epoch; distances in space",
       {"(433) Eros", elements::BodyKind::MinorPlanet, {1.13339, 0.222738, 10.8286, 304.3, 178.9, 0}, 11.16,
        august9of2022},
       {3, 0, 4}, earth, ",",
       Lines({"(433) Eros", "Sonnenabstand: 5 AE", "Erdabstand: 4,472 AE", "Länge: 0,0°", "Bahnelemente vom 9.8.2022",
              "q: 1,133 AE", "e: 0,2227", "i: 10,83°"})},
      {"a parabola without epoch or Earth",
       {"C/2023 A1 (Test)", elements::BodyKind::Comet, {0.5, 1, 142.26, 0, 0, 0}}, {0, 2, 0}, std::nullopt, ".",
       Lines({"C/2023 A1 (Test)", "Sonnenabstand: 2 AE", "Länge: 90.0°", "q: 0.5 AE", "e: 1", "i: 142.3°",
              "Bahn: parabolisch"})},
      {"a hyperbola",
       {"1I/ʻOumuamua", elements::BodyKind::Comet, {0.255916, 1.20113, 122.74, 24.6, 241.8, 0}, 22.1, august9of2022 + 0.75},
       {-1, -1, 1}, earth, ",",
       Lines({"1I/ʻOumuamua", "Sonnenabstand: 1,732 AE", "Erdabstand: 2,449 AE", "Länge: 225,0°",
              "Bahnelemente vom 9.8.2022", "q: 0,2559 AE", "e: 1,201", "i: 122,7°", "Bahn: hyperbolisch"})},
  };
  for (const Row& r : rows)
    EXPECT_EQ(LoadedFactsText(r.body, r.position, r.earth, QString::fromUtf8(r.separator)), r.text) << r.name;
}

TEST(LoadedMarkers, TakeTheColourOfTheirPlaceAndAnswerWithTheirFacts) {
  EnsureHeadlessApplication();  // for the label's text
  std::vector<elements::Body> first, second;
  for (int i = 0; i < 10; ++i) first.push_back({"", elements::BodyKind::MinorPlanet, {2.5, 0.1, 5, 0, 36.0 * i, kJd}});
  for (int i = 0; i < 6; ++i) second.push_back({"1P/Halley", elements::BodyKind::Comet, {0.586, 0.967, 162.3, 58.4, 111.3, kJd - 30}});
  auto loaded = std::make_shared<LoadedBodies>();
  loaded->sets.push_back({"/1", "1", SetOf(first), false, std::vector<std::uint8_t>(10, 0)});
  loaded->sets.push_back({"/2", "2", SetOf(second), false, {0, 0, 0, 0, 0, 1}});  // place 10 + 5 = 15: colour 1
  ASSERT_EQ(loaded->BodyCount(), 16u);
  ASSERT_EQ(loaded->FirstPlaceOf(1), 10u);
  MapInputs in = map_test::MapWith(loaded);
  in.decimalSeparator = QStringLiteral(",");
  const MapPicture picture = map_test::Compose(in);
  ASSERT_TRUE(picture.ok());
  ASSERT_EQ(picture.markers.size(), 1u);
  const DrawnMarker& marker = picture.markers[0];
  EXPECT_EQ(marker.loadedPlace, std::optional<std::size_t>(15));
  EXPECT_EQ(marker.loadedSet, 1u);
  EXPECT_EQ(marker.loadedIndex, 5u);
  const QPoint c = marker.placement.centre;
  ASSERT_TRUE(QRect(20, 40, kWidth - 200, kHeight - 80).contains(c)) << "the test wants the marker in view";
  EXPECT_TRUE(map_test::Filled(picture.image, c.x() - 2, c.y() - 2, c.x() + 1, c.y() + 1, OrbitColors[1]));
  // The label, white, from (X − 6, Y + 4) on.
  bool label = false;
  for (int y = c.y() + 4; y < c.y() + 20; ++y)
    for (int x = c.x() - 6; x < c.x() + 60; ++x) label = label || map_test::HasColor(picture.image, x, y, 0x00FFFFFF);
  EXPECT_TRUE(label);
  EXPECT_EQ(marker.placement.label, QStringLiteral("1P/Halley"));

  ShownMap shown{picture.markers, in.items, in.catalogue, picture.jd, in.decimalSeparator, loaded};
  const std::optional<MarkerToolTip> tip = ToolTipAt(shown, c);
  ASSERT_TRUE(tip.has_value());
  const elements::Body halley = second[5];
  EXPECT_EQ(tip->text, LoadedFactsText(halley, orbital::ConicPosition(halley.conic, picture.jd),
                                       EarthPosition(in.catalogue, picture.jd), in.decimalSeparator));
  EXPECT_TRUE(tip->text.startsWith(QStringLiteral("1P/Halley\nSonnenabstand: ")));
  shown.loaded = nullptr;  // a snapshot that is gone tells nothing
  EXPECT_FALSE(ToolTipAt(shown, c).has_value());
}

}  // namespace
}  // namespace velmoran
