#pragma once

#include <string_view>

namespace orbital {

// Mean orbital elements of one of the eight major planets at T. For a name
// outside the table only M is written, as 0.
void PlanetElements(std::string_view name,  // "Merkur" .. "Neptun", case-sensitive
                    double T,               // Julian centuries since J2000.0
                    double& a,              // semi-major axis, AU
                    double& e,              // eccentricity
                    double& i,              // inclination, degrees
                    double& node,           // longitude of the ascending node, degrees
                    double& perihelion,     // longitude of perihelion, degrees
                    double& M);             // mean anomaly, degrees, 0 <= M < 360

}  // namespace orbital
