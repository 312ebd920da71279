// SPDX-License-Identifier: GPL-3.0-or-later
// Mean orbital elements of the eight major planets, linear in time.
#include "orbital/planet_elements.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace orbital {
namespace {

// Two tables, one planet per row in the same order, all elements as
// constant + rate * T with T in Julian centuries.

// Shape and tilt of the orbit.
struct ShapeRow {
  std::string_view name;
  long double a;          // AU
  long double e0, eRate;  // eccentricity: no unit, per century
  long double i0, iRate;  // inclination: degrees, degrees per century
};

// Orientation of the orbit and the mean anomaly, which is
// (turnsRate * T + M0) + restRate * T: the inner planets' mean motion is split
// into whole turns (a multiple of 360 degrees) and the rest, added in that
// order; the giants have no whole-turn part, their mean anomaly is
// restRate * T + M0.
struct AngleRow {
  std::string_view name;
  long double node0, nodeRate;              // degrees, degrees per century
  long double perihelion0, perihelionRate;  // degrees, degrees per century
  long double turnsRate, M0, restRate;      // degrees per century, degrees, degrees per century
};

// clang-format off
constexpr ShapeRow kShapes[] = {
// name        a              e0            eRate         i0           iRate
  {"Merkur",   0.38709831L,   0.205632L,    2.0406e-5L,   7.004986L,   0.0018215L},
  {"Venus",    0.72332982L,   0.00677188L, -4.7766e-5L,   3.394662L,   0.0010037L},
  {"Erde",     1.000001018L,  0.01670862L, -4.2037e-5L,   0.0L,        0.0L},
  {"Mars",     1.523679342L,  0.09340062L,  9.0483e-5L,   1.849726L,  -6.01e-4L},
  {"Jupiter",  5.202603L,     0.048495L,    1.63e-4L,     1.3033L,    -0.0055L},
  {"Saturn",   9.55491L,      0.055509L,   -3.47e-4L,     2.4889L,    -0.0037L},
  {"Uranus",  19.218446L,     0.046296L,   -2.7e-5L,      0.7732L,     8e-4L},
  {"Neptun",  30.110387L,     0.008988L,    6e-6L,        1.77L,      -0.0093L},
};

constexpr AngleRow kAngles[] = {
// name        node0        nodeRate      perihelion0   perihelionRate  turnsRate   M0          restRate
  {"Merkur",   48.330893L,  1.186189L,     77.456119L,  1.5564775L,     149400.0L,  174.7948L,    72.5157L},
  {"Venus",    76.67992L,   0.901119L,    131.563707L,  1.4022188L,      58320.0L,   50.4161L,   197.8108L},
  {"Erde",      0.0L,       0.0L,         102.937348L,  1.7195269L,      35640.0L,  357.5291L,   359.0503L},
  {"Mars",     49.558093L,  0.7720923L,   336.060234L,  1.8410331L,      19080.0L,   19.373L,     59.8554L},
  {"Jupiter", 100.464L,     1.021L,        14.3313L,    1.6126L,             0.0L,   20.0202L,  3034.69015L},
  {"Saturn",  113.666L,     0.877L,        93.0568L,    1.9638L,             0.0L,  317.0207L,  1221.54725L},
  {"Uranus",   74.006L,     0.521L,       173.0052L,    1.4864L,             0.0L,  141.0499L,   428.37768L},
  {"Neptun",  131.784L,     1.102L,        48.1237L,    1.4263L,             0.0L,  256.225L,    218.45704L},
};
// clang-format on

constexpr bool RowsMatch() {
  if (std::size(kShapes) != std::size(kAngles)) return false;
  for (std::size_t row = 0; row < std::size(kShapes); ++row) {
    if (kShapes[row].name != kAngles[row].name) return false;
  }
  return true;
}
static_assert(RowsMatch(), "both tables list the same planets in the same order");

// constant + rate * t, exactly the constant where there is no rate (the
// Earth's inclination and node stay 0 for every t).
double Linear(long double constant, long double rate, long double t) {
  if (rate == 0.0L) return static_cast<double>(constant);
  return static_cast<double>(constant + rate * t);
}

// Row of the planet in both tables, or -1.
int FindRow(std::string_view name) {
  for (std::size_t row = 0; row < std::size(kShapes); ++row) {
    if (kShapes[row].name == name) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace

void PlanetElements(std::string_view name, double T, double& a, double& e, double& i, double& node,
                    double& perihelion, double& M) {
  const long double t = T;
  double meanAnomaly = 0.0;  // degrees, before reduction
  if (const int row = FindRow(name); row >= 0) {
    const ShapeRow& shape = kShapes[row];
    const AngleRow& angles = kAngles[row];
    a = static_cast<double>(shape.a);
    e = Linear(shape.e0, shape.eRate, t);
    i = Linear(shape.i0, shape.iRate, t);
    node = Linear(angles.node0, angles.nodeRate, t);
    perihelion = Linear(angles.perihelion0, angles.perihelionRate, t);
    if (angles.turnsRate != 0.0L) {
      meanAnomaly = static_cast<double>((angles.turnsRate * t + angles.M0) + angles.restRate * t);
    } else {
      meanAnomaly = static_cast<double>(angles.restRate * t + angles.M0);
    }
  }

  // The cut toward zero leaves -360 < M < 360; exact multiples of 360 give 0.
  meanAnomaly = static_cast<double>(meanAnomaly - std::trunc(meanAnomaly / 360.0L) * 360.0L);
  if (meanAnomaly < 0.0) meanAnomaly = static_cast<double>(meanAnomaly + 360.0L);
  M = meanAnomaly;
}

}  // namespace orbital
