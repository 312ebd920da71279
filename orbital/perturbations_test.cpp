// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/perturbations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbital {
namespace {

// Coefficients are tenths of an arcminute; sines of whole turns leave ~1e-14.
constexpr double kArcminuteTolerance = 1e-9;  // arcminutes

constexpr double kAngleZeroJD = 2438000.5;   // a = 0
constexpr double kQuarterTurnDays = 4800.0;  // a grows by pi/2

double CorrectionOf(const char* name, double jd) {
  double correction = 1e300;  // must be overwritten
  OuterPlanetPerturbations(name, jd, correction);
  return correction;
}

// At a = 0 only the constant and the cosines count; at a = pi the cosines of
// odd multiples change sign; at a = pi/2 the sines of odd multiples and the
// cosines of even multiples count, with alternating signs. Worked by hand
// from the coefficient table.
TEST(OuterPlanetPerturbations, ReproduceTheSeriesAtQuarterTurns) {
  struct Row {
    const char* name;
    double atZero, atHalfPi, atPi;  // arcminutes
  } const rows[] = {
      {"Jupiter", +0.9, +8.4, -3.7},
      {"Saturn", -11.4, -22.4, -7.0},
      {"Uranus", -48.9, -39.5, -43.7},
      {"Neptun", +34.2, +30.1, +32.4},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(CorrectionOf(row.name, kAngleZeroJD), row.atZero, kArcminuteTolerance) << row.name;
    EXPECT_NEAR(CorrectionOf(row.name, kAngleZeroJD + kQuarterTurnDays), row.atHalfPi,
                kArcminuteTolerance)
        << row.name;
    EXPECT_NEAR(CorrectionOf(row.name, 2447600.5), row.atPi, kArcminuteTolerance) << row.name;
  }
}

// Every term repeats after 19200 days, before the epoch as after it.
TEST(OuterPlanetPerturbations, RepeatAfter19200Days) {
  const char* names[] = {"Jupiter", "Saturn", "Uranus", "Neptun"};
  const double jds[] = {2451545.0, 2438000.5 - 12345.6, 2460310.458333, 1721057.5, 2299160.458333};
  for (const char* name : names) {
    for (double jd : jds) {
      const double here = CorrectionOf(name, jd);
      ASSERT_TRUE(std::isfinite(here)) << name << " at JD " << jd;
      ASSERT_LT(std::fabs(here), 60.0) << name << " at JD " << jd;  // under a degree
      EXPECT_NEAR(CorrectionOf(name, jd + 19200.0), here, kArcminuteTolerance)
          << name << " at JD " << jd;
    }
  }
}

// Only the four exact names select a series; any other leaves the variable alone.
TEST(OuterPlanetPerturbations, WriteNothingForAnyOtherName) {
  const char* names[] = {"Mars",    "Pluto",   "jupiter", "SATURN", "Uranus ",
                         " Neptun", "Neptune", "Erde",    ""};
  for (const char* name : names) {
    double correction = -123.25;
    OuterPlanetPerturbations(name, 2451545.0, correction);
    EXPECT_EQ(correction, -123.25) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace orbital
