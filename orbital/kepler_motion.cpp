// SPDX-License-Identifier: GPL-3.0-or-later
// Kepler's equation by Newton's method, and the true anomaly.
#include "orbital/kepler_motion.h"

#include <cmath>

#include "orbital/constants.h"
#include "orbital/trigonometry.h"

namespace orbital {
namespace {

constexpr long double kDegreesPerTurn = 360.0L;
constexpr long double kNewtonTolerance = 1e-15L;  // radians, the last step's size
constexpr int kNewtonMaxSteps = 50;
constexpr double kHighEccentricity = 0.8;  // from here on Newton starts at E = π

}  // namespace

double ReduceIntoTurn(double degrees) {
  double rest = std::fmod(degrees, double(kDegreesPerTurn));  // exact, sign of degrees
  if (rest < 0.0) rest = double(rest + kDegreesPerTurn);
  return rest == double(kDegreesPerTurn) ? 0.0 : rest;
}

double EccentricAnomaly(double meanAnomalyDegrees, double e) {
  const long double M = ReduceIntoTurn(meanAnomalyDegrees) * kRadiansPerDegree;  // radians
  // Near e = 1 a start at M overshoots badly; from π Newton's steps approach the root
  // from one side, since E − e·sin E bends away from it on either half-turn.
  long double E = e < kHighEccentricity ? M + e * SinRadians(M) : kPi;
  for (int step = 0; step < kNewtonMaxSteps; ++step) {
    const SineCosine atE = SinCosRadians(E);
    const long double delta = (E - e * atE.sin - M) / (1.0L - e * atE.cos);
    E -= delta;
    if (!(std::fabs(delta) > kNewtonTolerance)) break;  // a NaN step stops as well
  }
  const double degrees = double(E / kRadiansPerDegree);
  return degrees == double(kDegreesPerTurn) ? 0.0 : degrees;  // a root just short of a turn
}

double TrueAnomaly(double eccentricAnomalyDegrees, double e) {
  const SineCosine half = SinCosRadians(eccentricAnomalyDegrees * kRadiansPerDegree / 2.0L);
  const long double nu = 2.0L * std::atan2(std::sqrt(1.0L + e) * half.sin, std::sqrt(1.0L - e) * half.cos);
  return double(nu / kRadiansPerDegree);
}

}  // namespace orbital
