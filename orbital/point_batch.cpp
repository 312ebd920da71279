// SPDX-License-Identifier: GPL-3.0-or-later
// The batch of points: its preparation in long double, and the vector kernel that places
// them, compiled once per instruction set by Highway (this file includes itself through
// foreach_target.h; everything outside HWY_NAMESPACE is compiled once, under HWY_ONCE).
//
// Per body, in single precision (columns of PointBatch::columns, in this order):
//   a·Px, a·Py   AU      the semi-major axis along the perihelion's direction P, its x and y
//   b·Qx, b·Qy   AU      the semi-minor axis along Q, 90° on in the orbit's plane
//   e            -       eccentricity, below kMaxEccentricity
//   n            rad/d   mean motion k·a^(−3/2), rounded to float
//   n − (float)n rad/d   what that rounding left out
//   M0           rad     mean anomaly at the reference day, in [−π, π)
// so that x = a·Px·(cos E − e) + b·Qx·sin E (and y alike), E solving E − e·sin E = M.
//
// Kepler's equation in float, the same steps in every lane: M's sine and cosine, the start
// E0 = M + e·sin M / √(1 − 2e·cos M + e²) (the root's inverse by the instruction set's
// estimate; within 0.17 rad of the root for e < 0.92 all the same), sin E0 and cos E0, then
// two steps of Halley's method (at most 0.17 and 0.003 rad), each moving sin E and cos E
// along by the step's own short series instead of a third sine. After them the root is
// within 1e-8 rad. Measured in long double over e and M on a fine grid.
//
// Error, in AU, with ε = 2^-24 and V = √((1+e)/(1−e)) the largest |dr/dM| / a:
//   a·V·ε·(3·n·L + 32)    the mean anomaly: n·Δt rounded twice at most, M0, the reduction
//                         by 2π, the residual of Kepler's equation (L = kPointBatchReachDays)
//   a·(1+e)·ε·16          sine and cosine, and the sums of the position
// A body goes into the columns only when their sum is below kFloatBudgetAu. The errors seen
// in the tests stay some twenty times below the bound.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "point_batch.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "orbital/constants.h"
#include "orbital/point_batch.h"
#include "orbital/rounding.h"
#include "orbital/trigonometry.h"

#ifndef VELMORAN_POINT_BATCH_SHARED
#define VELMORAN_POINT_BATCH_SHARED
namespace orbital::point_batch {

enum Column : std::size_t { kAPx, kAPy, kBQx, kBQy, kEccentricity, kMeanMotion, kMeanMotionRest, kMeanAnomaly0, kColumns };

// What every body of one picture shares.
struct Frame {
  float daysHigh = 0;     // d, jd − reference day rounded to float
  float daysLow = 0;      // d, what that rounding left out
  float pixelsPerAu = 0;  // px/AU
  float sunX = 0;         // px
  float sunY = 0;         // px
};

// clang-format off
// name                                  value                         unit   meaning
inline constexpr float kTwoPiHigh      = 6.28125f;                    // rad    2π to 8 bits: k times it exact for |k| < 2^16
inline constexpr float kTwoPiMiddle    = 0x1.fb4p-10f;                // rad    the rest to 12 bits: k times it exact for |k| < 2^12
inline constexpr float kTwoPiLow       = 0x1.4442d2p-22f;             // rad    the rest again; the three sum to 2π within 7e-15
inline constexpr float kTurnsPerRadian = 0.159154936671257f;          // 1/rad  1/(2π)
inline constexpr float kRoundingBias   = 0x1.8p23f;                   // px     1.5·2^23: added, rounds to whole pixels
// clang-format on

}  // namespace orbital::point_batch
#endif

