// SPDX-License-Identifier: GPL-3.0-or-later
// A picture brought up to date in its kept buffer, and a screen that copies only the
// region the picture says changed, equal pixel for pixel to the picture composed afresh
// after every step of random sequences of steps, ticks, zooms, pans, resizes and edits.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "map/loaded_bodies.h"
#include "map_test_support.h"
#include "map/picture.h"
#include "map/point_plotter.h"
#include "orbital/conic_motion.h"
#include "testing/headless_application.h"

namespace velmoran {
namespace {

// A screen as a window keeps one: the last picture shown, and its pixels updated only
// where the next picture says it differs from that one.
struct Screen {
  QImage pixels;
  qint64 shownKey = 0;  // the cache key of the picture shown, when handed over

  void Show(const MapPicture& picture) {
    if (picture.changedFrom != 0 && picture.changedFrom == shownKey && pixels.size() == picture.image.size()) {
      QPainter painter(&pixels);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& part : picture.changed) painter.drawImage(part.topLeft(), picture.image, part);
    } else {
      pixels = picture.image.copy();
    }
    shownKey = picture.image.cacheKey();
  }
};

std::shared_ptr<const elements::ElementSet> SetOf(const std::vector<elements::Body>& bodies) {
  auto set = std::make_shared<elements::ElementSet>();
  for (const elements::Body& body : bodies) set->Add(body);
  return set;
}

// Two comets and a minor planet near the inner planets, each snapshot with its own ticks;
// and a few hundred bodies shown as points.
std::vector<std::shared_ptr<const LoadedBodies>> LoadedSnapshots() {
  const double jd = orbital::JulianDay(2025, 1, 1);
  const auto bodies = SetOf({{"C/2023 A3 (Tsuchinshan-ATLAS)", elements::BodyKind::Comet, {0.39, 1.0001, 139, 21, 308, jd + 30}},
                             {"1P/Halley", elements::BodyKind::Comet, {0.575, 0.967, 162, 59, 112, jd - 14000}},
                             {"(433) Eros", elements::BodyKind::MinorPlanet, {1.13, 0.223, 10.8, 304, 179, jd + 100}}});
  std::vector<std::shared_ptr<const LoadedBodies>> snapshots{nullptr};
  for (const std::vector<std::uint8_t>& ticks : {std::vector<std::uint8_t>{1, 0, 1}, {0, 1, 1}, {0, 0, 0}}) {
    auto loaded = std::make_shared<LoadedBodies>();
    loaded->sets.push_back({"/elemente.txt", "elemente.txt", bodies, false, ticks});
    snapshots.push_back(loaded);
  }
  std::vector<elements::Body> many;
  for (int k = 0; k < 300; ++k)
    many.push_back({"", elements::BodyKind::MinorPlanet, {1.5 + k * 0.01, 0.1, double(k % 30), k * 1.2, k * 7.0, jd - k * 3.0}});
  auto points = std::make_shared<LoadedBodies>();
  points->sets.push_back({"/punkte.txt", "punkte.txt", SetOf(many), true, std::vector<std::uint8_t>(many.size(), 0)});
  points->sets.back().points = PreparePoints(*points->sets.back().bodies);
  snapshots.push_back(points);
  return snapshots;
}

TEST(PictureUpdate, RandomSequencesMatchPicturesComposedAfresh) {
  EnsureHeadlessApplication();
  const std::vector<std::shared_ptr<const LoadedBodies>> snapshots = LoadedSnapshots();
  const std::array<QSize, 4> sizes = {QSize(848, 679), QSize(401, 301), QSize(400, 300), QSize(123, 77)};
  const std::array<double, 6> scales = {60.0, 84.852813742385706, 42.426406871192853, 120.0, 7.5, 500.0};
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    const auto below = [&](int n) { return int(random() % std::uint32_t(n)); };
    MapInputs in = map_test::MapWith(nullptr);
    in.belts = true;
    for (qsizetype i = 0; i < in.items.size(); ++i) in.items[i].ticked = i < 12 || i % 3 == 0;
    int day = 1, month = 1, year = 2025;
    OrbitCache cache;
    PointPlotter plotter(2);
    Screen screen;
    std::vector<QImage> heldElsewhere;  // pictures someone else still holds: their buffers are not drawn on
    int inPlace = 0;
    for (int step = 0; step < 250; ++step) {
      std::string what;
      switch (below(step < 20 ? 1 : 12)) {
        case 0: case 1: case 2: case 3: case 4:
          day = 1 + (day + below(31)) % 28;
          what = "step";
          break;
        case 5: {
          const int i = below(int(in.items.size()));
          in.items[i].ticked = !in.items[i].ticked;
          what = "tick " + std::to_string(i);
          break;
        }
        case 6: in.mapScale = scales[size_t(below(int(scales.size())))]; what = "zoom"; break;
        case 7: in.panOffset += QPoint(below(101) - 50, below(101) - 50); what = "pan"; break;
        case 8: {
          const QSize size = sizes[size_t(below(int(sizes.size())))];
          in.width = size.width();
          in.height = size.height();
          what = "resize";
          break;
        }
        case 9:
          if (below(4) == 0) {
            in.dayText = QStringLiteral("x");  // no number: no picture, the screen keeps its own
            what = "bad day";
          } else {
            day = 1 + below(28), month = 1 + below(12), year = 1900 + below(250);
            what = "date";
          }
          break;
        case 10:
          switch (below(3)) {
            case 0: in.belts = !in.belts; break;
            case 1: in.keplerMotion = !in.keplerMotion; break;
            default: in.decimalSeparator = in.decimalSeparator == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
          }
          what = "switch";
          break;
        default:
          in.loaded = snapshots[size_t(below(int(snapshots.size())))];
          what = "loaded";
      }
      if (what != "bad day") {
        in.dayText = QString::number(day);
        in.monthText = QString::number(month);
        in.yearText = QString::number(year);
      }
      const bool reusable = !cache.LastPictureKey() || heldElsewhere.empty();
      const MapPicture picture = ComposeMap(in, cache, &plotter);
      OrbitCache freshCache;
      const MapPicture fresh = ComposeMap(in, freshCache);
      const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what;
      ASSERT_EQ(picture.ok(), fresh.ok()) << where;
      if (!picture.ok()) continue;
      ASSERT_FALSE(picture.pointsPending) << where;
      ASSERT_EQ(picture.markers.size(), fresh.markers.size()) << where;
      ASSERT_TRUE(picture.image == fresh.image) << where;
      inPlace += reusable && picture.changedFrom != 0 && picture.changed.boundingRect() != picture.image.rect();
      screen.Show(picture);
      ASSERT_TRUE(screen.pixels == fresh.image) << where << ": the screen";
      // Now and then someone holds a picture for a while, as a saved file or a tool tip does.
      if (below(6) == 0) heldElsewhere.push_back(picture.image);
      if (below(3) == 0) heldElsewhere.clear();
    }
    EXPECT_GT(inPlace, 40) << "seed " << seed << ": few pictures were brought up to date in place";
  }
}

