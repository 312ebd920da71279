// SPDX-License-Identifier: GPL-3.0-or-later
// The plotter's points: within a pixel of the exact positions for every class and kind of
// conic, the same picture whatever the threads, the frames before and the reference day,
// brighter where bodies coincide, drawn once their batch is prepared, and nothing of them
// when the set is not shown as points.
#include "point_plotter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "loaded_drawing.h"
#include "map_test_support.h"
#include "orbital/conic_motion.h"
#include "picture.h"
#include "testing/headless_application.h"

namespace velmoran {
namespace {

using map_test::kCx;
using map_test::kCy;
using map_test::kHeight;
using map_test::kWidth;

const double kJd = orbital::JulianDay(2025, 1, 1);
const double kReference = PointReferenceDay(kJd);  // 2460000: 2460000 = 123 · 20000

// splitmix64: the same bodies on every machine.
struct Draws {
  std::uint64_t state;
  double Uniform(double low, double high) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return low + (high - low) * double(z >> 11) * 0x1p-53;
  }
};

// Bodies of every class and kind of conic, per row a share of them: q and e drawn in their
// ranges, i, Ω, ω over the whole circle, T within 20 years of the map's day.
std::shared_ptr<const elements::ElementSet> Population(std::size_t perRow) {
  struct Row {
    const char* name;
    elements::BodyKind kind;
    double qLow, qHigh;  // AU
    double eLow, eHigh;  // none
  } const rows[] = {
      {"near-Earth", elements::BodyKind::MinorPlanet, 0.2, 1.3, 0.05, 0.8},
      {"main belt", elements::BodyKind::MinorPlanet, 1.9, 3.2, 0.0, 0.3},
      {"Hilda", elements::BodyKind::MinorPlanet, 3.0, 4.1, 0.0, 0.25},
      {"Jupiter trojan", elements::BodyKind::MinorPlanet, 4.5, 5.3, 0.0, 0.15},
      {"centaur", elements::BodyKind::MinorPlanet, 5.5, 18, 0.1, 0.5},
      {"trans-Neptunian", elements::BodyKind::MinorPlanet, 30, 45, 0.0, 0.3},
      {"comet near the parabola", elements::BodyKind::Comet, 0.3, 4, 0.9, 0.9999},
      {"parabolic comet", elements::BodyKind::Comet, 0.3, 4, 1.0, 1.0},
      {"hyperbolic comet", elements::BodyKind::Comet, 0.3, 4, 1.0001, 1.2},
      {"hyperbolic minor planet", elements::BodyKind::MinorPlanet, 0.5, 5, 1.5, 4},
      {"no orbit: q = 0", elements::BodyKind::MinorPlanet, 0, 0, 0.1, 0.1},
  };
  Draws draw{42};
  auto set = std::make_shared<elements::ElementSet>();
  for (const Row& r : rows)
    for (std::size_t k = 0; k < perRow; ++k) {
      const orbital::ConicElements conic{draw.Uniform(r.qLow, r.qHigh), draw.Uniform(r.eLow, r.eHigh),
                                         draw.Uniform(0, 180),           draw.Uniform(0, 360),
                                         draw.Uniform(0, 360),           kJd + draw.Uniform(-7300, 7300)};
      set->Add({r.name, r.kind, conic, 15.0, kJd});
    }
  return set;
}

std::shared_ptr<const LoadedBodies> Shown(std::shared_ptr<const elements::ElementSet> bodies, bool prepared,
                                          bool asPoints = true) {
  auto loaded = std::make_shared<LoadedBodies>();
  LoadedSet set{"/p", "p", bodies, asPoints, std::vector<std::uint8_t>(bodies->size(), 0)};
  if (prepared) set.points = PreparePoints(*bodies);
  loaded->sets.push_back(std::move(set));
  return loaded;
}

QImage Black() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

QImage Plotted(PointPlotter& plotter, const LoadedBodies& loaded, const MapFrame& frame, double jd) {
  QImage image = Black();
  EXPECT_FALSE(plotter.Plot(image, loaded, frame, jd));
  return image;
}

// The pixel of the exact position, by the map's rule worked out here on its own.
std::optional<QPoint> ExactPixel(const orbital::ConicElements& conic, const MapFrame& frame, double jd) {
  const orbital::EclipticPosition p = orbital::ConicPosition(conic, jd);
  if (!std::isfinite(p.xAu) || !std::isfinite(p.yAu)) return std::nullopt;
  const long double x = std::nearbyint(static_cast<long double>(frame.mapScale) * p.xAu);
  const long double y = std::nearbyint(static_cast<long double>(frame.mapScale) * p.yAu);
  if (std::fabs(x) > 1e6L || std::fabs(y) > 1e6L) return std::nullopt;  // far off the picture
  return QPoint(frame.cx + int(x), frame.cy - int(y));
}

TEST(PointPlotter, PointsLieWithinAPixelOfTheExactPositions) {
  constexpr int kWithinPixels = 1;  // the kernel's half pixel and the rounding's
  const std::shared_ptr<const elements::ElementSet> bodies = Population(1000);
  const auto loaded = Shown(bodies, true);
  struct Row {
    const char* name;
    MapFrame frame;  // the Sun's pixel, px; the scale, px/AU
    double jd;       // Julian Day (TT)
  } const rows[] = {
      {"60 px/AU on the map's day", {kCx, kCy, 60}, kJd},
      {"8 px/AU, the trans-Neptunians in view", {kCx, kCy, 8}, kJd + 123.25},
      {"500 px/AU, the Sun far off the picture's left", {-1000, kCy + 300, 500}, kJd - 400},
      {"30 px/AU, the reach's end after the reference day", {kCx, kCy, 30}, kReference + 9999.5},
      {"30 px/AU, the reach's end before the next one", {kCx, kCy, 30}, kReference + 10000.5},
  };
  PointPlotter plotter(2);
  for (const Row& r : rows) {
    const QImage image = Plotted(plotter, *loaded, r.frame, r.jd);
    std::vector<std::uint8_t> near(std::size_t(kWidth) * kHeight, 0);
    std::size_t missing = 0, inside = 0;
    for (std::size_t i = 0; i < bodies->size(); ++i) {
      if (!(bodies->Conic(i).perihelionDistanceAu > 0)) continue;  // no orbit: drawn nowhere
      const std::optional<QPoint> p = ExactPixel(bodies->Conic(i), r.frame, r.jd);
      if (!p) continue;
      bool lit = false;
      for (int y = p->y() - kWithinPixels; y <= p->y() + kWithinPixels; ++y)
        for (int x = p->x() - kWithinPixels; x <= p->x() + kWithinPixels; ++x) {
          if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
          near[std::size_t(y) * kWidth + x] = 1;
          lit = lit || image.pixel(x, y) != qRgb(0, 0, 0);
        }
      const bool wellInside = p->x() >= 1 && p->y() >= 1 && p->x() < kWidth - 1 && p->y() < kHeight - 1;
      inside += wellInside;
      missing += wellInside && !lit;
    }
    std::size_t stray = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) stray += image.pixel(x, y) != qRgb(0, 0, 0) && !near[std::size_t(y) * kWidth + x];
    EXPECT_GT(inside, 100u) << r.name << ": too few bodies in view to tell";
    EXPECT_EQ(missing, 0u) << r.name << ": bodies with no point within a pixel";
    EXPECT_EQ(stray, 0u) << r.name << ": points with no body within a pixel";
  }
}

