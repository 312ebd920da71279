// SPDX-License-Identifier: GPL-3.0-or-later
// The screen point of a position and the shape of the projected orbit's runs; how close
// the drawn pixels come to the true curve is checked on the composed picture
// (loaded_drawing_test.cpp).
#include "conic_orbit.h"

#include <gtest/gtest.h>

#include <QRect>

#include <cmath>
#include <limits>

namespace velmoran {
namespace {

constexpr QSize kView{848, 679};  // the window's map, pixels
constexpr MapFrame kFrame{424, 339, 60.0};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PositionScreenPoint, RoundsEachProductHalvesToEvenAndClamps) {
  struct Row {
    const char* name;
    MapFrame frame;
    double xAu, yAu;
    QPoint point;
  } const rows[] = {
      {"the Sun", kFrame, 0, 0, {424, 339}},
      {"one AU on each axis, y up", kFrame, 1, 1, {484, 279}},
      {"halves to even: 0.5 and 1.5 px", {424, 339, 1.0}, 0.5, 1.5, {424, 337}},
      {"halves to even, negative: -0.5 and -2.5 px", {424, 339, 1.0}, -0.5, -2.5, {424, 341}},
      {"rounded before the centre is added: 2.5 px from an odd centre", {423, 339, 1.0}, 2.5, 0, {425, 339}},
      {"far beyond: clamped to 2^30", kFrame, 1e300, -1e300, {1 << 30, 1 << 30}},
      {"infinite x: no point", kFrame, std::numeric_limits<double>::infinity(), 0, kNoScreenPoint},
      {"NaN y: no point", kFrame, 0, kNaN, kNoScreenPoint},
  };
  for (const Row& r : rows) EXPECT_EQ(PositionScreenPoint(r.frame, r.xAu, r.yAu), r.point) << r.name;
}

// Runs of vertices; the bounds say what every sound polyline keeps to.
TEST(ConicOrbitPolyline, RunsOpenOutsideTheViewAndCloseAnEllipseInView) {
  struct Row {
    const char* name;
    orbital::ConicElements conic;  // q AU, e, i, Ω, ω degrees, T
    MapFrame frame;
    bool closed;         // one run whose last vertex is its first
    int maxVertices;     // a bound from the curve's length in view and the step
  } const rows[] = {
      {"circle of 1 AU", {1, 0, 0, 0, 0, 0}, kFrame, true, 200},
      {"ellipse in view, inclined", {0.5, 0.6, 50, 30, 80, 0}, kFrame, true, 300},
      {"ellipse past the view's corners", {2, 0.9, 10, 0, 0, 0}, kFrame, false, 600},
      {"ellipse, e = 0.9999 and a = 6000 AU", {0.6, 0.9999, 10, 0, 0, 0}, kFrame, false, 600},
      {"parabola", {0.5, 1, 30, 10, 100, 0}, kFrame, false, 600},
      {"parabola at 500 px/AU", {0.5, 1, 30, 10, 100, 0}, {424, 339, 500}, false, 1500},
      {"hyperbola, e = 1 + 1e-12", {0.8, 1 + 1e-12, 20, 0, 0, 0}, kFrame, false, 600},
      {"hyperbola, e = 3", {0.4, 3, 140, 0, 0, 0}, {424, 339, 200}, false, 600},
      {"hyperbola with the Sun panned far away", {1, 1.5, 20, 0, 0, 0}, {1 << 30, -(1 << 29), 60}, false, 0},
      {"parabola at 2^-20 px/AU: a needle from the Sun", {1, 1, 0, 0, 0, 0}, {424, 339, 1.0 / (1 << 20)}, false, 100},
  };
  for (const Row& r : rows) {
    const ConicPolyline line = ConicOrbitPolyline(r.conic, r.frame, kView);
    ASSERT_LE(int(line.vertices.size()), r.maxVertices) << r.name;
    ASSERT_EQ(line.runEnds.empty(), line.vertices.empty()) << r.name;
    if (r.maxVertices > 0) {
      ASSERT_FALSE(line.vertices.empty()) << r.name;
    }
    std::uint32_t begin = 0;
    for (const std::uint32_t end : line.runEnds) {
      ASSERT_GE(end, begin + 2) << r.name << ": a run is at least one chord";
      if (!r.closed) {
        // A run's ends are off the view.
        for (const QPoint last : {line.vertices[begin], line.vertices[end - 1]}) {
          EXPECT_FALSE(QRect(QPoint(0, 0), kView).contains(last)) << r.name;
        }
      }
      begin = end;
    }
    if (r.closed) {
      ASSERT_EQ(line.runEnds.size(), 1u) << r.name;
      EXPECT_EQ(line.vertices.back(), line.vertices.front()) << r.name;
    }
  }
}

TEST(ConicOrbitPolyline, IsEmptyWithoutAnOrbitOrAView) {
  const orbital::ConicElements sound{1, 0.5, 0, 0, 0, 0};
  struct Row {
    const char* name;
    orbital::ConicElements conic;
    MapFrame frame;
    QSize view;
  } const rows[] = {
      {"q = 0", {0, 0.5, 0, 0, 0, 0}, kFrame, kView},
      {"e < 0", {1, -0.1, 0, 0, 0, 0}, kFrame, kView},
      {"NaN inclination", {1, 0.5, kNaN, 0, 0, 0}, kFrame, kView},
      {"scale 0", sound, {424, 339, 0}, kView},
      {"infinite scale", sound, {424, 339, std::numeric_limits<double>::infinity()}, kView},
      {"empty view", sound, kFrame, QSize(0, 679)},
      {"perihelion beyond the farthest corner", {20, 0.5, 0, 0, 0, 0}, kFrame, kView},
  };
  for (const Row& r : rows) EXPECT_TRUE(ConicOrbitPolyline(r.conic, r.frame, r.view).vertices.empty()) << r.name;
}

}  // namespace
}  // namespace velmoran
