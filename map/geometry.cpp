// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "orbital/constants.h"
#include "orbital/rounding.h"
#include "orbital/trigonometry.h"

namespace velmoran {

// Radii and products beyond the double range become infinities, which the pixel
// rounding clamps; that needs IEEE arithmetic.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<long double>::is_iec559);

namespace {

std::int64_t ClampPixel(std::int64_t v) {
  return std::clamp<std::int64_t>(v, -orbital::kPixelLimit, orbital::kPixelLimit);
}

}  // namespace

double SemiLatusRectum(double semiMajorAxis, double eccentricity) {
  const long double a = semiMajorAxis;
  const double c = double(a * eccentricity);                                    // AU, focus from centre
  const double b = double(std::sqrt(a * a - static_cast<long double>(c) * c));  // AU, semi-minor axis
  return double(static_cast<long double>(b) * b / a);
}

double OrbitRadius(const BodyOrbit& orbit, double mapScale, long double cosTrueAnomaly) {
  return double(static_cast<long double>(mapScale) * orbit.semiLatusRectum /
                (1.0L + orbit.eccentricity * cosTrueAnomaly));
}

double OrbitRadiusAt(const BodyOrbit& orbit, double mapScale, long double trueAnomalyDegrees) {
  return OrbitRadius(orbit, mapScale, orbital::CosRadians(trueAnomalyDegrees * orbital::kRadiansPerDegree));
}

QPoint ScreenPoint(const MapFrame& frame, long double cosDirection, long double sinDirection, double radiusPixels) {
  const std::int64_t x = std::int64_t{frame.cx} + orbital::RoundToPixel(radiusPixels * cosDirection);
  const std::int64_t y = std::int64_t{frame.cy} - orbital::RoundToPixel(radiusPixels * sinDirection);
  return QPoint(int(ClampPixel(x)), int(ClampPixel(y)));
}

QPoint ScreenPointAt(const MapFrame& frame, long double directionDegrees, double radiusPixels) {
  const orbital::SineCosine direction = orbital::SinCosRadians(directionDegrees * orbital::kRadiansPerDegree);
  return ScreenPoint(frame, direction.cos, direction.sin, radiusPixels);
}

OrbitVertices OrbitPolygon(const BodyOrbit& orbit, const MapFrame& frame) {
  OrbitVertices vertices;
  for (int j = 0; j < kOrbitPoints; ++j) {
    const long double anomaly = kOrbitStep * j;  // degrees
    const double r = OrbitRadius(orbit, frame.mapScale, orbital::CosRadians(anomaly * orbital::kRadiansPerDegree));
    const orbital::SineCosine direction =
        orbital::SinCosRadians((anomaly + orbit.perihelionLongitude) * orbital::kRadiansPerDegree);
    vertices[size_t(j)] = ScreenPoint(frame, direction.cos, direction.sin, r);
  }
  return vertices;
}

OrbitEnds OrbitEndPixels(const OrbitVertices& polygon) {
  return {polygon[0], polygon[size_t(kAphelionVertex)]};
}

}  // namespace velmoran
