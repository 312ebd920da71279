// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "orbital/constants.h"

namespace orbital {
namespace {

#if defined(__aarch64__) && defined(__linux__)
// The arm64 stage of the test script is there to run the reduction on binary128.
static_assert(std::numeric_limits<long double>::digits == 113, "long double is IEEE binary128");
#endif

// The program's long double (x87's 64 bits here, binary128 on arm64) and double, which
// stands in for a long double of 53 bits.
template <typename Float>
class Trigonometry : public ::testing::Test {};
using Floats = ::testing::Types<long double, double>;
TYPED_TEST_SUITE(Trigonometry, Floats);

// 2 ulp of the library's value, or near a zero 2^-(p+42): n·P3 stays below 2^-44, so half
// its ulp and n times P3's own rounding keep the reduced angle's absolute error below that.
template <typename Float>
Float Tolerance(Float reference) {
  const Float magnitude = std::fabs(reference);
  const Float ulp = std::nextafter(magnitude, std::numeric_limits<Float>::infinity()) - magnitude;
  return std::fmax(2 * ulp, std::ldexp(Float{1}, -std::numeric_limits<Float>::digits - 42));
}

// Checks sin, cos and the pair against the library, and that the pair is bit for bit the two.
template <typename Float>
void ExpectNearLibrary(Float x, const char* what) {
  const Float sine = SinRadiansOf(x), cosine = CosRadiansOf(x);
  const SineCosineOf<Float> both = SinCosRadiansOf(x);
  const Float wantSine = std::sin(x), wantCosine = std::cos(x);
  ASSERT_LE(std::fabs(sine - wantSine), Tolerance(wantSine))
      << what << ": sin " << double(x) << " gave " << double(sine) << ", want " << double(wantSine);
  ASSERT_LE(std::fabs(cosine - wantCosine), Tolerance(wantCosine))
      << what << ": cos " << double(x) << " gave " << double(cosine) << ", want " << double(wantCosine);
  ASSERT_EQ(both.sin, sine) << what << ": the pair's sine at " << double(x);
  ASSERT_EQ(both.cos, cosine) << what << ": the pair's cosine at " << double(x);
}

// Bit for bit what the library gives, the sign of a zero and NaN included.
template <typename Float>
void ExpectSameBits(Float got, Float want, const char* what) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << what << " gave " << double(got) << ", want NaN";
    return;
  }
  EXPECT_EQ(got, want) << what;
  EXPECT_EQ(std::signbit(got), std::signbit(want)) << what << ": the sign";
}

TYPED_TEST(Trigonometry, FollowsTheLibraryOverRandomAngles) {
  using Float = TypeParam;
  struct Range {
    const char* name;
    long double low, high;  // radians
  };
  const Range ranges[] = {
      {"first turn", 0.7853981L, 6.2831854L},
      {"a few turns", 6.2831854L, 100.0L},
      {"many turns", 100.0L, 1.0e4L},
      {"up to 2^20", 1.0e4L, 1048575.9L},
  };
  std::mt19937_64 generator(20260316);
  for (const Range& range : ranges) {
    std::uniform_real_distribution<double> pick(double(range.low), double(range.high));
    std::uniform_real_distribution<double> lowBits(0.0, 1.0);
    for (int k = 0; k < 10000; ++k) {
      // A double's digits and a few more, so that the long double's last bits are set too.
      const Float magnitude = Float(pick(generator)) * (1 + Float(lowBits(generator)) *
                                                                std::numeric_limits<Float>::epsilon() * 1024);
      ExpectNearLibrary(k % 2 == 0 ? magnitude : -magnitude, range.name);
      if (this->HasFatalFailure()) return;
    }
  }
}

TYPED_TEST(Trigonometry, StaysCloseAtMultiplesOfHalfPiAndTheirNeighbours) {
  using Float = TypeParam;
  const Float inf = std::numeric_limits<Float>::infinity();
  std::vector<long double> multiples;  // of π/2
  for (int k = 1; k <= 64; ++k) multiples.push_back(k);
  for (long double k : {1000.0L, 123457.0L, 524287.0L, 667544.0L}) multiples.push_back(k);  // 667544·π/2 < 2^20
  for (long double k : multiples) {
    for (const Float sign : {Float{1}, Float{-1}}) {
      const Float nearest = sign * Float(k * (kPi / 2));  // rounded once to long double, maybe again to Float
      Float x = nearest;
      for (int step = 0; step < 3; ++step, x = std::nextafter(x, inf)) ExpectNearLibrary(x, "at or above k pi/2");
      x = std::nextafter(nearest, -inf);
      for (int step = 0; step < 2; ++step, x = std::nextafter(x, -inf)) ExpectNearLibrary(x, "below k pi/2");
      if (this->HasFatalFailure()) return;
    }
  }
}

