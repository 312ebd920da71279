// Mean orbital elements of the eight major planets, linear in time.
#include "orbital/planet_elements.h"

#include <cmath>

namespace orbital {
namespace {

// One planet's elements as constant + rate * T, T in Julian centuries.
// The mean anomaly is (turns * T + M0) + rate * T: the inner planets' mean
// motion is split into whole turns (a multiple of 360) and the remainder, and
// the terms are added in that order; the giants have no whole-turn part.
struct ElementRow {
  std::string_view name;
  long double a;                       // AU
  long double e0, eRate;               // -, per century
  long double i0, iRate;               // degrees, degrees per century
  long double node0, nodeRate;         // degrees, degrees per century
  long double perihelion0, perihelionRate;  // degrees, degrees per century
  long double meanAnomaly0, meanTurnsRate, meanRate;  // degrees, degrees per century
};

// clang-format off
constexpr ElementRow kElements[] = {
// name        a             e0           eRate      i0          iRate       node0       nodeRate     perihelion0  perihelionRate  M0         turnsRate  rate
  {"Merkur",  0.38709831L,  0.205632L,   2.0406e-5L, 7.004986L,  0.0018215L, 48.330893L, 1.186189L,   77.456119L,  1.5564775L,     174.7948L, 149400.0L,  72.5157L},
  {"Venus",   0.72332982L,  0.00677188L, -4.7766e-5L, 3.394662L, 0.0010037L, 76.67992L,  0.901119L,   131.563707L, 1.4022188L,     50.4161L,  58320.0L,   197.8108L},
  {"Erde",    1.000001018L, 0.01670862L, -4.2037e-5L, 0.0L,      0.0L,       0.0L,       0.0L,        102.937348L, 1.7195269L,     357.5291L, 35640.0L,   359.0503L},
  {"Mars",    1.523679342L, 0.09340062L, 9.0483e-5L, 1.849726L,  -6.01e-4L,  49.558093L, 0.7720923L,  336.060234L, 1.8410331L,     19.373L,   19080.0L,   59.8554L},
  {"Jupiter", 5.202603L,    0.048495L,   1.63e-4L,   1.3033L,    -0.0055L,   100.464L,   1.021L,      14.3313L,    1.6126L,        20.0202L,  0.0L,       3034.69015L},
  {"Saturn",  9.55491L,     0.055509L,   -3.47e-4L,  2.4889L,    -0.0037L,   113.666L,   0.877L,      93.0568L,    1.9638L,        317.0207L, 0.0L,       1221.54725L},
  {"Uranus",  19.218446L,   0.046296L,   -2.7e-5L,   0.7732L,    8e-4L,      74.006L,    0.521L,      173.0052L,   1.4864L,        141.0499L, 0.0L,       428.37768L},
  {"Neptun",  30.110387L,   0.008988L,   6e-6L,      1.77L,      -0.0093L,   131.784L,   1.102L,      48.1237L,    1.4263L,        256.225L,  0.0L,       218.45704L},
};
// clang-format on

// constant + rate * t, exactly the constant where there is no rate (the
// Earth's inclination and node stay 0 for every t).
double Linear(long double constant, long double rate, long double t) {
  if (rate == 0.0L) return static_cast<double>(constant);
  return static_cast<double>(constant + rate * t);
}

const ElementRow* FindRow(std::string_view name) {
  for (const ElementRow& row : kElements) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

void PlanetElements(std::string_view name, double T, double& a, double& e, double& i,
                    double& node, double& perihelion, double& M) {
  const long double t = T;
  double meanAnomaly = 0.0;  // degrees, before reduction
  if (const ElementRow* row = FindRow(name)) {
    a = static_cast<double>(row->a);
    e = Linear(row->e0, row->eRate, t);
    i = Linear(row->i0, row->iRate, t);
    node = Linear(row->node0, row->nodeRate, t);
    perihelion = Linear(row->perihelion0, row->perihelionRate, t);
    if (row->meanTurnsRate != 0.0L) {
      meanAnomaly = static_cast<double>((row->meanTurnsRate * t + row->meanAnomaly0) + row->meanRate * t);
    } else {
      meanAnomaly = static_cast<double>(row->meanRate * t + row->meanAnomaly0);
    }
  }

  // The cut toward zero leaves -360 < M < 360; exact multiples of 360 give 0.
  meanAnomaly = static_cast<double>(meanAnomaly - std::trunc(meanAnomaly / 360.0L) * 360.0L);
  if (meanAnomaly < 0.0) meanAnomaly = static_cast<double>(meanAnomaly + 360.0L);
  M = meanAnomaly;
}

}  // namespace orbital
