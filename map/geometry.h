// SPDX-License-Identifier: GPL-3.0-or-later
// The map's geometry: a body's ellipse, where the Sun stands on the picture, the radius
// of an orbit in a direction and the screen point of a direction and radius.
#pragma once

#include <QPoint>
#include <array>

namespace velmoran {

// One body's ellipse as its catalogue gives it, and the semi-latus rectum derived from it.
struct BodyOrbit {
  double perihelionLongitude = 0.0;  // ϖ, degrees
  double semiMajorAxis = 0.0;        // a, astronomical units
  double eccentricity = 0.0;         // e, none
  double perihelionYear = 0.0;       // T, decimal year of the perihelion passage
  double periodYears = 0.0;          // P, years (0 for the planets)
  double semiLatusRectum = 0.0;      // p = b·b/a with c = a·e, b = sqrt(a·a − c·c), AU
};

// p from a, e as BodyOrbit describes it, each step kept as a double.
double SemiLatusRectum(double semiMajorAxis, double eccentricity);  // AU, none → AU

// Where the map's origin, the Sun, stands and how large an astronomical unit is.
struct MapFrame {
  int cx = 0;              // paint box width div 2, pixels
  int cy = 0;              // paint box height div 2, pixels
  double mapScale = 60.0;  // pixels per astronomical unit
};

// r(θ) = mapScale · p / (1 + e · cos θ), pixels, given cos θ of the true anomaly θ.
double OrbitRadius(const BodyOrbit& orbit, double mapScale, long double cosTrueAnomaly);
// The same for the true anomaly itself, in degrees.
double OrbitRadiusAt(const BodyOrbit& orbit, double mapScale, long double trueAnomalyDegrees);

// X = cx + Round(r · cos λ), Y = cy − Round(r · sin λ), each product rounded on its own,
// halves to even; rounded products and sums are clamped to ±2^30 pixels.
QPoint ScreenPoint(const MapFrame& frame, long double cosDirection, long double sinDirection,
                   double radiusPixels);
// The same for the direction λ itself, in degrees (a longitude).
QPoint ScreenPointAt(const MapFrame& frame, long double directionDegrees, double radiusPixels);

// The orbit polygon: vertex j (0..180) at true anomaly 2j degrees, direction 2j + ϖ;
// the last falls on the first.
inline constexpr int kOrbitPoints = 181;
inline constexpr int kAphelionVertex = 90;       // θ = 180°
inline constexpr long double kOrbitStep = 2.0L;  // degrees of true anomaly between vertices
using OrbitVertices = std::array<QPoint, kOrbitPoints>;

// The polygon's vertices, worked out from the orbit and the frame alone.
OrbitVertices OrbitPolygon(const BodyOrbit& orbit, const MapFrame& frame);

// The pixels of perihelion (θ = 0, direction ϖ) and aphelion (θ = 180°, direction
// ϖ + 180): the polygon's vertices 0 and 90.
struct OrbitEnds {
  QPoint perihelion;
  QPoint aphelion;
};
OrbitEnds OrbitEndPixels(const OrbitVertices& polygon);

}  // namespace velmoran
