#pragma once

#include <string_view>

namespace orbital {

// Periodic longitude correction of Jupiter, Saturn, Uranus and Neptune.
// Writes nothing for any other name.
void OuterPlanetPerturbations(std::string_view name,  // "Jupiter", "Saturn", "Uranus", "Neptun"
                              double JD,              // Julian Day
                              double& correction);    // out: arcminutes

}  // namespace orbital