HWY_BEFORE_NAMESPACE();
namespace orbital::point_batch {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using FloatTag = hn::ScalableTag<float>;
using FloatVec = hn::Vec<FloatTag>;
constexpr std::size_t kMaxLanes = HWY_LANES(float);

// Sine and cosine for |x| ≤ π and a little, from the half angle h = x/2: Taylor's series
// of sin h to h^13 and of cos h to h^14 (truncated below 1e-9 on |h| ≤ π/2), then
// sin x = 2·sin h·cos h and cos x = 1 − 2·sin² h. No quadrants, so no integers.
HWY_INLINE void SinCos(FloatTag d, FloatVec x, FloatVec& sine, FloatVec& cosine) {
  const FloatVec h = hn::Mul(x, hn::Set(d, 0.5f));
  const FloatVec h2 = hn::Mul(h, h);
  FloatVec s = hn::MulAdd(h2, hn::Set(d, 1.0f / 6227020800), hn::Set(d, -1.0f / 39916800));
  s = hn::MulAdd(h2, s, hn::Set(d, 1.0f / 362880));
  s = hn::MulAdd(h2, s, hn::Set(d, -1.0f / 5040));
  s = hn::MulAdd(h2, s, hn::Set(d, 1.0f / 120));
  s = hn::MulAdd(h2, s, hn::Set(d, -1.0f / 6));
  s = hn::MulAdd(hn::Mul(h2, h), s, h);
  FloatVec c = hn::MulAdd(h2, hn::Set(d, 1.0f / 87178291200), hn::Set(d, -1.0f / 479001600));
  c = hn::MulAdd(h2, c, hn::Set(d, 1.0f / 3628800));
  c = hn::MulAdd(h2, c, hn::Set(d, -1.0f / 40320));
  c = hn::MulAdd(h2, c, hn::Set(d, 1.0f / 720));
  c = hn::MulAdd(h2, c, hn::Set(d, -1.0f / 24));
  c = hn::MulAdd(h2, c, hn::Set(d, 0.5f));
  c = hn::NegMulAdd(h2, c, hn::Set(d, 1.0f));
  const FloatVec twiceSine = hn::Add(s, s);
  sine = hn::Mul(twiceSine, c);
  cosine = hn::NegMulAdd(twiceSine, s, hn::Set(d, 1.0f));
}

// (sin E, cos E) turned into (sin(E + δ), cos(E + δ)) for |δ| ≤ 0.17: Taylor's series of
// sin δ to δ^7 and of cos δ to δ^8, truncated below 1e-11.
HWY_INLINE void Turn(FloatTag d, FloatVec delta, FloatVec& sine, FloatVec& cosine) {
  const FloatVec d2 = hn::Mul(delta, delta);
  FloatVec s = hn::MulAdd(d2, hn::Set(d, -1.0f / 5040), hn::Set(d, 1.0f / 120));
  s = hn::MulAdd(d2, s, hn::Set(d, -1.0f / 6));
  s = hn::MulAdd(hn::Mul(d2, delta), s, delta);
  FloatVec c = hn::MulAdd(d2, hn::Set(d, 1.0f / 40320), hn::Set(d, -1.0f / 720));
  c = hn::MulAdd(d2, c, hn::Set(d, 1.0f / 24));
  c = hn::MulAdd(d2, c, hn::Set(d, -0.5f));
  c = hn::Mul(d2, c);  // cos δ − 1, kept apart so that small steps lose nothing to the 1
  const FloatVec turnedSine = hn::MulAdd(sine, c, hn::MulAdd(cosine, s, sine));
  const FloatVec turnedCosine = hn::MulAdd(cosine, c, hn::NegMulAdd(sine, s, cosine));
  sine = turnedSine;
  cosine = turnedCosine;
}

// Turn for |δ| ≤ 0.003: sin δ to δ^3 and cos δ to δ^4, truncated below 1e-15.
HWY_INLINE void TurnSlightly(FloatTag d, FloatVec delta, FloatVec& sine, FloatVec& cosine) {
  const FloatVec d2 = hn::Mul(delta, delta);
  const FloatVec s = hn::MulAdd(hn::Mul(d2, delta), hn::Set(d, -1.0f / 6), delta);
  const FloatVec c = hn::Mul(d2, hn::MulAdd(d2, hn::Set(d, 1.0f / 24), hn::Set(d, -0.5f)));  // cos δ − 1
  const FloatVec turnedSine = hn::MulAdd(sine, c, hn::MulAdd(cosine, s, sine));
  const FloatVec turnedCosine = hn::MulAdd(cosine, c, hn::NegMulAdd(sine, s, cosine));
  sine = turnedSine;
  cosine = turnedCosine;
}

// Halley's step for E − e·sin E − M = 0 at E (given its sine and cosine times e):
// −f·f' / (f'² − f·f''/2) with f' = 1 − e·cos E, f'' = e·sin E.
HWY_INLINE FloatVec HalleyStep(FloatTag d, FloatVec residual, FloatVec eSine, FloatVec eCosine) {
  const FloatVec slope = hn::Sub(hn::Set(d, 1.0f), eCosine);
  const FloatVec denominator = hn::NegMulAdd(hn::Mul(hn::Set(d, 0.5f), residual), eSine, hn::Mul(slope, slope));
  return hn::Neg(hn::Div(hn::Mul(residual, slope), denominator));
}

// x and y, AU, of the lanes at column[k][i].
HWY_INLINE void Positions(FloatTag d, const float* const column[kColumns], std::size_t i,
                          const Frame& frame, FloatVec& x, FloatVec& y) {
  const FloatVec e = hn::LoadU(d, column[kEccentricity] + i);
  const FloatVec n = hn::LoadU(d, column[kMeanMotion] + i);
  const FloatVec daysHigh = hn::Set(d, frame.daysHigh);
  // The mean anomaly, and 2π taken out of it k times in three exact-product parts.
  FloatVec M = hn::MulAdd(hn::LoadU(d, column[kMeanMotionRest] + i), daysHigh, hn::LoadU(d, column[kMeanAnomaly0] + i));
  M = hn::MulAdd(n, daysHigh, hn::MulAdd(n, hn::Set(d, frame.daysLow), M));
  const FloatVec k = hn::Round(hn::Mul(M, hn::Set(d, kTurnsPerRadian)));
  M = hn::NegMulAdd(k, hn::Set(d, kTwoPiHigh), M);
  M = hn::NegMulAdd(k, hn::Set(d, kTwoPiMiddle), M);
  M = hn::NegMulAdd(k, hn::Set(d, kTwoPiLow), M);

  FloatVec sine, cosine;
  SinCos(d, M, sine, cosine);
  const FloatVec one = hn::Set(d, 1.0f);
  // 1 − 2e·cos M + e² ≥ (1 − e)²: never small. The estimate of its inverse root (8 bits at
  // least, by the instruction set) moves the start by 0.004 rad at most.
  const FloatVec spread = hn::MulAdd(e, hn::NegMulAdd(hn::Set(d, 2.0f), cosine, e), one);
  const FloatVec E0 = hn::MulAdd(hn::Mul(e, sine), hn::ApproximateReciprocalSqrt(spread), M);
  SinCos(d, E0, sine, cosine);

  FloatVec eSine = hn::Mul(e, sine);
  const FloatVec fromMean0 = hn::Sub(E0, M);
  const FloatVec step1 = HalleyStep(d, hn::Sub(fromMean0, eSine), eSine, hn::Mul(e, cosine));
  Turn(d, step1, sine, cosine);
  // E0 + step1 − M and what its rounding lost (exactly so while |E0 − M| ≥ |step1|): the
  // residual of Kepler's equation is taken at the angle sine and cosine now belong to.
  const FloatVec fromMean1 = hn::Add(fromMean0, step1);
  const FloatVec lost = hn::Sub(step1, hn::Sub(fromMean1, fromMean0));
  eSine = hn::Mul(e, sine);
  const FloatVec residual = hn::Add(hn::NegMulAdd(e, sine, fromMean1), lost);
  TurnSlightly(d, HalleyStep(d, residual, eSine, hn::Mul(e, cosine)), sine, cosine);

  const FloatVec alongP = hn::Sub(cosine, e);
  x = hn::MulAdd(hn::LoadU(d, column[kAPx] + i), alongP, hn::Mul(hn::LoadU(d, column[kBQx] + i), sine));
  y = hn::MulAdd(hn::LoadU(d, column[kAPy] + i), alongP, hn::Mul(hn::LoadU(d, column[kBQy] + i), sine));
}

// Runs `emit(x, y, i, lanes)` for every group of bodies in [first, last), four groups at a
// time (then two, then one) so that the scheduler can interleave their chains of dependent
// steps; the last group, shorter than a vector, goes through a copy, and emit is told how
// many lanes count.
template <class Emit>
HWY_INLINE void ForEachGroup(const PointBatch& batch, const Frame& frame, std::size_t first,
                             std::size_t last, const Emit& emit) {
  const FloatTag d;
  const std::size_t lanes = hn::Lanes(d);
  const float* column[kColumns];
  for (std::size_t k = 0; k < kColumns; ++k) column[k] = batch.columns.data() + k * batch.count;
  std::size_t i = first;
  FloatVec x, y, x1, y1;
  for (; i + 4 * lanes <= last; i += 4 * lanes) {
    FloatVec x2, y2, x3, y3;
    Positions(d, column, i, frame, x, y);
    Positions(d, column, i + lanes, frame, x1, y1);
    Positions(d, column, i + 2 * lanes, frame, x2, y2);
    Positions(d, column, i + 3 * lanes, frame, x3, y3);
    emit(x, y, i, lanes);
    emit(x1, y1, i + lanes, lanes);
    emit(x2, y2, i + 2 * lanes, lanes);
    emit(x3, y3, i + 3 * lanes, lanes);
  }
  for (; i + 2 * lanes <= last; i += 2 * lanes) {
    Positions(d, column, i, frame, x, y);
    Positions(d, column, i + lanes, frame, x1, y1);
    emit(x, y, i, lanes);
    emit(x1, y1, i + lanes, lanes);
  }
  if (i + lanes <= last) {
    Positions(d, column, i, frame, x, y);
    emit(x, y, i, lanes);
    i += lanes;
  }
  if (i == last) return;
  HWY_ALIGN float spare[kColumns][kMaxLanes] = {};
  const float* spareColumn[kColumns];
  for (std::size_t k = 0; k < kColumns; ++k) {
    std::memcpy(spare[k], column[k] + i, (last - i) * sizeof(float));
    spareColumn[k] = spare[k];
  }
  Positions(d, spareColumn, 0, frame, x, y);
  emit(x, y, i, last - i);
}

void PlaceLanesAu(const PointBatch& batch, const Frame& frame, std::size_t first, std::size_t last,
                  float* xAu, float* yAu) {
  const FloatTag d;
  ForEachGroup(batch, frame, first, last, [&](FloatVec x, FloatVec y, std::size_t i, std::size_t count) {
    if (count == hn::Lanes(d)) {
      hn::StoreU(x, d, xAu + i);
      hn::StoreU(y, d, yAu + i);
      return;
    }
    HWY_ALIGN float xs[kMaxLanes], ys[kMaxLanes];
    hn::Store(x, d, xs);
    hn::Store(y, d, ys);
    std::memcpy(xAu + i, xs, count * sizeof(float));
    std::memcpy(yAu + i, ys, count * sizeof(float));
  });
}

// x and y, AU, turned into whole pixels: X = sunX + RoundHalfEven(pixelsPerAu·x), Y alike,
// and kPointOffPicture in both beyond kPointPixelReach.
struct PixelRounding {
  using IntTag = hn::RebindToSigned<FloatTag>;
  using IntVec = hn::Vec<IntTag>;

