// SPDX-License-Identifier: GPL-3.0-or-later
// Many bodies placed on the map at once. Their conics are prepared once into columns of
// single-precision numbers; each picture then places them all by one vector kernel (Google
// Highway, on the widest instruction set the processor offers, chosen when first called).
// Every point lies within half a pixel of ConicPosition's at up to kPointBatchMaxPixelsPerAu,
// for |jd − reference day| up to kPointBatchReachDays; a body for which single precision
// cannot promise that is placed by ConicPosition itself, every time. Only x and y, in the
// ecliptic plane: the map looks down on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "orbital/conic_motion.h"

namespace orbital {

// clang-format off
// name                           value       unit   meaning
inline constexpr double       kPointBatchReachDays     = 1e4;        // d      |jd − reference day| up to which the half pixel holds; prepare anew beyond it
inline constexpr double       kPointBatchMaxPixelsPerAu = 500;       // px/AU  the largest map scale the half pixel is promised at
inline constexpr std::int32_t kPointPixelReach          = 1 << 15;   // px     |X| and |Y| up to this come as they are, beyond it the point is off every picture
inline constexpr std::int32_t kPointOffPicture          = INT32_MIN; // px     X and Y of a point off every picture, and of a body with no orbit
inline constexpr std::int32_t kPointSunReach            = 1 << 22;   // px     |sunX| and |sunY| beyond this are taken as this
inline constexpr double       kExactAgreementAu         = 1e-8;      // AU     per AU from the Sun (at least 1): ExactConicXY's distance from ConicPosition at most
inline constexpr double       kExactEllipseEccentricity = 0.999;     // -      below this ExactConicXY solves an ellipse for its eccentric anomaly, from it on in universal variables
// clang-format on

// A body of the exact list: its elements, and what placing it in double takes from them,
// worked out once in long double.
struct ExactConic {
  ConicElements elements;
  double alpha = 0;           // 1/a, AU^-1: 0 for a parabola, below 0 for a hyperbola
  double period = 0;          // AU^(3/2): an ellipse's period 2π·α^(−3/2) in units of k·days, else 0
  double rootQ1e = 0;         // AU^(1/2): √(q·(1 + e))
  double px = 0, py = 0;      // -: x and y of the perihelion's direction P, a unit vector
  double qx = 0, qy = 0;      // -: those of Q, 90° on in the orbit's plane
  // An ellipse of e below kExactEllipseEccentricity, placed by its eccentric anomaly E:
  double turnsPerDay = 0;     // 1/d: the mean motion k·α^(3/2)/(2π) in turns; 0 for any other conic
  double semiMajorAxis = 0;   // AU: a = q/(1 − e)
  double semiMinorAxis = 0;   // AU: b = a·√(1 − e²)
  double startSlope = 0;      // 1/rad: 1.6π/((1 + e)(π² − 6)), how the start's α grows with π − M
};

// Bodies prepared for placing at days near referenceJd. Per body 8 floats (32 bytes) in
// columns of `count`, laid out as point_batch.cpp describes; a body of `exactBodies` has
// NaN there and is placed from `exactConics` instead. Read-only while placing, so any
// number of threads may place disjoint ranges of one batch at once.
struct PointBatch {
  double referenceJd = 0;                    // Julian Day (TT) the mean anomalies are taken at
  std::size_t count = 0;                     // bodies, in the order of the elements prepared
  std::vector<float> columns;                // 8 · count floats, column after column
  std::vector<std::uint32_t> exactBodies;    // indices of the bodies ConicPosition places, ascending
  std::vector<ExactConic> exactConics;       // their elements, in the same order
};

// The bodies of `elements`, in their order, prepared at referenceJd: in one pass, in long
// double, each body either into the columns or, when single precision cannot hold the half
// pixel (e ≥ 0.92, parabolae and hyperbolae, very wide or very fast orbits), onto the
// exact list. A body without an orbit (q ≤ 0, e < 0, anything not finite) is neither: it
// is placed off the picture. Allocates the columns.
PointBatch PreparePointBatch(std::span<const ConicElements> elements,
                             double referenceJd);  // Julian Day (TT), days

// The same bodies moved to a new reference day: only the mean anomalies are taken anew, in
// one pass without trigonometry, and nothing is allocated. `elements` must be the ones the
// batch was prepared from; of any other length the batch is prepared anew.
void RebasePointBatch(PointBatch& batch, std::span<const ConicElements> elements,
                      double referenceJd);  // Julian Day (TT), days

// The pixels of bodies [first, last) at jd on a map of pixelsPerAu with the Sun at pixel
// (sunX, sunY): X = sunX + RoundHalfEven(pixelsPerAu·x), Y = sunY − RoundHalfEven(pixelsPerAu·y),
// each within one pixel of the very same rule applied to ConicPosition. A point with |X| or
// |Y| beyond kPointPixelReach, and a body without an orbit, gets kPointOffPicture in both.
// Writes xPixels[i] and yPixels[i] for i in [first, last) only (both indexed by body, sized
// at least `count`; `last` is cut to what fits); allocates nothing.
void PlacePoints(const PointBatch& batch,
                 double jd,                          // Julian Day (TT), days
                 double pixelsPerAu,                 // map scale, px/AU, up to kPointBatchMaxPixelsPerAu
                 std::int32_t sunX,                  // the Sun's column, px
                 std::int32_t sunY,                  // the Sun's row, px (y grows downward)
                 std::size_t first, std::size_t last,  // bodies, [first, last)
                 std::span<std::int32_t> xPixels,    // px, by body
                 std::span<std::int32_t> yPixels);   // px, by body

// PlacePoints into buffers of the range alone: body i's pixels go to xPixels[i − first] and
// yPixels[i − first] (`last` is cut to what fits), so that a chunk's points stay in a core's
// cache. Allocates nothing.
void PlacePointRange(const PointBatch& batch,
                     double jd,                            // Julian Day (TT), days
                     double pixelsPerAu,                   // map scale, px/AU, up to kPointBatchMaxPixelsPerAu
                     std::int32_t sunX,                    // the Sun's column, px
                     std::int32_t sunY,                    // the Sun's row, px (y grows downward)
                     std::size_t first, std::size_t last,  // bodies, [first, last)
                     std::span<std::int32_t> xPixels,      // px, body first at 0
                     std::span<std::int32_t> yPixels);     // px, body first at 0

// A picture as AppendPointRange sees it: its size, and how its pixels are numbered and
// its rows grouped into bands.
struct PointPicture {
  std::int32_t width = 0, height = 0;  // px
  std::int32_t pitch = 0;              // px from a row's first pixel to the next row's, at least width
  int bandShift = 0;                   // -: row y belongs to band y >> bandShift
};

// clang-format off
// name                           value    unit   meaning
inline constexpr int         kPointTagShift = 29;  // bits  a point's word: its pixel's index y·pitch + x, and its body's tag shifted up by this
inline constexpr std::size_t kMaxPointBands = 64;  // bands that AppendPointRange writes at most
// clang-format on

// PlacePointRange's pixels of bodies [first, last), without their buffers: each that
// falls on the picture, in a band below min(bandEnds.size(), kMaxPointBands), becomes the
// word y·pitch + x | tags[i − first] << kPointTagShift, written at bandEnds[y >> bandShift]
// which then moves on by one. So a chunk's points are sorted into bands while the kernel
// still holds them. The order of the words within a band is not promised. Each band must
// have room for last − first more words; pitch·height below 2^kPointTagShift, tags below
// 2^(32 − kPointTagShift), `tags` at least last − first long (`last` is cut to it).
// Allocates nothing.
void AppendPointRange(const PointBatch& batch,
                      double jd,                            // Julian Day (TT), days
                      double pixelsPerAu,                   // map scale, px/AU, up to kPointBatchMaxPixelsPerAu
                      std::int32_t sunX,                    // the Sun's column, px
                      std::int32_t sunY,                    // the Sun's row, px (y grows downward)
                      std::size_t first, std::size_t last,  // bodies, [first, last)
                      const PointPicture& picture,
                      std::span<const std::uint8_t> tags,   // -, body first at 0
                      std::span<std::uint32_t*> bandEnds);  // by band: where its next word goes

// The heliocentric x and y, AU, of an exact-list body at jd, by two-body motion solved in
// double from its prepared constants: an ellipse of e below kExactEllipseEccentricity by
// Kepler's equation in its eccentric anomaly, any other conic in universal variables as
// ConicPosition. Within kExactAgreementAu·max(1, r) of ConicPosition's (r the distance
// from the Sun, AU), as the tests hold it over the awkward conics. PlacePoints rounds
// this, and takes ConicPosition itself only where a pixel's edge lies within that
// distance: so its pixels are exactly those of ConicPosition, at a fraction of the cost.
// zAu is not worked out (0); NaN where ConicPosition gives NaN, and wherever double does
// not reach.
ExactConic PrepareExactConic(const ConicElements& elements);
EclipticPosition ExactConicXY(const ExactConic& conic,
                              double jd);  // Julian Day (TT), days

// The heliocentric x and y of bodies [first, last) at jd in AU, as PlacePoints takes them
// before scaling: within 0.5 / kPointBatchMaxPixelsPerAu AU of ConicPosition's (NaN for a
// body without an orbit). Writes as PlacePoints does.
void PlacePointsAu(const PointBatch& batch,
                   double jd,                            // Julian Day (TT), days
                   std::size_t first, std::size_t last,  // bodies, [first, last)
                   std::span<float> xAu,                 // AU, toward the equinox, by body
                   std::span<float> yAu);                // AU, 90° on in the ecliptic, by body

// The name of the instruction set the kernel runs on here, as Highway calls it ("AVX2",
// "AVX3", "NEON", ...).
const char* PointBatchTarget();

}  // namespace orbital
