// SPDX-License-Identifier: GPL-3.0-or-later
// The map with its centre panned away from the paint box's centre: everything but the
// scale bar moves by the offset, pixel for pixel, and the background still covers the box.
#include <gtest/gtest.h>

#include <QRect>
#include <climits>
#include <cstdlib>

#include "map/catalogue.h"
#include "map_test_support.h"
#include "map/orbit_cache.h"
#include "map/picture.h"

namespace velmoran {
namespace {

using map_test::Compose;

constexpr QRgb kBlackPixel = ToRgb(0x000000);
constexpr QRgb kYellowPixel = ToRgb(0x00FFFF);
const QRect kScaleCorner(0, 0, 140, 24);  // the scale bar and its text, pixels

// 1 January 2025, scale 60, the named bodies ticked.
MapInputs MapWith(int width, int height, const QStringList& ticked, bool belts) {
  MapInputs in;
  in.width = width;
  in.height = height;
  in.yearText = QStringLiteral("2025");
  in.monthText = QStringLiteral("1");
  in.dayText = QStringLiteral("1");
  in.belts = belts;
  in.catalogue = BodyCatalogue();
  for (const QString& name : CatalogueWalk(in.catalogue)) in.items.push_back({name, ticked.contains(name)});
  return in;
}

// Bodies whose orbits, markers and labels stay more than 60 pixels inside an 848 × 679
// box at scale 60 (the farthest, Encke's aphelion, 246 pixels from the Sun), with the
// asteroid belt's rings (204 pixels at most): moved by up to (±60, ±40) nothing leaves
// the box or reaches the scale bar.
const QStringList kInnerBodies = {"Merkur", "Venus", "Erde", "Mars", "Kleinplanet Ceres",
                                  "Komet Encke", "Planetoid Aten", "Planetoid Icarus"};

// The dotted belt rings keep the canvas's pixels of even x (or even y), so they move
// with the map only by even offsets: the odd ones are compared without belts.
TEST(PannedMap, EverythingButTheScaleBarMovesByTheOffset) {
  struct Case {
    QPoint offset;  // pixels
    bool belts;
  };
  const Case cases[] = {{{60, 40}, true},  {{-60, -40}, true}, {{2, -8}, true},   {{1, 0}, false},
                        {{0, -1}, false},  {{-37, 23}, false}, {{59, -39}, false}};
  for (const auto& [d, belts] : cases) {
    const MapInputs base = MapWith(848, 679, kInnerBodies, belts);
    const MapPicture unmoved = Compose(base);
    ASSERT_TRUE(unmoved.ok());
    MapInputs in = base;
    in.panOffset = d;
    const MapPicture moved = Compose(in);
    ASSERT_TRUE(moved.ok());
    ASSERT_EQ(moved.image.size(), unmoved.image.size());
    int differing = 0, drawn = 0;
    for (int y = 0; y < moved.image.height(); ++y)
      for (int x = 0; x < moved.image.width(); ++x) {
        const QPoint p(x, y), from = p - d;
        QRgb want;
        if (kScaleCorner.contains(p)) want = unmoved.image.pixel(p);  // the bar stays where it is
        else if (unmoved.image.rect().contains(from) && !kScaleCorner.contains(from)) want = unmoved.image.pixel(from);
        else want = kBlackPixel;
        differing += moved.image.pixel(p) != want;
        drawn += want != kBlackPixel;
      }
    EXPECT_EQ(differing, 0) << "offset " << d.x() << "," << d.y();
    EXPECT_GT(drawn, 1000) << "orbits, belts, markers and the Sun are there to compare";
    // The Sun, the origin of the map, at the moved centre.
    EXPECT_EQ(moved.image.pixel(424 + d.x(), 339 + d.y()), kYellowPixel);
    // The markers it reports moved with it, in the same order.
    ASSERT_EQ(moved.markers.size(), unmoved.markers.size());
    ASSERT_EQ(moved.markers.size(), size_t(kInnerBodies.size()));
    for (size_t m = 0; m < moved.markers.size(); ++m) {
      EXPECT_EQ(moved.markers[m].item, unmoved.markers[m].item);
      EXPECT_EQ(moved.markers[m].placement.centre, unmoved.markers[m].placement.centre + d);
      EXPECT_EQ(moved.markers[m].placement.labelAt, unmoved.markers[m].placement.labelAt + d);
    }
  }
}

// A map panned by (dx, dy) ≥ 0 is the top-left part of a map that is 2·dx and 2·dy
// pixels larger, whose box centre falls on the panned centre: here orbits and belts
// cross the picture's edges, so their clipping is compared as well.
TEST(PannedMap, IsTheCornerOfALargerMapCentredThere) {
  QStringList all;
  for (const QString& name : CatalogueWalk(BodyCatalogue())) all << name;
  struct Case {
    const char* name;
    QPoint offset;    // pixels
    double mapScale;  // pixels per AU
  };
  const Case cases[] = {
      {"scale 60", {100, 50}, 60.0},
      {"scale 169.7", {7, 131}, 169.70562748477141},
      {"scale 500, odd offsets", {251, 3}, 500.0},
  };
  for (const Case& c : cases) {
    MapInputs in = MapWith(848, 679, all, true);
    in.mapScale = c.mapScale;
    in.panOffset = c.offset;
    MapInputs larger = in;
    larger.width = 848 + 2 * c.offset.x();
    larger.height = 679 + 2 * c.offset.y();
    larger.panOffset = {};
    const MapPicture moved = Compose(in);
    const MapPicture reference = Compose(larger);
    ASSERT_TRUE(moved.ok() && reference.ok()) << c.name;
    EXPECT_EQ(moved.image, reference.image.copy(0, 0, 848, 679)) << c.name;
  }
}

TEST(PannedMap, OrbitCacheDrawsTheSameForEveryPictureOfAMovingCentre) {
  const MapInputs base = MapWith(848, 679, kInnerBodies, false);
  OrbitCache cache;
  // The same centre three times (drawn, recorded, replayed), then moving, then back.
  const QPoint offsets[] = {{5, 5}, {5, 5}, {5, 5}, {6, 5}, {7, 4}, {5, 5}, {5, 5}};
  for (const QPoint d : offsets) {
    MapInputs in = base;
    in.panOffset = d;
    EXPECT_EQ(ComposeMap(in, cache).image, Compose(in).image) << d.x() << "," << d.y();
  }
}

TEST(PannedMap, BackgroundCoversEveryPixelForAnyOffset) {
  struct Case {
    const char* name;
    int width, height;  // pixels
    QPoint offset;      // pixels
  };
  const Case cases[] = {
      {"left and up", 848, 679, {-300, -200}},
      {"right and down, odd size", 301, 201, {120, 90}},
      {"Sun beyond the right edge", 300, 200, {400, 0}},
      {"Sun far above", 301, 200, {0, -100000}},
      {"largest offsets", 302, 203, {INT_MAX, INT_MAX}},
      {"smallest offsets", 303, 202, {INT_MIN, INT_MIN}},
  };
  for (const Case& c : cases) {
    MapInputs in = MapWith(c.width, c.height, {}, false);
    in.panOffset = c.offset;
    const MapPicture picture = Compose(in);
    ASSERT_TRUE(picture.ok()) << c.name;
    ASSERT_EQ(picture.image.size(), QSize(c.width, c.height)) << c.name;
    const long long sunX = c.width / 2 + static_cast<long long>(c.offset.x());
    const long long sunY = c.height / 2 + static_cast<long long>(c.offset.y());
    int strays = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool sun = std::llabs(x - sunX) <= 4 && std::llabs(y - sunY) <= 4;
        if (!kScaleCorner.contains(x, y) && !sun && picture.image.pixel(x, y) != kBlackPixel) ++strays;
      }
    EXPECT_EQ(strays, 0) << c.name;
  }
}

}  // namespace
}  // namespace velmoran
