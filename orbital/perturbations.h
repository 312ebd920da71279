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

}  // namespace orbital
