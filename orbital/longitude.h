#pragma once

#include <string_view>

namespace orbital {

// Eccentric anomaly by fixed-point iteration of E = M + e sin E, at most 39 iterates.
double SolveKepler(double M,   // mean anomaly, radians
                   double e);  // eccentricity
// returns the eccentric anomaly, radians

// Heliocentric ecliptic longitude of a major planet, mean equinox of J2000.0,
// not reduced to 0..360.
double HeliocentricLongitude(std::string_view name,  // planet name, case-sensitive
                             double JD);             // Julian Day
// returns degrees

}  // namespace orbital
