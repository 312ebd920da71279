// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbit_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "canvas/canvas.h"
#include "geometry.h"

namespace velmoran {
namespace {

constexpr Color kPen = 0x00FF7F00;

BodyOrbit MadeUpOrbit(int k) {
  BodyOrbit orbit;
  orbit.perihelionLongitude = 2.4 * k + 0.1;
  orbit.eccentricity = (k % 10) / 10.5;
  orbit.semiMajorAxis = 0.5 + 0.1 * k;
  orbit.semiLatusRectum = SemiLatusRectum(orbit.semiMajorAxis, orbit.eccentricity);
  return orbit;
}

// The orbit as MoveTo and LineTo draw it through the polygon worked out afresh.
QImage Afresh(const BodyOrbit& orbit, const MapFrame& frame, QSize size) {
  Canvas canvas(size.width(), size.height());
  canvas.SetPenColor(kPen);
  const OrbitVertices vertices = OrbitPolygon(orbit, frame);
  canvas.MoveTo(vertices[0].x(), vertices[0].y());
  for (size_t j = 1; j < vertices.size(); ++j) canvas.LineTo(vertices[j].x(), vertices[j].y());
  return canvas.TakeImage();
}

// Drawn through one cache, three times over so that each orbit is stepped, recorded and
// replayed, for more orbits than the cache keeps, at two scales, moving centres and two
// sizes: every picture and every pair of ends is the one worked out afresh.
TEST(OrbitCache, DrawsExactlyWhatWorkingAfreshDraws) {
  OrbitCache cache;
  for (int pass = 0; pass < 3; ++pass) {
    for (int k = 0; k < 100; ++k) {
      const BodyOrbit orbit = MadeUpOrbit(k);
      const MapFrame frame{200 - k % 3, 150 + (pass == 2 ? 7 : 0), k % 2 == 0 ? 60.0 : 17.3};
      const QSize size(k % 5 == 0 ? 401 : 400, 300);
      for (int again = 0; again < 3; ++again) {
        Canvas canvas(size.width(), size.height());
        canvas.SetPenColor(kPen);
        const OrbitEnds ends = cache.DrawOrbit(canvas, orbit, frame);
        const OrbitVertices fresh = OrbitPolygon(orbit, frame);
        ASSERT_EQ(ends.perihelion, fresh[0]) << "orbit " << k;
        ASSERT_EQ(ends.aphelion, fresh[kAphelionVertex]) << "orbit " << k;
        ASSERT_EQ(canvas.Image(), Afresh(orbit, frame, size)) << "orbit " << k << ", pass " << pass << ", " << again;
      }
      ASSERT_LE(cache.Size(), OrbitCache::kCapacity);
      ASSERT_LE(cache.MemoryBytes(), OrbitCache::MaxMemoryBytes(401, 300));
    }
  }
}

// Belt rings through one cache, with the centre moving, the picture resized, the pen
// changing between dotted and solid and a solid brush now and then: every picture is
// the one Ellipse draws.
TEST(OrbitCache, DrawsEllipsesExactlyAsTheCanvasDoes) {
  OrbitCache cache;
  for (int frame = 0; frame < 40; ++frame) {
    const QSize size(frame < 30 ? 300 : 301, 200);
    const int cx = 150 + (frame / 10) % 2, cy = 100;
    const PenStyle pen = frame % 7 == 6 ? PenStyle::Solid : PenStyle::Dot;
    const bool solidBrush = frame % 11 == 10;
    const auto prepared = [&] {
      Canvas canvas(size.width(), size.height());
      canvas.SetPenColor(kPen);
      canvas.SetPenStyle(pen);
      if (solidBrush) canvas.SetBrushColor(0x00112233);
      else canvas.SetBrushStyle(BrushStyle::Clear);
      return canvas;
    };
    Canvas cached = prepared(), drawn = prepared();
    // Five rings in every frame, and three of six others in turn: more than the cache
    // keeps, so that some are evicted and seen anew.
    for (const int k : {0, 1, 2, 3, 4, 5 + frame % 6, 5 + (frame + 2) % 6, 5 + (frame + 4) % 6}) {
      const int r = 20 + 37 * k;
      cache.DrawEllipse(cached, cx - r, cy - r, cx + r + 1, cy + r + 1);
      drawn.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
    }
    ASSERT_EQ(cached.Image(), drawn.Image()) << "frame " << frame;
    ASSERT_LE(cache.MemoryBytes(), OrbitCache::MaxMemoryBytes(301, 200));
  }
}

// Centres beyond ±2^30 clamp as the screen-point rule clamps them.
TEST(OrbitCache, FarCentresClampLikeTheScreenPoints) {
  OrbitCache cache;
  const BodyOrbit orbit = MadeUpOrbit(7);
  for (const MapFrame frame : {MapFrame{1 << 30, -(1 << 30), 1e12}, MapFrame{-(1 << 30), 1 << 30, 3.0}}) {
    Canvas canvas(50, 40);
    const OrbitEnds ends = cache.DrawOrbit(canvas, orbit, frame);
    const OrbitVertices fresh = OrbitPolygon(orbit, frame);
    EXPECT_EQ(ends.perihelion, fresh[0]);
    EXPECT_EQ(ends.aphelion, fresh[kAphelionVertex]);
  }
}

// The largest orbits a screen can show keep the cache within its stated memory.
TEST(OrbitCache, StaysWithinItsMemoryForHugeOrbits) {
  OrbitCache cache;
  for (int k = 0; k < 2 * int(OrbitCache::kCapacity); ++k) {
    BodyOrbit orbit = MadeUpOrbit(k);
    orbit.semiMajorAxis = 3.0;
    orbit.semiLatusRectum = SemiLatusRectum(orbit.semiMajorAxis, orbit.eccentricity);
    for (int again = 0; again < 2; ++again) {
      Canvas canvas(3840, 2160, Canvas::Start::Undrawn);
      cache.DrawOrbit(canvas, orbit, MapFrame{1920, 1080, 300.0});
    }
  }
  EXPECT_EQ(cache.Size(), OrbitCache::kCapacity);
  EXPECT_LE(cache.MemoryBytes(), OrbitCache::MaxMemoryBytes(3840, 2160));
}

// The orbits read from the catalogue are kept only while its lines and the names stay.
TEST(OrbitCache, ReadsAnOrbitAgainWhenItsLinesOrNameChange) {
  OrbitCache cache;
  QStringList lines = {"Kreis", "0", "1", "0", "0", "0", "Kbahn", "30", "2", "0.5", "0", "0"};
  ASSERT_EQ(cache.OrbitOf(lines, 0, "Kreis")->semiMajorAxis, 1.0);
  lines[2] = QStringLiteral("1.5");  // the same list, one line changed
  EXPECT_EQ(cache.OrbitOf(lines, 0, "Kreis")->semiMajorAxis, 1.5);
  EXPECT_EQ(cache.OrbitOf(lines, 0, "kbahn")->semiMajorAxis, 2.0) << "another name at that position";
  EXPECT_FALSE(cache.OrbitOf(lines, 1, "Fehlt").has_value());
  EXPECT_EQ(cache.OrbitOf(lines, 1000, "Kbahn")->eccentricity, 0.5) << "beyond the kept positions";
  EXPECT_EQ(cache.OrbitOf(QStringList(lines), 0, "Kbahn")->perihelionLongitude, 30.0) << "a copy of the lines";
}

}  // namespace
}  // namespace velmoran
