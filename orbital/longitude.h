// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "orbital/perturbations.h"

namespace orbital {

// Eccentric anomaly by fixed-point iteration of E = M + e sin E from E0 = 0.
// Stops at the first iterate within 1e-7 rad of the one before, and after
// E39 in any case (eccentricities near 1 may not meet the tolerance; the
// 39th iterate is then returned without notice).
double SolveKepler(double M,   // mean anomaly, radians
                   double e);  // eccentricity
// returns the eccentric anomaly, radians

// Heliocentric ecliptic longitude of a major planet, referred to the mean
// equinox of J2000.0, from the planet's mean elements and Kepler's equation,
// plus the periodic correction for the four giant planets. Not reduced to
// 0..360: it may exceed 360, and far from J2000.0 the precession term can
// take it below 0. A name other than the eight planets and "Pluto" is
// computed as "Venus". "Pluto" has no elements: they are taken as 0, so the
// result is the precession term alone, (2451545 - JD) * 0.01396 / 365.25.
double HeliocentricLongitude(std::string_view name,  // planet name, exact and case-sensitive
                             double JD);             // Julian Day
// returns degrees

// The same with the waves of the giant planets' correction already worked out for JD
// (OuterPlanetHarmonics(JD)), as a caller placing several planets on one date has them.
double HeliocentricLongitude(std::string_view name, double JD, const PerturbationHarmonics& harmonics);

}  // namespace orbital
