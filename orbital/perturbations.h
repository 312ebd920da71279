// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace orbital {

// Periodic longitude correction of Jupiter, Saturn, Uranus and Neptune: a
// series in the multiples of the angle a = pi (JD - 2438000.5) / 9600, which
// turns once in 19200 days. At JD 2438000.5 (a = 0) it is +0.9, -11.4, -48.9
// and +34.2 arcminutes. Writes nothing for any other name (exact,
// case-sensitive comparison), so the caller's variable keeps its value.
void OuterPlanetPerturbations(std::string_view name,  // "Jupiter", "Saturn", "Uranus", "Neptun"
                              double JD,              // Julian Day
                              double& correction);    // out: longitude correction, arcminutes

// The waves of that series on one date, each held as a double: sin(k a) and cos(k a)
// for the multiples k = 0 to 10. They are the same for all four planets, so a caller
// placing several of them on one date works them out once.
inline constexpr int kHarmonicMultiples = 11;
struct PerturbationHarmonics {
  double sine[kHarmonicMultiples] = {};    // none
  double cosine[kHarmonicMultiples] = {};  // none
};
PerturbationHarmonics OuterPlanetHarmonics(double JD);  // JD: Julian Day

// The same correction from the waves of its date: the very value the JD form gives.
void OuterPlanetPerturbations(std::string_view name, const PerturbationHarmonics& harmonics,
                              double& correction);  // out: arcminutes

}  // namespace orbital