  explicit PixelRounding(const Frame& frame)
      : scale(hn::Set(FloatTag(), frame.pixelsPerAu)),
        sunX(hn::Set(FloatTag(), frame.sunX + kRoundingBias)),
        sunY(hn::Set(FloatTag(), frame.sunY + kRoundingBias)) {}

  HWY_INLINE void operator()(FloatVec x, FloatVec y, IntVec& Xi, IntVec& Yi) const {
    const FloatTag d;
    const IntTag di;
    // Adding 1.5·2^23 rounds to a whole number, halves to even, and leaves it in the low bits.
    const FloatVec bias = hn::Set(d, kRoundingBias);
    const FloatVec reach = hn::Set(d, float(kPointPixelReach));
    const FloatVec X = hn::MulAdd(x, scale, sunX);
    const FloatVec Y = hn::NegMulAdd(y, scale, sunY);
    // Exact (Sterbenz) while |X| < 2^22, and far beyond the reach otherwise; false for NaN.
    const auto inside = hn::RebindMask(di, hn::And(hn::Le(hn::Abs(hn::Sub(X, bias)), reach),
                                                   hn::Le(hn::Abs(hn::Sub(Y, bias)), reach)));
    const IntVec off = hn::Set(di, kPointOffPicture);
    const IntVec biasBits = hn::BitCast(di, bias);
    Xi = hn::IfThenElse(inside, hn::Sub(hn::BitCast(di, X), biasBits), off);
    Yi = hn::IfThenElse(inside, hn::Sub(hn::BitCast(di, Y), biasBits), off);
  }

