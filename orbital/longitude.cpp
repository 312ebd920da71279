// SPDX-License-Identifier: GPL-3.0-or-later
// Kepler's equation and heliocentric longitudes of the major planets.
#include "orbital/longitude.h"

#include <cmath>
#include <initializer_list>

#include "orbital/constants.h"
#include "orbital/perturbations.h"
#include "orbital/planet_elements.h"
#include "orbital/trigonometry.h"

namespace orbital {
namespace {

constexpr long double kPrecessionPerYear = 0.01396L;  // degrees per Julian year

constexpr long double kKeplerTolerance = 1e-7L;  // radians
constexpr int kKeplerMaxIterates = 39;

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names) {
    if (candidate == name) return true;
  }
  return false;
}

}  // namespace

double SolveKepler(double M, double e) {
  double E = 0.0;
  for (int iterate = 1; iterate <= kKeplerMaxIterates; ++iterate) {
    const double next = static_cast<double>(SinRadians(static_cast<long double>(E)) * e + M);
    const bool converged = std::fabs(static_cast<long double>(next) - E) < kKeplerTolerance;
    E = next;
    if (converged) break;
  }
  return E;
}

namespace {

// The longitude with the giant planets' correction left to the caller; lands on the
// name it computed, for the correction.
double LongitudeBeforeCorrection(std::string_view& name, double JD) {
  const double T = static_cast<double>((JD - kJ2000) / kDaysPerJulianCentury);

  if (!IsOneOf(name, {"Merkur", "Erde", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptun",
                      "Pluto"})) {
    name = "Venus";
  }

  // Zero, not garbage, for "Pluto", which has no row of elements.
  double a = 0.0, e = 0.0, i = 0.0, node = 0.0, perihelion = 0.0, M = 0.0;
  PlanetElements(name, T, a, e, i, node, perihelion, M);

  const double meanAnomaly = static_cast<double>(M * kRadiansPerDegree);  // radians
  const double E = SolveKepler(meanAnomaly, e);

  // True anomaly from the eccentric anomaly; the principal arctangent keeps it in -pi..pi.
  const SineCosine halfE = SinCosRadians(static_cast<long double>(E) / 2.0L);
  const double trueAnomaly =
      static_cast<double>(2.0L * std::atan(std::sqrt(std::fabs((1.0L + e) / (1.0L - e))) *
                                           halfE.sin / halfE.cos));  // radians
  const double trueAnomalyDegrees = static_cast<double>(trueAnomaly * kDegreesPerRadian);

  // Argument of latitude, projected onto the ecliptic.
  const double latitudeArgumentDegrees =
      static_cast<double>(static_cast<long double>(trueAnomalyDegrees) + perihelion - node);
  const double latitudeArgument = static_cast<double>(latitudeArgumentDegrees * kRadiansPerDegree);
  const double inclination = static_cast<double>(i * kRadiansPerDegree);
  const SineCosine u = SinCosRadians(static_cast<long double>(latitudeArgument));
  const long double cosLatitudeArgument = u.cos;
  const double projected = static_cast<double>(
      std::atan(u.sin * CosRadians(static_cast<long double>(inclination)) / cosLatitudeArgument) *
      kDegreesPerRadian);  // degrees, -90..90

  // The arctangent lost the quadrant: restore it from the sign of cos u.
  double L = static_cast<double>(static_cast<long double>(node) + projected);
  if (cosLatitudeArgument < 0.0L) L = static_cast<double>(L + 180.0L);
  if (L < 0.0) L = static_cast<double>(L + 360.0L);

  // From the mean equinox of the date back to that of J2000.0.
  L = static_cast<double>(L + (kJ2000 - JD) * kPrecessionPerYear / kDaysPerJulianYear);

  return L;
}

bool IsGiant(std::string_view name) { return IsOneOf(name, {"Jupiter", "Saturn", "Neptun", "Uranus"}); }

}  // namespace

double HeliocentricLongitude(std::string_view name, double JD, const PerturbationHarmonics& harmonics) {
  double L = LongitudeBeforeCorrection(name, JD);
  if (IsGiant(name)) {
    double correction = 0.0;  // arcminutes
    OuterPlanetPerturbations(name, harmonics, correction);
    L = static_cast<double>(L + correction / 60.0L);
  }
  return L;
}

double HeliocentricLongitude(std::string_view name, double JD) {
  // The waves are worked out only where a correction needs them.
  const bool giant = IsGiant(name);
  return HeliocentricLongitude(name, JD, giant ? OuterPlanetHarmonics(JD) : PerturbationHarmonics{});
}

}  // namespace orbital
