// Placeholder, replaced by the rounding header.
#pragma once
#include <cmath>
namespace orbital {
inline constexpr int kPixelLimit = 1 << 30;
inline long double RoundHalfEven(long double x) { return std::nearbyint(x); }
inline int RoundToPixel(long double x) {
  if (!(x > -kPixelLimit)) return std::isnan(x) ? 0 : -kPixelLimit;
  if (!(x < kPixelLimit)) return kPixelLimit;
  return static_cast<int>(std::nearbyint(x));
}
}  // namespace orbital