TEST(PointPlotter, DrawsTheSamePictureWithAnyThreadsFrameAfterFrameAndAfterAJump) {
  const std::shared_ptr<const elements::ElementSet> bodies = Population(10'000);  // several chunks
  const auto prepared = Shown(bodies, true);
  const auto unprepared = Shown(bodies, false);
  const MapFrame frame{kCx + 37, kCy - 12, 45};
  PointPlotter one(1), three(3);
  struct Row {
    const char* name;
    double jd;  // Julian Day (TT)
  } const rows[] = {
      {"the map's day", kJd},
      {"a day on", kJd + 1},
      {"the same day again", kJd + 1},
      {"70 years on: another reference day", kJd + 25'000},
      {"and a day on", kJd + 25'001},
      {"back to the map's day", kJd},
  };
  for (const Row& r : rows) {
    PointPlotter fresh(1);  // prepares at the very reference day, not moved there
    const QImage afresh = Plotted(fresh, *unprepared, frame, r.jd);
    EXPECT_EQ(Plotted(one, *prepared, frame, r.jd), afresh) << r.name << ", one thread";
    EXPECT_EQ(Plotted(three, *prepared, frame, r.jd), afresh) << r.name << ", three threads";
  }
}

TEST(PointPlotter, PreparesAMissingBatchOnItsPoolAndSaysSoUntilDone) {
  const std::shared_ptr<const elements::ElementSet> bodies = Population(500);
  const auto unprepared = Shown(bodies, false);
  const MapFrame frame{kCx, kCy, 60};
  std::mutex mutex;
  std::condition_variable readyCalled;
  bool ready = false;
  PointPlotter plotter(2, [&] {
    const std::lock_guard lock(mutex);
    ready = true;
    readyCalled.notify_all();
  });
  QImage first = Black();
  EXPECT_TRUE(plotter.Plot(first, *unprepared, frame, kJd)) << "the first picture cannot have the points yet";
  EXPECT_EQ(first, Black()) << "nothing of the set drawn while it is prepared";
  {
    std::unique_lock lock(mutex);
    readyCalled.wait(lock, [&] { return ready; });
  }
  PointPlotter alone(1);
  EXPECT_EQ(Plotted(plotter, *unprepared, frame, kJd), Plotted(alone, *Shown(bodies, true), frame, kJd));
}

TEST(PointPlotter, BodiesThatCoincideShowBrighter) {
  // The main belt's sky blue, (90, 180, 255), added once per body and held at 255.
  struct Row {
    const char* name;
    int bodies;
    QRgb expected;
  } const rows[] = {
      {"one body: its class colour", 1, qRgb(90, 180, 255)},
      {"two bodies: twice as bright", 2, qRgb(180, 255, 255)},
      {"three bodies: white", 3, qRgb(255, 255, 255)},
  };
  const orbital::ConicElements ceres{2.55, 0.08, 10.6, 80.3, 73.4, kJd - 300};
  const MapFrame frame{kCx, kCy, 60};
  PointPlotter plotter(2);
  for (const Row& r : rows) {
    auto set = std::make_shared<elements::ElementSet>();
    for (int k = 0; k < r.bodies; ++k) set->Add({"(1) Ceres", elements::BodyKind::MinorPlanet, ceres, 3.3, kJd});
    const QImage image = Plotted(plotter, *Shown(set, true), frame, kJd);
    const std::optional<QPoint> p = ExactPixel(ceres, frame, kJd);
    ASSERT_TRUE(p.has_value());
    int lit = 0;
    QRgb shown = 0;
    for (int y = p->y() - 1; y <= p->y() + 1; ++y)
      for (int x = p->x() - 1; x <= p->x() + 1; ++x)
        if (image.pixel(x, y) != qRgb(0, 0, 0)) ++lit, shown = image.pixel(x, y);
    EXPECT_EQ(lit, 1) << r.name;
    EXPECT_EQ(shown, r.expected) << r.name;
  }
}

TEST(ComposeMap, PointsLeaveTheTickedMarkersAndTheSunOnTopAndNothingWhenOff) {
  EnsureHeadlessApplication();
  const std::shared_ptr<const elements::ElementSet> bodies = Population(400);
  MapInputs in = map_test::MapWith(nullptr);
  const auto withTicks = [&](bool asPoints) {
    auto loaded = std::make_shared<LoadedBodies>();
    LoadedSet set{"/p", "p", bodies, asPoints, std::vector<std::uint8_t>(bodies->size(), 0)};
    for (std::size_t i = 300; i < 320; ++i) set.ticked[i] = 1;  // twenty of the main belt
    set.points = PreparePoints(*bodies);
    loaded->sets.push_back(std::move(set));
    return loaded;
  };
  OrbitCache cache;
  PointPlotter plotter(2);
  in.loaded = withTicks(true);
  const MapPicture points = ComposeMap(in, cache, &plotter);
  in.loaded = withTicks(false);
  const MapPicture off = ComposeMap(in, cache, &plotter);
  ASSERT_TRUE(points.ok() && off.ok());
  EXPECT_FALSE(points.pointsPending || off.pointsPending);
  OrbitCache fresh;
  auto none = std::make_shared<LoadedBodies>(*in.loaded);
  none->sets[0].points = nullptr;  // never prepared: never needed
  in.loaded = none;
  EXPECT_EQ(off.image, ComposeMap(in, fresh).image) << "a set not shown as points draws none";
  EXPECT_NE(points.image, off.image) << "the points are there";

  // Every pixel of a ticked body's disc and of the Sun is the same with the points.
  ASSERT_EQ(points.markers.size(), off.markers.size());
  std::size_t compared = 0;
  const auto compare = [&](int x1, int y1, int x2, int y2, QRgb color) {
    for (int y = std::max(y1, 0); y <= std::min(y2, kHeight - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1); ++x)
        if (off.image.pixel(x, y) == color) {
          ++compared;
          EXPECT_EQ(points.image.pixel(x, y), color) << x << "," << y;
        }
  };
  for (const DrawnMarker& m : off.markers)
    compare(m.placement.boxLeft, m.placement.boxTop, m.placement.boxRight, m.placement.boxBottom,
            ToRgb(LoadedBodyColor(*m.loadedPlace)));
  compare(kCx - 4, kCy - 4, kCx + 4, kCy + 4, ToRgb(0x0000FFFF));
  EXPECT_GT(compared, 100u);
}

}  // namespace
}  // namespace velmoran
