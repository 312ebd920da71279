// SPDX-License-Identifier: GPL-3.0-or-later
// Two-body motion about the Sun on every conic: ellipse, parabola and hyperbola, with one
// path through e = 1. Heliocentric positions in the ecliptic and equinox of J2000: x toward
// the equinox, z toward the ecliptic's north pole. No state, no allocation.
#pragma once

namespace orbital {

// The elements of a conic orbit about the Sun, by its perihelion.
struct ConicElements {
  double perihelionDistanceAu = 0;        // q, AU, > 0
  double eccentricity = 0;                // e, >= 0 (1 is a parabola, above 1 a hyperbola)
  double inclinationDegrees = 0;          // i, degrees, 0..180, to the ecliptic of J2000
  double ascendingNodeDegrees = 0;        // Ω, degrees, from the equinox of J2000
  double perihelionArgumentDegrees = 0;   // ω, degrees, from the ascending node
  double perihelionJd = 0;                // T, Julian Day (TT) of a perihelion passage
};

// A heliocentric position, AU, ecliptic and equinox of J2000.
struct EclipticPosition {
  double xAu = 0;  // toward the equinox
  double yAu = 0;  // 90° on in the ecliptic
  double zAu = 0;  // toward the ecliptic's north pole
};

// Where the body stands at jd, by Kepler's two-body motion with the Gaussian constant k
// (kGaussianGravitation). Within 1e-10 AU · max(1, r) of the exact solution for any
// e >= 0, q > 0 and |jd − T| up to 1e6 days. NaN components for elements that make no
// orbit (q <= 0, e < 0, anything non-finite) or a non-finite jd.
EclipticPosition ConicPosition(const ConicElements& elements,
                               double jd);  // Julian Day (TT), days

// The point of the conic at true anomaly ν: the orbit's shape, without time. For e >= 1
// only |ν| below the asymptote's angle acos(−1/e) lies on the conic; beyond it NaN.
EclipticPosition ConicPointAtTrueAnomaly(const ConicElements& elements,
                                         double trueAnomalyDegrees);  // ν, degrees

// Elements given by the semi-major axis and the mean anomaly at an epoch, turned into q and
// T: q = a(1 − e), T = epoch − M/n with n = k·a^(−3/2) in degrees per day. For e < 1 and
// a > 0 only (the mean anomaly of an ellipse); M as given, not reduced, so T is the
// passage nearest the epoch in the sense of M's sign.
ConicElements ConicFromMeanAnomaly(double semiMajorAxisAu,            // a, AU, > 0
                                   double eccentricity,               // e, 0 <= e < 1
                                   double inclinationDegrees,         // i, degrees
                                   double ascendingNodeDegrees,       // Ω, degrees
                                   double perihelionArgumentDegrees,  // ω, degrees
                                   double meanAnomalyDegrees,         // M at the epoch, degrees
                                   double epochJd);                   // epoch, Julian Day (TT)

}  // namespace orbital
