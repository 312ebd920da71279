// SPDX-License-Identifier: GPL-3.0-or-later
// A conic orbit on the map: the screen point of a heliocentric position, and the orbit
// projected onto the ecliptic as polylines of screen points, fine enough to stay within
// a pixel of the true curve at every scale, over the part of it that can reach the view.
#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry.h"
#include "orbital/conic_motion.h"

namespace velmoran {

// A screen point no picture holds: where a body without a position would stand.
inline constexpr QPoint kNoScreenPoint{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};

// X = cx + Round(mapScale · x), Y = cy − Round(mapScale · y): each product rounded on its
// own, halves to even, the sums clamped to ±2^30 pixels as ScreenPoint clamps them; z is
// left out (the map looks down on the ecliptic). kNoScreenPoint when x or y is not finite.
QPoint PositionScreenPoint(const MapFrame& frame,
                           double xAu,   // heliocentric, towards the equinox, AU
                           double yAu);  // heliocentric, 90° on in the ecliptic, AU

// The projected orbit as runs of vertices: each run is MoveTo its first vertex, then
// LineTo every further one. Between the vertices lie chords of the true curve that stay
// within 0.25 pixels of it before the vertices are rounded (the step in the curve's
// parameter from a bound on its second derivative: chord error ≤ h² · max|c''| / 8).
// Where the curve runs beyond an edge of the view by more than two pixels, nothing is
// drawn, so the runs begin and end outside the view. A parabola or hyperbola is followed
// only until it is beyond the view's farthest corner for good. An ellipse that stays in
// view is one closed run, its last vertex on its first.
struct ConicPolyline {
  std::vector<QPoint> vertices;         // screen points, each rounded as PositionScreenPoint rounds
  std::vector<std::uint32_t> runEnds;   // one past each run's last vertex, in order
};

// Empty for elements that make no orbit (q <= 0, e < 0, anything non-finite), for a
// scale that is not positive and finite, for an empty view, and where no part of the
// orbit reaches the view.
ConicPolyline ConicOrbitPolyline(const orbital::ConicElements& elements, const MapFrame& frame,
                                 QSize view);  // the picture, pixels from (0, 0)

}  // namespace velmoran
