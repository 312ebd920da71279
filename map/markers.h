// SPDX-License-Identifier: GPL-3.0-or-later
// Body markers: where a ticked body stands on the map's date, the disc drawn there and
// the label beside it. Placement is a pure function of plain values; drawing only
// replays a placement on the canvas.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>

#include "canvas/canvas.h"
#include "geometry.h"
#include "orbital/perturbations.h"

namespace velmoran {

// How a body is placed, chosen by its name.
enum class MarkerKind {
  Planet,     // longitude from the planet theory, distance from the catalogue ellipse
  Pluto,      // mean anomaly as the angle seen from the Sun
  SmallBody,  // mean anomaly as the angle seen from the empty focus
};

// How Pluto and the small bodies move while the planets keep their theory.
enum class Motion {
  MeanAnomaly,  // the mean anomaly used as an angle, from the Sun or the empty focus
  Kepler,       // along the ellipse by Kepler's equation
};

// Where the body stands in the model, as its placement worked it out: heliocentric, in
// the map's plane. The facts its tool tip tells come from it.
struct BodyPosition {
  double xAu = 0.0;  // towards longitude 0, AU
  double yAu = 0.0;  // towards longitude 90°, AU
  std::optional<double> nextPerihelionJd;  // first passage after the map's day; none without a period
};

struct MarkerPlacement {
  MarkerKind kind = MarkerKind::Planet;
  QPoint centre;  // (X, Y), the body's screen point, pixels
  int boxLeft = 0;    // Ellipse bounding box, pixels; right and bottom edges excluded:
  int boxTop = 0;     // 7 × 7 centred on (X, Y) for planets,
  int boxRight = 0;   // 8 × 8 from X − 4 to X + 3 for Pluto and small bodies
  int boxBottom = 0;
  QPoint labelAt;  // top-left corner of the label, (X − 6, Y + 4), pixels
  QString label;
  BodyPosition position;  // the same placement in astronomical units
};

// A name that begins with none of "K", "A", "P" yet contains "Pluto" gets two markers.
struct BodyMarkers {
  std::array<MarkerPlacement, 2> markers;
  int count = 0;
};

// Decimal year → Julian Day of that perihelion date: Y = Trunc(T), d = Frac(T) · 365.25,
// month Round(d / 30), day Round(Frac(d / 30) · 30); month and day may come out 0.
// A year beyond the 32-bit range is clamped into it.
double PerihelionJulianDay(double perihelionYear);

// M = (jd − jdPerihelion) · 360 / 365.25 / P, degrees; nullopt when it is not finite
// (a period of 0 has no mean motion).
std::optional<double> MeanAnomaly(double jd, double jdPerihelion, double periodYears);

// Brings a longitude above 360 down by whole turns into (0, 360]; others stay as they
// are (a negative one is not raised). Constant time.
double ReduceLongitude(double degrees);

// The first perihelion passage jdPerihelion + k · 365.25 · P after jd (whole k, possibly
// negative), Julian Day; nullopt for a period that is not positive and finite.
std::optional<double> NextPerihelionJulianDay(double jd, double jdPerihelion, double periodYears);

// A small body's label: the text after the first blank (at most 255 characters), or the
// whole name when it holds no blank.
QString SmallBodyLabel(const QString& name);

// harmonics, when given, are orbital::OuterPlanetHarmonics(jd), worked out once for all
// the planets of a picture; the placement is the same with them or without.
MarkerPlacement PlacePlanet(const QString& name, const BodyOrbit& orbit, const MapFrame& frame,
                            double jd,  // Julian Day of the map's date
                            const orbital::PerturbationHarmonics* harmonics = nullptr);
// Pluto and small bodies: nullopt when the mean anomaly is not finite.
std::optional<MarkerPlacement> PlacePluto(const BodyOrbit& orbit, const MapFrame& frame, double jd);
// The small-body method mirrors through the midpoint of the orbit's end pixels, those
// of the drawn polygon (OrbitEndPixels).
std::optional<MarkerPlacement> PlaceSmallBody(const QString& name, const BodyOrbit& orbit,
                                              const MapFrame& frame, double jd, const OrbitEnds& ends);

// Pluto or a small body (kind) along its ellipse: M as the mean-motion methods compute
// it, reduced into [0, 360); E from Kepler's equation; the true anomaly ν; direction
// λ = ϖ + ν at radius r(ν), so that the disc stands on the drawn orbit. nullopt when M
// is not finite.
std::optional<MarkerPlacement> PlaceByKepler(MarkerKind kind, const QString& label, const BodyOrbit& orbit,
                                             const MapFrame& frame, double jd);

// The dispatch by name: planet unless the first letter is "K", "A" or "P"; Pluto when
// the name contains "Pluto"; small body when it begins with one of them and does not.
// ends are used by the small-body method only; motion chooses how Pluto and the small
// bodies move.
BodyMarkers PlaceMarkers(const QString& name, const BodyOrbit& orbit, const MapFrame& frame,
                         double jd, const OrbitEnds& ends, Motion motion = Motion::MeanAnomaly,
                         const orbital::PerturbationHarmonics* harmonics = nullptr);

// Disc with the current pen and the body's brush (made solid for Pluto and small bodies),
// then the label with a clear brush; the brush is left clear.
void DrawMarker(Canvas& canvas, const MarkerPlacement& placement);

}  // namespace velmoran