TEST(PictureUpdate, AStepChangesOnlyWhereTheMarkersWereAndAre) {
  EnsureHeadlessApplication();
  MapInputs in = map_test::MapWith(nullptr);
  in.belts = true;
  for (ChecklistItem& item : in.items) item.ticked = true;
  OrbitCache cache;
  MapPicture last = ComposeMap(in, cache);
  EXPECT_EQ(last.changedFrom, 0);
  EXPECT_EQ(last.changed, QRegion(last.image.rect()));
  for (int day = 2; day < 6; ++day) {
    in.dayText = QString::number(day);
    const MapPicture picture = ComposeMap(in, cache);
    EXPECT_EQ(picture.changedFrom, last.image.cacheKey());
    QRegion markers;
    for (const DrawnMarker& marker : picture.markers)
      markers += QRect(QPoint(marker.placement.boxLeft, marker.placement.boxTop),
                       QPoint(marker.placement.boxRight - 1, marker.placement.boxBottom - 1));
    EXPECT_TRUE(picture.changed.contains(markers.boundingRect().intersected(picture.image.rect())) ||
                (markers - picture.changed).isEmpty());
    // The 32 discs and labels, then and now: a small part of the picture.
    std::int64_t area = 0;
    for (const QRect& part : picture.changed) area += std::int64_t(part.width()) * part.height();
    EXPECT_LT(area, std::int64_t(picture.image.width()) * picture.image.height() / 10);
    last = picture;
  }
  in.mapScale = 120.0;  // a zoom changes the whole picture
  const MapPicture zoomed = ComposeMap(in, cache);
  EXPECT_EQ(zoomed.changedFrom, 0);
  EXPECT_EQ(zoomed.changed, QRegion(zoomed.image.rect()));
}

}  // namespace
}  // namespace velmoran
