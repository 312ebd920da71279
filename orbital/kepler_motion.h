// SPDX-License-Identifier: GPL-3.0-or-later
// Kepler motion on an ellipse: the eccentric anomaly by Newton's method and the true
// anomaly from it. Angles in degrees at the interface, like the rest of orbital.
#pragma once

namespace orbital {

// An angle brought into [0, 360) by fmod, with 360 added to a negative remainder; a
// remainder so small that adding 360 rounds to 360 gives 0. NaN for a non-finite angle.
double ReduceIntoTurn(double degrees);  // any angle, degrees
// returns degrees, 0 <= result < 360

// Eccentric anomaly E solving E − e·sin E = M, by Newton's method in extended precision:
// started at E = M + e·sin M for e < 0.8 and at E = π otherwise, stopped once a step is
// at most 1e-15 rad, and after 50 steps in any case (for e up to 0.999 it converges
// long before). M is first reduced into [0, 360), and E lies in [0, 360) as well (a root
// that rounds to 360 is given as 0). NaN for a non-finite M.
double EccentricAnomaly(double meanAnomalyDegrees,  // M, degrees, any finite value
                        double e);                  // eccentricity, 0 <= e < 1
// returns E, degrees

// True anomaly ν = 2·atan2(√(1+e)·sin(E/2), √(1−e)·cos(E/2)): the direction of the body
// from the Sun, measured from perihelion. For E in [0, 360) it lies in [0, 360].
double TrueAnomaly(double eccentricAnomalyDegrees,  // E, degrees
                   double e);                        // eccentricity, 0 <= e < 1
// returns ν, degrees

}  // namespace orbital
