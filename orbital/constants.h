// SPDX-License-Identifier: GPL-3.0-or-later
// Constants shared by the orbital routines, each defined once here and never retyped.
#pragma once

#include <numbers>

namespace orbital {

// clang-format off
// name                              value                                           unit       meaning
constexpr long double kPi                   = 3.141592653589793238462643383279502884L;  // -        ratio of a circle's circumference to its diameter
constexpr long double kRadiansPerDegree     = kPi / 180.0L;                             // rad/deg  degrees to radians
constexpr long double kDegreesPerRadian     = 180.0L / kPi;                             // deg/rad  radians to degrees
constexpr long double kDaysPerJulianYear    = 365.25L;                                  // d        days per Julian year
constexpr long double kDaysPerJulianCentury = 36525.0L;                                 // d        days per Julian century
constexpr long double kJ2000                = 2451545.0L;                               // d        Julian Day of the epoch J2000.0 (2000 January 1, 12 h)
constexpr long double kGaussianGravitation  = 0.01720209895L;                           // AU^(3/2)/d  Gaussian gravitational constant k: the Sun's sqrt(GM) in AU and days
// clang-format on

// The digits above are enough for every long double: x87's 64 bits, binary128's 113, double's 53.
static_assert(kPi == std::numbers::pi_v<long double>, "pi to the full precision of long double");

}  // namespace orbital
