// SPDX-License-Identifier: GPL-3.0-or-later
// Periodic longitude corrections of the four giant planets.
#include "orbital/perturbations.h"

#include <cmath>

#include "orbital/constants.h"
#include "orbital/trigonometry.h"

namespace orbital {
namespace {

// The perturbation angle is 0 here and grows by pi every kHalfTurnDays.
constexpr long double kEpochJD = 2438000.5L;  // 0 h on 1962 December 2
constexpr long double kHalfTurnDays = 9600.0L;

enum class Wave { kConstant, kSine, kCosine };

// One term of the series: coefficient * wave(multiple * a) for each planet.
struct Term {
  int multiple;
  Wave wave;
  long double arcminutes[4];  // Jupiter, Saturn, Uranus, Neptun; 0 where a planet has no such term
};

constexpr std::string_view kPlanets[4] = {"Jupiter", "Saturn", "Uranus", "Neptun"};

// clang-format off
constexpr Term kTerms[] = {
//  k  wave              Jupiter   Saturn   Uranus   Neptun   (arcminutes)
  { 0, Wave::kConstant, {  +3.0L,   -8.4L,  -46.5L,  +32.4L}},
  { 1, Wave::kSine,     {  +5.3L,  -14.0L,   +6.7L,   -2.4L}},
  { 1, Wave::kCosine,   {  -0.3L,   -2.5L,   -3.1L,   +0.5L}},
  { 2, Wave::kSine,     {  +1.2L,   +6.2L,   +1.9L,   -0.6L}},
  { 2, Wave::kCosine,   {  -1.5L,   -1.2L,   -0.8L,   +0.3L}},
  { 3, Wave::kSine,     {  -1.0L,   +0.8L,   +0.9L,   -0.2L}},
  { 3, Wave::kCosine,   {   0.0L,   +0.4L,   -0.3L,   +0.2L}},
  { 4, Wave::kSine,     {   0.0L,   -0.2L,   -0.6L,   -0.4L}},
  { 4, Wave::kCosine,   {  -1.8L,    0.0L,   +0.4L,   +0.4L}},
  { 5, Wave::kSine,     {  -1.9L,    0.0L,   -0.2L,    0.0L}},
  { 5, Wave::kCosine,   {  +3.0L,   -0.3L,   +0.3L,   +0.2L}},
  { 6, Wave::kSine,     {  +0.4L,   -0.2L,   -0.2L,   -0.2L}},
  { 6, Wave::kCosine,   {  -1.3L,   +0.4L,   +0.3L,   +0.2L}},
  { 7, Wave::kSine,     {   0.0L,    0.0L,   -0.2L,    0.0L}},
  { 7, Wave::kCosine,   {  -0.4L,   +0.2L,   +0.3L,    0.0L}},
  { 8, Wave::kSine,     {   0.0L,    0.0L,   -0.2L,   -0.2L}},
  { 8, Wave::kCosine,   {  +0.2L,    0.0L,   +0.3L,    0.0L}},
  { 9, Wave::kSine,     {  -0.2L,    0.0L,    0.0L,    0.0L}},
  { 9, Wave::kCosine,   {   0.0L,    0.0L,   +0.2L,    0.0L}},
  {10, Wave::kSine,     {  +0.2L,    0.0L,    0.0L,    0.0L}},
};
// clang-format on

int PlanetColumn(std::string_view name) {
  for (int column = 0; column < 4; ++column) {
    if (kPlanets[column] == name) return column;
  }
  return -1;
}

}  // namespace

PerturbationHarmonics OuterPlanetHarmonics(double JD) {
  const double angle = static_cast<double>(kPi * (JD - kEpochJD) / kHalfTurnDays);  // radians
  PerturbationHarmonics harmonics;
  harmonics.sine[0] = 0.0;
  harmonics.cosine[0] = 1.0;  // the constant term
  for (int k = 1; k < kHarmonicMultiples; ++k) {
    const SineCosine wave = SinCosRadians(k * static_cast<long double>(angle));
    harmonics.sine[k] = static_cast<double>(wave.sin);
    harmonics.cosine[k] = static_cast<double>(wave.cos);
  }
  return harmonics;
}

void OuterPlanetPerturbations(std::string_view name, const PerturbationHarmonics& harmonics, double& correction) {
  const int column = PlanetColumn(name);
  if (column < 0) return;
  // Summed in extended precision; each harmonic is held as a double.
  long double sum = 0.0L;
  for (const Term& term : kTerms) {
    const long double coefficient = term.arcminutes[column];
    if (coefficient == 0.0L) continue;  // the series has no such term
    double harmonic = 1.0;
    if (term.wave == Wave::kSine) harmonic = harmonics.sine[term.multiple];
    if (term.wave == Wave::kCosine) harmonic = harmonics.cosine[term.multiple];
    sum += coefficient * harmonic;
  }
  correction = static_cast<double>(sum);
}

void OuterPlanetPerturbations(std::string_view name, double JD, double& correction) {
  if (PlanetColumn(name) < 0) return;
  OuterPlanetPerturbations(name, OuterPlanetHarmonics(JD), correction);
}

}  // namespace orbital
