// Placeholder, replaced by the orbital constants header.
#pragma once
namespace orbital {
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
inline constexpr long double kRadiansPerDegree = kPi / 180.0L;
inline constexpr long double kDaysPerJulianYear = 365.25L;
}  // namespace orbital
