// SPDX-License-Identifier: GPL-3.0-or-later
// Sine and cosine of an angle in radians, with moderate angles reduced here by whole
// quarter turns: glibc's x87 sinl and cosl send every angle beyond π/4 through their slow
// general reduction, even one of a few radians. Inline, because the map takes several
// per body and picture.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace orbital {

namespace quarter_turns {

// π/2 in three parts after Cody and Waite; the digits come from orbital/reference/half_pi_parts.py
// (π to 700 bits by Machin's formula, checked against mpmath), which also checks the bit counts.
// clang-format off
// name                           value                                        unit   meaning
inline constexpr long double kQuarterPi    = 0x1.921fb54442d18469898cc51701b8p-1L;   // rad    up to here std::sin and std::cos take the angle as it is
inline constexpr long double kLargeAngle   = 0x1p20L;                                // rad    from here on the library's own reduction; keeps |n| below 2^21
inline constexpr long double kTwoOverPi    = 0x1.45f306dc9c882a53f84eafa3ea6ap-1L;   // 1/rad  quarter turns per radian
inline constexpr long double kHalfPiHigh   = 0x1.921fb544p+0L;                       // rad    π/2 cut to 31 bits: n times it is exact in 53 bits for |n| < 2^21
inline constexpr long double kHalfPiMiddle = 0x1.0b4611a8p-34L;                      // rad    the rest to 30 bits, the last at 2^-63: n times it exact likewise
inline constexpr long double kHalfPiLow    = -0x1.d9cceba3f91f1976b7ed8fbbacc2p-66L; // rad    the rest again to 113 bits; the three sum to π/2 within 2^-179
// clang-format on

// An angle as n quarter turns and a rest: x = n·π/2 + rest, |rest| ≤ π/4 and a little.
template <std::floating_point Float>
struct Reduced {
  Float rest = 0;         // radians
  unsigned quadrant = 0;  // n mod 4, also for negative n
};

// Whether the angle is worth reducing here: beyond π/4 and below 2^20 rad; NaN and ±inf are not.
template <std::floating_point Float>
inline bool NeedsReduction(Float x) {  // x: radians
  const Float magnitude = std::fabs(x);
  return magnitude > Float(kQuarterPi) && magnitude < Float(kLargeAngle);
}

// Cody and Waite's reduction for π/4 < |x| < 2^20: n and the first two products exact, one
// rounding in the last step. Needs the default rounding mode, which nothing changes.
template <std::floating_point Float>
inline Reduced<Float> Reduce(Float x) {  // x: radians
  static_assert(std::numeric_limits<Float>::digits >= 53, "n times a part takes up to 52 bits");
  const Float n = std::rint(x * Float(kTwoOverPi));  // whole, |n| < 2^21; rint spares nearbyint's saving of flags
  // Exact: for n ≠ 0, x lies between n·P1/2 and 2n·P1, so Sterbenz's lemma holds; n = 0 takes nothing.
  const Float high = x - n * Float(kHalfPiHigh);
  // Exact in 64 and 113 bits (both terms multiples of 2^-64, the difference below 1); in 53, exact below 2^-10.
  const Float middle = high - n * Float(kHalfPiMiddle);
  const Float rest = middle - n * Float(kHalfPiLow);  // n·P3 is below 2^-44: an error far under the rest's ulp
  // n fits a double and an int exactly; the low two bits of its two's complement are n mod 4.
  const unsigned quadrant = static_cast<unsigned>(static_cast<int>(static_cast<double>(n))) & 3u;
  return {rest, quadrant};
}

// sin(n·π/2 + rest) from the rest alone: each quarter turn takes the sine to the cosine,
// each half turn changes the sign.
template <std::floating_point Float>
inline Float SineOf(const Reduced<Float>& r) {
  switch (r.quadrant & 3u) {
    case 0: return std::sin(r.rest);
    case 1: return std::cos(r.rest);
    case 2: return -std::sin(r.rest);
    default: return -std::cos(r.rest);
  }
}

}  // namespace quarter_turns

// The sine and the cosine of one angle.
template <std::floating_point Float>
struct SineCosineOf {
  Float sin = 0;
  Float cos = 1;
};
using SineCosine = SineCosineOf<long double>;

// sin x for any type with at least 53 significand bits: x87's 64, binary128's 113, double's
// 53. For π/4 < |x| < 2^20 the angle is reduced here and the sine or cosine of the rest
// taken; within 2 ulp of std::sin, or 2^-(p+42) in absolute terms near its zeros (p the
// significand bits). Any other x, -0, NaN and ±inf included, goes to std::sin unchanged.
template <std::floating_point Float>
inline Float SinRadiansOf(Float x) {  // x: radians
  if (!quarter_turns::NeedsReduction(x)) return std::sin(x);
  return quarter_turns::SineOf(quarter_turns::Reduce(x));
}

// cos x, as SinRadiansOf.
template <std::floating_point Float>
inline Float CosRadiansOf(Float x) {  // x: radians
  if (!quarter_turns::NeedsReduction(x)) return std::cos(x);
  // cos x = sin(x + π/2): one quarter turn more.
  const quarter_turns::Reduced<Float> r = quarter_turns::Reduce(x);
  return quarter_turns::SineOf(quarter_turns::Reduced<Float>{r.rest, r.quadrant + 1});
}

// Both from one reduction, each the very value SinRadiansOf and CosRadiansOf give.
template <std::floating_point Float>
inline SineCosineOf<Float> SinCosRadiansOf(Float x) {  // x: radians
  if (!quarter_turns::NeedsReduction(x)) return {std::sin(x), std::cos(x)};
  const quarter_turns::Reduced<Float> r = quarter_turns::Reduce(x);
  const Float s = std::sin(r.rest), c = std::cos(r.rest);
  switch (r.quadrant) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

// The long double forms the program uses.
inline long double SinRadians(long double x) { return SinRadiansOf(x); }        // x: radians
inline long double CosRadians(long double x) { return CosRadiansOf(x); }        // x: radians
inline SineCosine SinCosRadians(long double x) { return SinCosRadiansOf(x); }  // x: radians

}  // namespace orbital