  FloatVec scale, sunX, sunY;
};

// Writes body i's pixels to xPixels[i − first] and yPixels[i − first].
void PlaceLanesPixels(const PointBatch& batch, const Frame& frame, std::size_t first, std::size_t last,
                      std::int32_t* xPixels, std::int32_t* yPixels) {
  const hn::RebindToSigned<FloatTag> di;
  const PixelRounding pixels(frame);
  ForEachGroup(batch, frame, first, last, [&](FloatVec x, FloatVec y, std::size_t i, std::size_t count) {
    PixelRounding::IntVec Xi, Yi;
    pixels(x, y, Xi, Yi);
    if (count == hn::Lanes(di)) {
      hn::StoreU(Xi, di, xPixels + (i - first));
      hn::StoreU(Yi, di, yPixels + (i - first));
      return;
    }
    HWY_ALIGN std::int32_t xs[kMaxLanes], ys[kMaxLanes];
    hn::Store(Xi, di, xs);
    hn::Store(Yi, di, ys);
    std::memcpy(xPixels + (i - first), xs, count * sizeof(std::int32_t));
    std::memcpy(yPixels + (i - first), ys, count * sizeof(std::int32_t));
  });
}

// The words of bodies [first, last) on the picture appended to their bands' lists at
// ends[0, bands); ends[bands] takes the rest and is set back after every group. tags: body
// first at 0.
void AppendLanesToBands(const PointBatch& batch, const Frame& frame, std::size_t first, std::size_t last,
                        const PointPicture& picture, const std::uint8_t* tags, std::uint32_t** ends,
                        std::size_t bands) {
  const hn::RebindToSigned<FloatTag> di;
  const hn::RebindToUnsigned<FloatTag> du;
  const hn::Rebind<std::uint8_t, FloatTag> d8;
  const PixelRounding pixels(frame);
  const auto belowZero = hn::Set(di, -1);
  const auto width = hn::Set(di, picture.width);
  const auto height = hn::Set(di, picture.height);
  const auto pitch = hn::Set(du, std::uint32_t(picture.pitch));
  const auto bandCount = hn::Set(di, std::int32_t(bands));
  HWY_ALIGN std::uint32_t elsewhere[kMaxLanes];  // the words of points off the picture, never read
  ends[bands] = elsewhere;
  ForEachGroup(batch, frame, first, last, [&](FloatVec x, FloatVec y, std::size_t i, std::size_t count) {
    PixelRounding::IntVec X, Y;
    pixels(x, y, X, Y);
    const auto band = hn::ShiftRightSame(Y, picture.bandShift);
    // kPointOffPicture is below 0 in both.
    const auto onPicture = hn::And(hn::And(hn::Gt(X, belowZero), hn::Lt(X, width)),
                                   hn::And(hn::Gt(Y, belowZero), hn::And(hn::Lt(Y, height), hn::Lt(band, bandCount))));
    const std::uint8_t* laneTags = tags + (i - first);
    HWY_ALIGN std::uint8_t spareTags[kMaxLanes];
    if (count < hn::Lanes(d8)) {  // the last group, shorter than a vector: its tags from a copy
      std::memset(spareTags, 0, sizeof(spareTags));
      laneTags = static_cast<const std::uint8_t*>(std::memcpy(spareTags, laneTags, count));
    }
    const auto tag = hn::ShiftLeft<kPointTagShift>(hn::PromoteTo(du, hn::LoadU(d8, laneTags)));
    HWY_ALIGN std::uint32_t words[kMaxLanes];
    HWY_ALIGN std::int32_t bandOf[kMaxLanes];
    hn::Store(hn::Or(hn::Add(hn::Mul(hn::BitCast(du, Y), pitch), hn::BitCast(du, X)), tag), du, words);
    hn::Store(hn::IfThenElse(onPicture, band, bandCount), di, bandOf);
    for (std::size_t j = 0; j < count; ++j) *ends[bandOf[j]]++ = words[j];
    ends[bands] = elsewhere;
  });
}

std::int64_t KernelTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace orbital::point_batch
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orbital {
namespace point_batch {

HWY_EXPORT(PlaceLanesAu);
HWY_EXPORT(PlaceLanesPixels);
HWY_EXPORT(AppendLanesToBands);
HWY_EXPORT(KernelTarget);

namespace {

// clang-format off
// name                                   value                         unit  meaning
constexpr double kMaxEccentricity       = 0.92;                        // -     from here on Halley's two steps leave more than 1e-8 rad, or the start is too far
constexpr double kFloatBudgetAu         = 0.25 / kPointBatchMaxPixelsPerAu;  // AU  the bound a body of the columns keeps: half the half pixel, the rest a margin
constexpr long double kFloatEpsilon     = 0x1p-24L;                    // -     float's relative rounding error
constexpr long double kMaxTurnsInReach  = 4096;                        // -     turns of M within the reach, so that k·kTwoPiMiddle stays exact
// clang-format on

// The error bound of the file's opening comment, AU.
long double FloatErrorBoundAu(long double a, long double e, long double n) {
  const long double v = std::sqrt((1 + e) / (1 - e));
  const long double L = kPointBatchReachDays;
  return kFloatEpsilon * (a * v * (3 * n * L + 32) + 16 * a * (1 + e));
}

bool HasOrbit(const ConicElements& el) {
  return el.perihelionDistanceAu > 0 && el.eccentricity >= 0 && std::isfinite(el.perihelionDistanceAu) &&
         std::isfinite(el.eccentricity) && std::isfinite(el.inclinationDegrees) &&
         std::isfinite(el.ascendingNodeDegrees) && std::isfinite(el.perihelionArgumentDegrees) &&
         std::isfinite(el.perihelionJd);
}

long double SemiMajorAxisAu(const ConicElements& el) {
  return el.perihelionDistanceAu / (1.0L - el.eccentricity);
}

long double MeanMotionRadiansPerDay(long double a) {  // a: AU
  return kGaussianGravitation / (a * std::sqrt(a));
}

// n·(jd − T) brought into [−π, π), rad.
long double MeanAnomalyRadians(long double n, const ConicElements& el, double jd) {
  long double M = std::remainder(n * (static_cast<long double>(jd) - el.perihelionJd), 2 * kPi);
  if (M >= kPi) M -= 2 * kPi;  // remainder gives π itself for a tie
  return M;
}

void WriteColumns(PointBatch& batch, std::size_t i, const float (&values)[kColumns]) {
  for (std::size_t k = 0; k < kColumns; ++k) batch.columns[k * batch.count + i] = values[k];
}

Frame FrameAt(const PointBatch& batch, double jd, double pixelsPerAu, std::int32_t sunX, std::int32_t sunY) {
  const double days = jd - batch.referenceJd;  // exact while jd and the reference day are near
  const float daysHigh = static_cast<float>(days);
  const auto sun = [](std::int32_t p) { return static_cast<float>(std::clamp(p, -kPointSunReach, kPointSunReach)); };
  return {daysHigh, static_cast<float>(days - daysHigh), static_cast<float>(pixelsPerAu), sun(sunX), sun(sunY)};
}

// The exact list's entries with index in [first, last).
std::pair<std::size_t, std::size_t> ExactWithin(const PointBatch& batch, std::size_t first, std::size_t last) {
  const auto begin = std::lower_bound(batch.exactBodies.begin(), batch.exactBodies.end(), first);
  const auto end = std::lower_bound(begin, batch.exactBodies.end(), last);
  return {std::size_t(begin - batch.exactBodies.begin()), std::size_t(end - batch.exactBodies.begin())};
}

std::size_t CutLast(const PointBatch& batch, std::size_t last, std::size_t xSize, std::size_t ySize) {
  return std::min({last, batch.count, xSize, ySize});
}

// clang-format off
// name                               value    unit  meaning
constexpr double kSeriesLimit       = 1.0;    // -     up to this |αχ²| the Stumpff series, beyond the closed forms
constexpr int    kSeriesTerms       = 12;     // -     enough for double at |z| = 1: the last term, 1/26!, is below 2^-88
constexpr double kStepTolerance     = 1e-9;   // -     a Laguerre step this small relative to χ leaves an error of its cube
constexpr double kBracketMargin     = 1e-12;  // -     the bounds of χ widened by this, relative, against their rounding
constexpr int    kMaxSteps          = 64;     // -     steps of either solver (or bisections) at most
constexpr double kFarHyperbola      = 1.0;    // -     beyond this |αχ²| at the cubic's root a hyperbola starts from asinh
constexpr double kLaguerreOrder     = 5.0;    // -     the n of Laguerre's method
constexpr long double kDecidedPixels = 0x1p23L; // px  from here on a point is off every picture, however it rounds
// clang-format on

// U1 = χ·c1(αχ²), U2 = χ²·c2(αχ²), U3 = χ³·c3(αχ²): AU^(1/2), AU, AU^(3/2).
struct Universal {
  double u1 = 0, u2 = 0, u3 = 0;
};

// The ratios of successive terms of c2 and c3: 1/((2j+1)(2j+2)) and 1/((2j+2)(2j+3)).
struct SeriesSteps {
  double c2[kSeriesTerms]{};
  double c3[kSeriesTerms]{};
};
constexpr SeriesSteps MakeSeriesSteps() {
  SeriesSteps steps;
  for (int j = 1; j < kSeriesTerms; ++j) {
    steps.c2[j] = 1.0 / ((2.0 * j + 1) * (2.0 * j + 2));
    steps.c3[j] = 1.0 / ((2.0 * j + 2) * (2.0 * j + 3));
  }
  return steps;
}
constexpr SeriesSteps kSeriesSteps = MakeSeriesSteps();

Universal UniversalAt(double chi, double alpha) {  // χ: AU^(1/2); α: AU^-1
  const double z = alpha * chi * chi;
  if (std::fabs(z) < kSeriesLimit) {
    double term2 = 0.5, term3 = 1.0 / 6.0, c2 = term2, c3 = term3;
    for (int j = 1; j < kSeriesTerms; ++j) {
      term2 *= -z * kSeriesSteps.c2[j];
      term3 *= -z * kSeriesSteps.c3[j];
      c2 += term2;
      c3 += term3;
      if (!(std::fabs(term2) > std::numeric_limits<double>::epsilon() * c2)) break;
    }
    const double u3 = chi * chi * chi * c3;
    return {chi - alpha * u3, chi * chi * c2, u3};  // U1 = χ − αU3 without cancellation
  }
  const double root = std::sqrt(std::fabs(alpha));
  if (z > 0) {
    const SineCosineOf<double> angle = SinCosRadiansOf(chi * root);
    const double u1 = angle.sin / root;
    return {u1, (1.0 - angle.cos) / alpha, (chi - u1) / alpha};
  }
  const double grow = std::exp(chi * root), shrink = 1.0 / grow;
  const double u1 = (grow - shrink) / (2.0 * root);
  return {u1, ((grow + shrink) / 2.0 - 1.0) / -alpha, (chi - u1) / alpha};
}

// The root χ >= 0 of q·χ + e·U3(χ) = τ: from the parabola's cubic by Cardano, Laguerre's
// steps within a bracket that every step narrows, bisecting where a step would leave it.
Universal SolveUniversalKepler(double q, double e, double alpha, double tau) {  // AU, -, AU^-1, AU^(3/2)
  const double twoQ = 2.0 * q;
  const double w = 3.0 * tau * std::sqrt(e) / (twoQ * std::sqrt(twoQ));
  const double cube = std::cbrt(w + std::sqrt(w * w + 1.0));
  const double cubic = 3.0 * tau / (q * (cube * cube + 1.0 + 1.0 / (cube * cube)));
  double low = 0, high = tau / q, chi = cubic;
  if (alpha > 0) {
    low = cubic;
    high = std::min(high, double(kPi) / std::sqrt(alpha));  // E <= π
  } else if (alpha < 0) {
    high = cubic;
    const double root = std::sqrt(-alpha);
    if (-alpha * cubic * cubic > kFarHyperbola) {
      // e·sinh H − H = M: asinh(M/e) lies below H, and one step of H = asinh((M + H)/e) too.
      const double meanAnomaly = tau * -alpha * root;
      low = std::asinh((meanAnomaly + std::asinh(meanAnomaly / e)) / e) / root;
      chi = low;
    }
  }
  low *= 1.0 - kBracketMargin;
  high *= 1.0 + kBracketMargin;
  Universal at = UniversalAt(chi, alpha);
  for (int step = 0; step < kMaxSteps; ++step) {
    const double f = q * chi + e * at.u3 - tau;
    if (f == 0) break;
    (f < 0 ? low : high) = chi;
    const double slope = q + e * at.u2, bend = e * at.u1;
    const double n = kLaguerreOrder;
    const double root = std::sqrt(std::fabs((n - 1) * (n - 1) * slope * slope - n * (n - 1) * f * bend));
    double next = chi - n * f / (slope + root);
    if (!(next >= low && next <= high)) next = (low + high) / 2;  // NaN bisects too
    const double h = next - chi;
    at = UniversalAt(next, alpha);
    chi = next;
    if (!(std::fabs(h) > kStepTolerance * chi)) break;
  }
  return at;
}

// clang-format off
// name                                        value                                         unit  meaning
constexpr double        kTwoPi               = double(2 * kPi);                           // rad   one turn
constexpr double        kStartAlphaAtPi      = double(3 * kPi * kPi / (kPi * kPi - 6));   // -     Markley's α at M = π
constexpr double        kAnomalyTolerance    = 1e-9;                                      // rad   a Newton step this small leaves at most 11·h² for e < 0.999, below 1e-17 rad
constexpr double        kSmallTurn           = 1e-3;                                      // rad   up to this a step turns sin E and cos E by series, beyond it they are taken anew
constexpr std::uint64_t kInverseCubeRootBits = 0x553EF0FE4D36D0B5;                        // -     4/3 of 1.0's bits, lowered to where the guess errs least (3.4e-2; found by search)
// clang-format on

// The sine and cosine of the eccentric anomaly E, in [0, π].
struct EccentricAnomaly {
  double sin = 0, cos = 1;
};

// (sin E, cos E) turned on by δ, |δ| ≤ kSmallTurn: sin δ to δ^5 and cos δ − 1 to δ^4, which
// leave out less than 2e-21.
void Turn(double delta, EccentricAnomaly& at) {  // δ: rad
  const double d2 = delta * delta;
  const double sine = delta - delta * d2 * (1.0 / 6 - d2 * (1.0 / 120));
  const double cosineLess1 = -d2 * (0.5 - d2 * (1.0 / 24));  // cos δ − 1, apart so that small steps lose nothing to the 1
  const double turnedSine = at.sin + (at.sin * cosineLess1 + at.cos * sine);
  at.cos = at.cos + (at.cos * cosineLess1 - at.sin * sine);
  at.sin = turnedSine;
}

// x^(−1/3) for a normal x > 0, within 1.6e-6 of it relatively: a guess y from x's bits read
// as its logarithm and divided by −3 (within 3.4e-2), then one step of the series of
// (1 − ε)^(−1/3) to ε^4, ε = 1 − x·y³. No division and no library call (glibc's cbrt costs
// as much as the rest of the start). Measured in long double over x from 1e-6 to 1e9.
double InverseCubeRoot(double x) {
  const double y = std::bit_cast<double>(kInverseCubeRootBits - std::bit_cast<std::uint64_t>(x) / 3);
  const double eps = 1.0 - (x * y) * (y * y);
  return y + (y * eps) * (1.0 / 3 + eps * (2.0 / 9 + eps * (14.0 / 81 + eps * (35.0 / 243))));
}

// The root E in [0, π] of E − e·sin E = M for M in [0, π] and 0 ≤ e < 1. Markley's start
// (Celestial Mechanics 63, 1995), a cubic's root by Cardano within 4.4e-4 rad of E for
// every e and M; one step of Halley's method, after which E is within 1.7e-11 rad for
// e < 0.999; then Newton's steps, of which the first is then also the last (both bounds
// measured in long double over a fine grid of e and M). The steps end with the first below
// kAnomalyTolerance; one that would leave the bracket bisects it instead.
EccentricAnomaly SolveEccentricAnomaly(double e, double startSlope, double M) {  // -, 1/rad, rad
  const double oneLessE = 1.0 - e;
  const double alpha = kStartAlphaAtPi + startSlope * (double(kPi) - M);
  const double d = 3.0 * oneLessE + alpha * e;
  const double p = 2.0 * alpha * d * oneLessE - M * M;
  const double r = 3.0 * alpha * d * (d - oneLessE) * M + M * M * M;
  const double cubed = std::fabs(r) + std::sqrt(p * p * p + r * r);  // above 0 for e < 1
  const double w = cubed * InverseCubeRoot(cubed);                     // its cube root squared
  const double sum = w * w + w * p + p * p;
  double E = (2.0 * r * w + M * sum) / (d * sum);  // (2rw / sum + M) / d, in one division
  double low = 0, high = double(kPi);
  if (!(E >= low && E <= high)) E = M;  // outside the bracket, or NaN: from M instead
  EccentricAnomaly at{std::sin(E), std::cos(E)};
  for (int step = 0; step < kMaxSteps; ++step) {
    const double f = E - e * at.sin - M;
    const double slope = 1.0 - e * at.cos, bend = e * at.sin;
    double next = step == 0 ? E - f * slope / (slope * slope - 0.5 * f * bend) : E - f / slope;  // Halley, Newton
    double h = next - E;
    if (!(std::fabs(h) > kAnomalyTolerance)) {  // f is then too small for its sign to tell a bracket
      Turn(h, at);
      break;
    }
    (f < 0 ? low : high) = E;
    if (!(next >= low && next <= high)) next = (low + high) / 2, h = next - E;
    if (std::fabs(h) <= kSmallTurn) {
      Turn(h, at);
    } else {
      at = {std::sin(next), std::cos(next)};
    }
    E = next;
  }
  return at;
}

// Whether x lies within `doubt` of a half, where rounding turns, or is no number at all:
// half a pixel less its distance from the nearest whole one, by rint, which unlike floor
// needs no switch of x87's rounding mode.
bool NearPixelEdge(long double x, long double doubt) {  // px
  if (std::fabs(x) >= kDecidedPixels) return false;
  if (!std::isfinite(x)) return true;
  return 0.5L - std::fabs(x - std::rint(x)) <= doubt;
}

}  // namespace
}  // namespace point_batch

using namespace point_batch;

ExactConic PrepareExactConic(const ConicElements& el) {
  ExactConic c;
  c.elements = el;
  const long double q = el.perihelionDistanceAu, e = el.eccentricity;
  const long double alpha = (1.0L - e) / q;
  c.alpha = double(alpha);
  if (alpha > 0) c.period = double(2.0L * kPi / (alpha * std::sqrt(alpha)));
  c.rootQ1e = double(std::sqrt(q * (1.0L + e)));
  const SineCosine node = SinCosRadians(el.ascendingNodeDegrees * kRadiansPerDegree);
  const SineCosine argument = SinCosRadians(el.perihelionArgumentDegrees * kRadiansPerDegree);
  const long double cosI = CosRadians(el.inclinationDegrees * kRadiansPerDegree);
  c.px = double(argument.cos * node.cos - argument.sin * node.sin * cosI);
  c.py = double(argument.cos * node.sin + argument.sin * node.cos * cosI);
  c.qx = double(-argument.sin * node.cos - argument.cos * node.sin * cosI);
  c.qy = double(-argument.sin * node.sin + argument.cos * node.cos * cosI);
  if (e < kExactEllipseEccentricity) {
    const long double a = q / (1.0L - e);
    c.turnsPerDay = double(kGaussianGravitation / (2.0L * kPi * a * std::sqrt(a)));
    c.semiMajorAxis = double(a);
    c.semiMinorAxis = double(a * std::sqrt((1.0L - e) * (1.0L + e)));
    c.startSlope = double(1.6L * kPi / ((1.0L + e) * (kPi * kPi - 6.0L)));
  }
  return c;
}

EclipticPosition ExactConicXY(const ExactConic& c, double jd) {
  const ConicElements& el = c.elements;
  const double days = jd - el.perihelionJd;  // d: exact while both are near, as Julian Days are
  if (c.turnsPerDay > 0) {
    // Whole turns off (exactly), then the motion's symmetry about perihelion: M in [0, π].
    const double turns = c.turnsPerDay * days;
    const double meanAnomaly = kTwoPi * (turns - std::rint(turns));  // rad, in [−π, π]
    const EccentricAnomaly E = SolveEccentricAnomaly(el.eccentricity, c.startSlope, std::fabs(meanAnomaly));
    const double x = c.semiMajorAxis * (E.cos - el.eccentricity);       // AU, toward perihelion
    const double y = std::copysign(c.semiMinorAxis * E.sin, meanAnomaly);  // AU, 90° on
    return {x * c.px + y * c.qx, x * c.py + y * c.qy, 0};
  }
  double tau = double(kGaussianGravitation) * days;  // AU^(3/2)
  if (c.alpha > 0 && std::fabs(tau) > c.period / 2) tau -= std::rint(tau / c.period) * c.period;
  const Universal u = SolveUniversalKepler(el.perihelionDistanceAu, el.eccentricity, c.alpha, std::fabs(tau));
  const double x = el.perihelionDistanceAu - u.u2;       // AU, toward perihelion
  const double y = std::copysign(c.rootQ1e * u.u1, tau);  // AU, 90° on
  return {x * c.px + y * c.qx, x * c.py + y * c.qy, 0};
}

PointBatch PreparePointBatch(std::span<const ConicElements> elements, double referenceJd) {
  PointBatch batch;
  batch.referenceJd = referenceJd;
  batch.count = elements.size();
  batch.columns.assign(kColumns * batch.count, std::numeric_limits<float>::quiet_NaN());
  for (std::size_t i = 0; i < batch.count; ++i) {
    const ConicElements& el = elements[i];
    if (!HasOrbit(el)) continue;  // NaN columns: off the picture
    const long double e = el.eccentricity;
    const long double a = SemiMajorAxisAu(el);
    const long double n = e < 1 ? MeanMotionRadiansPerDay(a) : 0;
    if (!(e < kMaxEccentricity) || !(n * kPointBatchReachDays < kMaxTurnsInReach * 2 * kPi) ||
        !(FloatErrorBoundAu(a, e, n) <= kFloatBudgetAu)) {
      batch.exactBodies.push_back(static_cast<std::uint32_t>(i));
      batch.exactConics.push_back(PrepareExactConic(el));
      continue;
    }
    const SineCosine node = SinCosRadians(el.ascendingNodeDegrees * kRadiansPerDegree);
    const SineCosine argument = SinCosRadians(el.perihelionArgumentDegrees * kRadiansPerDegree);
    const long double cosI = CosRadians(el.inclinationDegrees * kRadiansPerDegree);
    // P and Q in the ecliptic: the perihelion's direction and 90° on, turned by ω, i and Ω.
    const long double px = argument.cos * node.cos - argument.sin * node.sin * cosI;
    const long double py = argument.cos * node.sin + argument.sin * node.cos * cosI;
    const long double qx = -argument.sin * node.cos - argument.cos * node.sin * cosI;
    const long double qy = -argument.sin * node.sin + argument.cos * node.cos * cosI;
    const long double b = a * std::sqrt((1 - e) * (1 + e));
    const float nFloat = static_cast<float>(n);
    const float values[kColumns] = {
        static_cast<float>(a * px), static_cast<float>(a * py), static_cast<float>(b * qx),
        static_cast<float>(b * qy), static_cast<float>(e), nFloat, static_cast<float>(n - nFloat),
        static_cast<float>(MeanAnomalyRadians(n, el, referenceJd))};
    WriteColumns(batch, i, values);
  }
  return batch;
}

void RebasePointBatch(PointBatch& batch, std::span<const ConicElements> elements, double referenceJd) {
  if (elements.size() != batch.count) {
    batch = PreparePointBatch(elements, referenceJd);
    return;
  }
  batch.referenceJd = referenceJd;
  float* const meanAnomaly = batch.columns.data() + kMeanAnomaly0 * batch.count;
  const float* const eccentricity = batch.columns.data() + kEccentricity * batch.count;
  for (std::size_t i = 0; i < batch.count; ++i) {
    if (std::isnan(eccentricity[i])) continue;  // on the exact list, or without an orbit
    const ConicElements& el = elements[i];
    meanAnomaly[i] = static_cast<float>(MeanAnomalyRadians(MeanMotionRadiansPerDay(SemiMajorAxisAu(el)), el, referenceJd));
  }
}

namespace point_batch {
namespace {

// An exact-list body's pixel, X and Y, as PlacePoints gives it: in double first, and by
// ConicPosition only where that cannot tell the pixel.
std::pair<std::int32_t, std::int32_t> ExactPixel(const ExactConic& conic, double jd, long double scale,
                                                 const Frame& frame) {  // scale: px/AU
  EclipticPosition p = ExactConicXY(conic, jd);
  long double x = scale * p.xAu, y = scale * p.yAu;  // px
  // px; the distance without hypot's care, since an overflow only sends the body to ConicPosition
  const long double doubt = scale * kExactAgreementAu * std::max(1.0, std::sqrt(p.xAu * p.xAu + p.yAu * p.yAu));
  if (NearPixelEdge(x, doubt) || NearPixelEdge(y, doubt)) {
    p = ConicPosition(conic.elements, jd);
    x = scale * p.xAu, y = scale * p.yAu;
  }
  const long double X = RoundHalfEven(x) + frame.sunX;
  const long double Y = frame.sunY - RoundHalfEven(y);
  const bool inside = std::fabs(X) <= kPointPixelReach && std::fabs(Y) <= kPointPixelReach;  // false for NaN
  if (!inside) return {kPointOffPicture, kPointOffPicture};
  return {static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y)};
}

}  // namespace
}  // namespace point_batch

void PlacePointRange(const PointBatch& batch, double jd, double pixelsPerAu, std::int32_t sunX, std::int32_t sunY,
                     std::size_t first, std::size_t last, std::span<std::int32_t> xPixels,
                     std::span<std::int32_t> yPixels) {
  last = std::min({last, batch.count, first + std::min(xPixels.size(), yPixels.size())});
  if (first >= last) return;
  const Frame frame = FrameAt(batch, jd, pixelsPerAu, sunX, sunY);
  HWY_DYNAMIC_DISPATCH(PlaceLanesPixels)(batch, frame, first, last, xPixels.data(), yPixels.data());
  const auto [begin, end] = ExactWithin(batch, first, last);
  for (std::size_t k = begin; k < end; ++k) {
    const auto [X, Y] = ExactPixel(batch.exactConics[k], jd, pixelsPerAu, frame);
    xPixels[batch.exactBodies[k] - first] = X;
    yPixels[batch.exactBodies[k] - first] = Y;
  }
}

void AppendPointRange(const PointBatch& batch, double jd, double pixelsPerAu, std::int32_t sunX, std::int32_t sunY,
                      std::size_t first, std::size_t last, const PointPicture& picture,
                      std::span<const std::uint8_t> tags, std::span<std::uint32_t*> bandEnds) {
  last = std::min({last, batch.count, first + tags.size()});
  if (first >= last) return;
  const std::size_t bands = std::min(bandEnds.size(), kMaxPointBands);
  std::uint32_t* ends[kMaxPointBands + 1];
  std::copy_n(bandEnds.begin(), bands, ends);
  const Frame frame = FrameAt(batch, jd, pixelsPerAu, sunX, sunY);
  HWY_DYNAMIC_DISPATCH(AppendLanesToBands)(batch, frame, first, last, picture, tags.data(), ends, bands);
  const auto [begin, end] = ExactWithin(batch, first, last);
  for (std::size_t k = begin; k < end; ++k) {
    const auto [X, Y] = ExactPixel(batch.exactConics[k], jd, pixelsPerAu, frame);
    if (!(X >= 0 && X < picture.width && Y >= 0 && Y < picture.height)) continue;  // kPointOffPicture is below 0
    const std::size_t band = std::size_t(Y >> picture.bandShift);
    if (band >= bands) continue;
    const std::uint32_t tag = tags[batch.exactBodies[k] - first];
    *ends[band]++ = (std::uint32_t(Y) * std::uint32_t(picture.pitch) + std::uint32_t(X)) | tag << kPointTagShift;
  }
  std::copy_n(ends, bands, bandEnds.begin());
}

void PlacePoints(const PointBatch& batch, double jd, double pixelsPerAu, std::int32_t sunX, std::int32_t sunY,
                 std::size_t first, std::size_t last, std::span<std::int32_t> xPixels,
                 std::span<std::int32_t> yPixels) {
  last = CutLast(batch, last, xPixels.size(), yPixels.size());
  if (first >= last) return;
  PlacePointRange(batch, jd, pixelsPerAu, sunX, sunY, first, last, xPixels.subspan(first), yPixels.subspan(first));
}

void PlacePointsAu(const PointBatch& batch, double jd, std::size_t first, std::size_t last, std::span<float> xAu,
                   std::span<float> yAu) {
  last = CutLast(batch, last, xAu.size(), yAu.size());
  if (first >= last) return;
  const Frame frame = FrameAt(batch, jd, 0, 0, 0);
  HWY_DYNAMIC_DISPATCH(PlaceLanesAu)(batch, frame, first, last, xAu.data(), yAu.data());
  const auto [begin, end] = ExactWithin(batch, first, last);
  for (std::size_t k = begin; k < end; ++k) {
    const EclipticPosition p = ConicPosition(batch.exactConics[k].elements, jd);
    xAu[batch.exactBodies[k]] = static_cast<float>(p.xAu);
    yAu[batch.exactBodies[k]] = static_cast<float>(p.yAu);
  }
}

const char* PointBatchTarget() { return hwy::TargetName(HWY_DYNAMIC_DISPATCH(KernelTarget)()); }

}  // namespace orbital
#endif  // HWY_ONCE
