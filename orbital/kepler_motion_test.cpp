// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/kepler_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orbital {
namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;
constexpr double kAnomalyTolerance = 1e-11;   // degrees, Newton against bisection
constexpr double kResidualTolerance = 1e-13;  // radians, E − e·sin E − M
constexpr double kWorkedTolerance = 1e-12;    // degrees, against 40-digit references

// E − e·sin E = M by bisection in extended precision: slow, but it cannot miss, since
// the left side grows with E. M in radians within [0, 2π).
long double BisectedAnomaly(long double M, long double e) {
  long double low = 0.0L, high = 2.0L * kPiL;
  for (int k = 0; k < 200 && low < high; ++k) {
    const long double mid = (low + high) / 2.0L;
    if (mid <= low || mid >= high) break;
    (mid - e * std::sin(mid) < M ? low : high) = mid;
  }
  return (low + high) / 2.0L;
}

TEST(ReduceIntoTurn, BringsEveryAngleIntoZeroToThreeSixty) {
  struct Row {
    const char* name;
    double degrees;
    double reduced;
  } const rows[] = {
      {"inside", 123.5, 123.5},
      {"zero", 0.0, 0.0},
      {"a full turn is zero", 360.0, 0.0},
      {"just above a turn", 360.25, 0.25},
      {"negative", -90.0, 270.0},
      {"a negative turn", -360.0, 0.0},
      {"many turns", 3600.0 + 45.0, 45.0},
      {"many negative turns", -3600.0 - 45.0, 315.0},
      {"tiny negative rounds to a whole turn: zero", -1e-20, 0.0},
  };
  for (const Row& row : rows) EXPECT_EQ(ReduceIntoTurn(row.degrees), row.reduced) << row.name;
  EXPECT_TRUE(std::isnan(ReduceIntoTurn(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(ReduceIntoTurn(std::numeric_limits<double>::quiet_NaN())));
}

// References from mpmath at 40 digits:
//   mp.findroot(lambda x: x - e*mp.sin(x) - M*mp.pi/180, start) * 180/mp.pi
TEST(EccentricAnomaly, MatchesWorkedValues) {
  struct Row {
    const char* name;
    double M;  // degrees
    double e;
    double E;  // degrees
  } const rows[] = {
      {"circle", 77.0, 0.0, 77.0},
      {"perihelion", 0.0, 0.967, 0.0},
      {"aphelion", 180.0, 0.999, 180.0},
      {"moderate", 30.0, 0.2, 36.876559371142010965},
      {"quarter at 0.5", 90.0, 0.5, 115.79362093315423218},
      {"just before a turn", 359.0, 0.5, 358.0004058846121915},
      {"Halley-like, near perihelion", 10.0, 0.967, 55.853442869302277792},
      {"past aphelion", 200.0, 0.974, 190.15792714837033254},
      {"e = 0.999, one degree past perihelion", 1.0, 0.999, 26.869504195760045865},
      {"M reduced first: -160 is 200", -160.0, 0.974, 190.15792714837033254},
      {"M reduced first: ten turns on", 3610.0, 0.967, 55.853442869302277792},
  };
  for (const Row& row : rows) {
    const double E = EccentricAnomaly(row.M, row.e);
    ASSERT_TRUE(std::isfinite(E)) << row.name;
    EXPECT_NEAR(E, row.E, kWorkedTolerance) << row.name;
  }
}

// Every M of the turn, in steps of 0.05°, and the awkward ones at its ends: Newton's
// result solves the equation, agrees with bisection and grows with M.
TEST(EccentricAnomaly, ConvergesOverTheWholeTurnUpToNearlyParabolic) {
  const double eccentricities[] = {0.0, 0.5, 0.967, 0.974, 0.999};
  const double ends[] = {1e-300, 1e-12, 1e-6, 0.001, 179.999, 180.001, 359.999, 359.999999999999};
  for (const double e : eccentricities) {
    double previous = -1.0;
    auto check = [&](double M, bool ordered) {
      const double E = EccentricAnomaly(M, e);
      ASSERT_TRUE(std::isfinite(E)) << "e " << e << ", M " << M;
      ASSERT_GE(E, 0.0) << "e " << e << ", M " << M;
      ASSERT_LT(E, 360.0) << "e " << e << ", M " << M;
      const long double radians = E * (kPiL / 180.0L);
      const long double mRadians = M * (kPiL / 180.0L);
      ASSERT_NEAR(double(radians - e * std::sin(radians) - mRadians), 0.0, kResidualTolerance)
          << "e " << e << ", M " << M;
      ASSERT_NEAR(E, double(BisectedAnomaly(mRadians, e) * (180.0L / kPiL)), kAnomalyTolerance)
          << "e " << e << ", M " << M;
      if (ordered) {
        ASSERT_GE(E, previous) << "e " << e << ", M " << M;
        previous = E;
      }
    };
    for (int k = 0; k < 7200; ++k) check(k * 0.05, true);
    for (const double M : ends) check(M, false);
  }
}

TEST(EccentricAnomaly, IsNaNForANonFiniteMeanAnomaly) {
  EXPECT_TRUE(std::isnan(EccentricAnomaly(std::numeric_limits<double>::infinity(), 0.5)));
  EXPECT_TRUE(std::isnan(EccentricAnomaly(std::numeric_limits<double>::quiet_NaN(), 0.999)));
}

TEST(TrueAnomaly, MatchesWorkedValues) {
  struct Row {
    const char* name;
    double E;  // degrees
    double e;
    double nu;  // degrees
  } const rows[] = {
      {"circle: ν = E", 123.0, 0.0, 123.0},
      {"perihelion", 0.0, 0.967, 0.0},
      {"aphelion", 180.0, 0.5, 180.0},
      // tan(ν/2) = √(1.5/0.5)·tan 45° = √3, so ν/2 = 60°.
      {"quarter of E at 0.5", 90.0, 0.5, 120.0},
      // tan(ν/2) = √3·tan 135° = −√3: ν/2 = 120° (atan2 keeps the half-turn).
      {"three quarters of E at 0.5", 270.0, 0.5, 240.0},
  };
  for (const Row& row : rows) {
    const double nu = TrueAnomaly(row.E, row.e);
    ASSERT_TRUE(std::isfinite(nu)) << row.name;
    EXPECT_NEAR(nu, row.nu, kWorkedTolerance) << row.name;
  }
}

// The distance a(1 − e·cos E) from the eccentric anomaly equals a(1 − e²)/(1 + e·cos ν)
// from the true one, over the whole turn; ν stays within a turn.
TEST(TrueAnomaly, GivesTheSameDistanceAsTheEccentricAnomaly) {
  for (const double e : {0.0, 0.5, 0.967, 0.974, 0.999}) {
    for (int k = 0; k < 3600; ++k) {
      const double E = k * 0.1;  // degrees
      const double nu = TrueAnomaly(E, e);
      ASSERT_TRUE(std::isfinite(nu));
      ASSERT_GE(nu, 0.0);
      ASSERT_LE(nu, 360.0);
      const long double fromE = 1.0L - e * std::cos(E * (kPiL / 180.0L));
      const long double fromNu = (1.0L - e * e) / (1.0L + e * std::cos(nu * (kPiL / 180.0L)));
      ASSERT_NEAR(double(fromNu / fromE), 1.0, 1e-9) << "e " << e << ", E " << E;
    }
  }
}

}  // namespace
}  // namespace orbital
