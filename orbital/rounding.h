// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding to whole numbers, halves to the even neighbour: the one rule for pixels,
// months and days. Inline, because it runs once per pixel.
#pragma once

#include <cmath>
#include <concepts>

namespace orbital {

// Largest coordinate RoundToPixel gives, pixels: far beyond any picture, and the
// difference of two such coordinates still fits in an int.
inline constexpr int kPixelLimit = 1 << 30;

// RoundHalfEven for any floating-point type, whatever its significand: x87's 64
// bits, binary128's 113 or double's 53. Exact for every finite x, since the
// nearest whole number of a representable value is itself representable. NaN
// and +-inf come back as given; a zero result is +0 (-0.25 and -0 give +0).
// Needs the default rounding mode, to nearest with ties to even, which nothing
// in the program changes; unlike nearbyint, rint saves no floating-point
// environment, so it compiles to one instruction where the machine has one.
template <std::floating_point Float>
inline Float RoundHalfEvenOf(Float x) {
  return std::rint(x) + Float{0};  // the addition turns -0 into +0
}

// Nearest whole number of x, halves to the even neighbour (0.5 gives 0, 2.5
// gives 2, -2.5 gives -2), as a long double; the edge cases as RoundHalfEvenOf.
inline long double RoundHalfEven(long double x) { return RoundHalfEvenOf(x); }

// RoundHalfEven(x) clamped into [-kPixelLimit, kPixelLimit]: +inf and
// everything from 2^30 up give 2^30, -inf and everything from -2^30 down give
// -2^30, NaN gives 0.
inline int RoundToPixel(long double x) {  // x: pixels
  constexpr long double kLimit = kPixelLimit;
  if (!(x > -kLimit)) return std::isnan(x) ? 0 : -kPixelLimit;
  if (!(x < kLimit)) return kPixelLimit;
  // Whole and within +-2^30, hence exact as a double; converting from double
  // spares x87 the two control-word switches of a direct long double to int.
  return static_cast<int>(static_cast<double>(std::rint(x)));
}

}  // namespace orbital