TYPED_TEST(Trigonometry, TakesTheRightQuadrantForNegativeAndPositiveQuarterTurns) {
  using Float = TypeParam;
  for (int n = -9; n <= 9; ++n) {
    const Float x = Float(n * (kPi / 2) + 0.3L);  // radians
    const quarter_turns::Reduced<Float> reduced = quarter_turns::Reduce(x);
    EXPECT_EQ(reduced.quadrant, unsigned((n % 4 + 4) % 4)) << "n = " << n;
    EXPECT_NEAR(double(reduced.rest), 0.3, 1e-12) << "n = " << n;
    // The quadrant's sign and function: sin(nπ/2 + 0.3) by the four cases written out.
    const long double s = std::sin(0.3L), c = std::cos(0.3L);
    const long double wantSine[4] = {s, c, -s, -c};
    const long double wantCosine[4] = {c, -s, -c, s};
    EXPECT_NEAR(double(SinRadiansOf(x)), double(wantSine[(n % 4 + 4) % 4]), 1e-12) << "n = " << n;
    EXPECT_NEAR(double(CosRadiansOf(x)), double(wantCosine[(n % 4 + 4) % 4]), 1e-12) << "n = " << n;
    ExpectNearLibrary(x, "quarter turns");
  }
}

TYPED_TEST(Trigonometry, ReducesOnlyBetweenTheEdges) {
  using Float = TypeParam;
  const Float inf = std::numeric_limits<Float>::infinity();
  const Float quarterPi = Float(quarter_turns::kQuarterPi);
  const Float large = Float(quarter_turns::kLargeAngle);
  struct Row {
    const char* name;
    Float x;       // radians
    bool reduced;  // else exactly the library's values
  };
  const Row rows[] = {
      {"zero", Float{0}, false},
      {"minus zero", -Float{0}, false},
      {"smallest subnormal", std::numeric_limits<Float>::denorm_min(), false},
      {"pi/4", quarterPi, false},
      {"minus pi/4", -quarterPi, false},
      {"just below pi/4", std::nextafter(quarterPi, Float{0}), false},
      {"just above pi/4", std::nextafter(quarterPi, inf), true},
      {"just below minus pi/4", std::nextafter(-quarterPi, -inf), true},
      {"just below 2^20", std::nextafter(large, Float{0}), true},
      {"just above minus 2^20", std::nextafter(-large, Float{0}), true},
      {"2^20", large, false},
      {"minus 2^20", -large, false},
      {"just above 2^20", std::nextafter(large, inf), false},
      {"1e10", Float(1e10), false},
      {"largest finite", std::numeric_limits<Float>::max(), false},
      {"lowest finite", std::numeric_limits<Float>::lowest(), false},
      {"NaN", std::numeric_limits<Float>::quiet_NaN(), false},
      {"plus infinity", inf, false},
      {"minus infinity", -inf, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(quarter_turns::NeedsReduction(row.x), row.reduced) << row.name;
    if (row.reduced) {
      ExpectNearLibrary(row.x, row.name);
      continue;
    }
    const SineCosineOf<Float> both = SinCosRadiansOf(row.x);
    ExpectSameBits(SinRadiansOf(row.x), std::sin(row.x), row.name);
    ExpectSameBits(CosRadiansOf(row.x), std::cos(row.x), row.name);
    ExpectSameBits(both.sin, std::sin(row.x), row.name);
    ExpectSameBits(both.cos, std::cos(row.x), row.name);
  }
}

TYPED_TEST(Trigonometry, KeepsTheSignOfZeroAndGivesNaNForNaNAndInfinity) {
  using Float = TypeParam;
  const Float inf = std::numeric_limits<Float>::infinity();
  EXPECT_TRUE(SinRadiansOf(-Float{0}) == 0 && std::signbit(SinRadiansOf(-Float{0})));
  EXPECT_TRUE(SinCosRadiansOf(-Float{0}).sin == 0 && std::signbit(SinCosRadiansOf(-Float{0}).sin));
  EXPECT_EQ(CosRadiansOf(-Float{0}), Float{1});
  for (const Float x : {std::numeric_limits<Float>::quiet_NaN(), inf, -inf}) {
    EXPECT_TRUE(std::isnan(SinRadiansOf(x))) << double(x);
    EXPECT_TRUE(std::isnan(CosRadiansOf(x))) << double(x);
    EXPECT_TRUE(std::isnan(SinCosRadiansOf(x).sin)) << double(x);
    EXPECT_TRUE(std::isnan(SinCosRadiansOf(x).cos)) << double(x);
  }
}

}  // namespace
}  // namespace orbital
