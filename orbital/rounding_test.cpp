// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace orbital {
namespace {

#if defined(__aarch64__) && defined(__linux__)
// The arm64 stage of the test script is there to run these rules on binary128.
static_assert(std::numeric_limits<long double>::digits == 113, "long double is IEEE binary128");
#endif

// One case for a rounding function: a labelled input and the exact result it must give. Zeros are
// also compared by sign bit, and a NaN expected value is checked only for being NaN.
template <typename Float>
struct Row {
  // Handed to SCOPED_TRACE, so a failing row reports its own label.
  const char* name;
  Float x;
  // A result of -0 where +0 is expected counts as a failure, as with -0.25.
  Float expected;  // its sign counts for zeros
};

// Ties and near-ties for a type with p significand bits. From 2^(p-1) on every
// value is whole: 2^63 for x87, 2^112 for binary128, 2^52 for double. So the
// largest values that still round lie just below it, and 2^52 + 0.5 exists only
// where p > 53.
template <typename Float>
std::vector<Row<Float>> RoundingRows() {
  using Limits = std::numeric_limits<Float>;
  // nextafter steps toward inf or -inf, so down and up move x by exactly one ulp of Float.
  const Float inf = Limits::infinity();
  // For double this is 2^52, for x87 2^63 and for binary128 2^112; nothing at or above it has a
  // fraction, so the rows built on it probe the largest ties.
  const Float top = std::ldexp(Float{1}, Limits::digits - 1);  // 2^(p-1)
  const auto down = [inf](Float x) { return std::nextafter(x, -inf); };
  const auto up = [inf](Float x) { return std::nextafter(x, inf); };

  std::vector<Row<Float>> rows = {
      {"zero", 0, 0},
      {"minus zero gives plus zero", -Float{0}, 0},
      {"one half", 0.5, 0},
      {"three halves", 1.5, 2},
      {"five halves", 2.5, 2},
      {"seven halves", 3.5, 4},
      {"nine halves", 4.5, 4},
      {"minus one half gives plus zero", -0.5, 0},
      {"minus three halves", -1.5, -2},
      {"minus five halves", -2.5, -2},
      {"minus a quarter gives plus zero", -0.25, 0},
      {"just below one half", down(0.5), 0},
      {"just above one half", up(0.5), 1},
      {"just below three halves", down(1.5), 1},
      {"just above three halves", up(1.5), 2},
      {"just below five halves", down(2.5), 2},
      {"just above five halves", up(2.5), 3},
      {"just above minus five halves", up(-2.5), -2},
      {"just below minus five halves", down(-2.5), -3},
      {"2.4", Float(2.4L), 2},
      {"2.6", Float(2.6L), 3},
      {"smallest subnormal", Limits::denorm_min(), 0},
      {"minus smallest subnormal gives plus zero", -Limits::denorm_min(), 0},
      {"smallest normal", Limits::min(), 0},
      {"largest value that rounds: 2^(p-1) - 1/2, a tie", top - Float(0.5), top},
      {"2^(p-1) - 3/2, a tie", top - Float(1.5), top - 2},
      {"minus 2^(p-1) + 1/2", -top + Float(0.5), -top},
      {"2^(p-2) - 1/4", top / 4 - Float(0.25), top / 4},
      {"2^(p-2) + 1/4", top / 4 + Float(0.25), top / 4},
      {"2^(p-2) + 3/4", top / 4 + Float(0.75), top / 4 + 1},
      {"2^(p-1) stays", top, top},
      {"2^(p-1) + 1 stays", top + 1, top + 1},
      {"1e20 stays", Float(1e20L), Float(1e20L)},
      {"1e30 stays", Float(1e30L), Float(1e30L)},
      {"minus 1e30 stays", -Float(1e30L), -Float(1e30L)},
      {"largest finite stays", Limits::max(), Limits::max()},
      {"lowest finite stays", Limits::lowest(), Limits::lowest()},
      {"infinity stays", inf, inf},
      {"negative infinity stays", -inf, -inf},
      {"not a number stays", Limits::quiet_NaN(), Limits::quiet_NaN()},
  };
  // For double, 2^52 + 0.5 is not representable, so these rows apply only to wider types. In 64
  // bits 2^52 + 1/2 is a tie that goes to the even 2^52, and 2^52 + 3/2 goes to 2^52 + 2.
  const Float two52 = std::ldexp(Float{1}, 52);
  if (Limits::digits > 53) {
    rows.push_back({"2^52 + 1/2", two52 + Float(0.5), two52});
    rows.push_back({"2^52 + 3/2", two52 + Float(1.5), two52 + 2});
    // One ulp above the tie is no longer a tie, so it rounds up to the odd neighbour 2^52 + 1.
    rows.push_back({"just above 2^52 + 1/2", up(two52 + Float(0.5)), two52 + 1});
    rows.push_back({"minus 2^52 - 1/2", -two52 - Float(0.5), -two52});
  }
  return rows;
}

// round is a plain function pointer, so the address of a template instance such as
// RoundHalfEvenOf<double> passes as readily as RoundHalfEven.
template <typename Float>
void ExpectRounded(Float (*round)(Float), const std::vector<Row<Float>>& rows) {
  for (const Row<Float>& row : rows) {
    SCOPED_TRACE(row.name);
    const Float got = round(row.x);
    // NaN never compares equal to itself, so EXPECT_EQ would always fail here.
    if (std::isnan(row.expected)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else {
      EXPECT_EQ(got, row.expected);
      // EXPECT_EQ treats -0 and +0 as equal, so the sign bit needs its own check.
      EXPECT_EQ(std::signbit(got), std::signbit(row.expected)) << got;
    }
  }
}

// Every multiple of 1/8 from -512 to 512, and the same fractions added to
// 2^(p-4), where 1/8 is the last bit's worth; the expected values are worked out
// in integers.
template <typename Float>
void ExpectEighthsRounded(Float (*round)(Float)) {
  // The ulp of 2^(p-4) is 2^-3 = 1/8, and it stays 1/8 up to 2^(p-4) + 512, below 2^(p-3), so
  // every sum base + k/8 tested below is exact.
  const Float base = std::ldexp(Float{1}, std::numeric_limits<Float>::digits - 4);  // 2^(p-4)
  for (std::int64_t k = -4096; k <= 4096; ++k) {
    // Integer division truncates toward zero, so negative k uses -((-k + 7) / 8) to get the floor.
    // For example, k = -3 gives -(10 / 8) = -1 and rest 5, that is -3/8 = -1 + 5/8.
    const std::int64_t floor = k >= 0 ? k / 8 : -((-k + 7) / 8);
    const std::int64_t rest = k - 8 * floor;  // 0..7 eighths
    // A rest of 0 to 3 lies below the half and 5 to 7 above it. A rest of 4 is the tie and goes to
    // the even one of floor and floor + 1: k = 20 (2.5) gives 2, while k = 28 (3.5) gives 4.
    std::int64_t nearest = rest < 4 ? floor : floor + 1;
    if (rest == 4 && floor % 2 == 0) nearest = floor;
    const Float eighths = Float(k) / 8;
    // ASSERT stops at the first wrong k, so a broken rule does not flood the output with up to
    // 8193 failures.
    ASSERT_EQ(round(eighths), Float(nearest)) << k << "/8";
    if (k >= 0) {
      ASSERT_EQ(round(base + eighths), base + Float(nearest)) << "2^(p-4) + " << k << "/8";
    }
  }
}

// Depending on the platform, long double may be x87's 64 bits, binary128 or plain double; the rows
// adapt through numeric_limits.
TEST(RoundHalfEven, RoundsTiesAndNearTiesOfLongDouble) {
  ExpectRounded(&RoundHalfEven, RoundingRows<long double>());
  ExpectEighthsRounded(&RoundHalfEven);
}

// A long double that is only a double, as on some machines, takes the same path.
TEST(RoundHalfEven, RoundsTiesAndNearTiesOfDouble) {
  // Runs the 53-bit rules even where long double is wider.
  ExpectRounded(&RoundHalfEvenOf<double>, RoundingRows<double>());
  ExpectEighthsRounded(&RoundHalfEvenOf<double>);
}

TEST(RoundToPixel, RoundsHalvesToEvenAndClampsIntoPlusMinusTwoToThe30) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  // Held as a long double so that kLimit ± 0.5 and ± 1.5 are exact.
  constexpr long double kLimit = kPixelLimit;  // 2^30
  struct PixelRow {
    const char* name;
    long double x;  // pixels
    int expected;   // pixels
  };
  // 2^30 - 1/2 is a tie between the odd 2^30 - 1 and the even 2^30, so it lands on the limit. The
  // rows beyond it check clamping, with no conversion to int overflowing.
  const PixelRow rows[] = {
      {"one half", 0.5L, 0},
      {"minus one half", -0.5L, 0},
      {"just above one half", std::nextafter(0.5L, 1.0L), 1},
      {"three halves", 1.5L, 2},
      {"minus three halves", -1.5L, -2},
      {"five halves", 2.5L, 2},
      {"minus seven halves", -3.5L, -4},
      {"ordinary", 53.03L, 53},
      {"2^30 - 1/2 rounds onto the limit", kLimit - 0.5L, kPixelLimit},
      {"just below 2^30 - 1/2", std::nextafter(kLimit - 0.5L, 0.0L), kPixelLimit - 1},
      {"2^30 - 3/2", kLimit - 1.5L, kPixelLimit - 2},
      {"2^30", kLimit, kPixelLimit},
      {"just above 2^30", std::nextafter(kLimit, kInf), kPixelLimit},
      {"2^30 + 1/2", kLimit + 0.5L, kPixelLimit},
      {"-2^30 + 1/2 rounds onto the limit", -kLimit + 0.5L, -kPixelLimit},
      {"just above -2^30 + 1/2", std::nextafter(-kLimit + 0.5L, 0.0L), -kPixelLimit + 1},
      {"-2^30", -kLimit, -kPixelLimit},
      {"just below -2^30", std::nextafter(-kLimit, -kInf), -kPixelLimit},
      {"far above", 1e12L, kPixelLimit},
      {"far below", -1e12L, -kPixelLimit},
      {"1e30", 1e30L, kPixelLimit},
      {"largest finite", std::numeric_limits<long double>::max(), kPixelLimit},
      {"lowest finite", std::numeric_limits<long double>::lowest(), -kPixelLimit},
      {"infinity", kInf, kPixelLimit},
      {"negative infinity", -kInf, -kPixelLimit},
      {"not a number", std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const PixelRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RoundToPixel(row.x), row.expected);
  }
}

}  // namespace
}  // namespace orbital
