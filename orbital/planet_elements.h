// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace orbital {

// Mean orbital elements of one of the eight major planets at T, referred to
// the mean equinox of the date. Every element is linear in T; only M is
// reduced (M - trunc(M/360)*360, then +360 if negative), so node and
// perihelion leave 0..360 far from J2000.0 and an eccentricity may go
// negative (Venus beyond T = 141.77); both are returned as computed.
// For a name outside the table a, e, i, node and perihelion are left as the
// caller's variables held them, and M is written as 0.
void PlanetElements(std::string_view name,  // "Merkur" .. "Neptun", exact and case-sensitive
                    double T,               // Julian centuries since J2000.0
                    double& a,              // out: semi-major axis, AU
                    double& e,              // out: eccentricity
                    double& i,              // out: inclination, degrees
                    double& node,           // out: longitude of the ascending node, degrees
                    double& perihelion,     // out: longitude of perihelion, degrees
                    double& M);             // out: mean anomaly, degrees, 0 <= M < 360
                                            // (360 itself only when a value just
                                            // below 0 rounds up on adding 360)

}  // namespace orbital
