// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/longitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "orbital/constants.h"
#include "orbital/planet_elements.h"

namespace orbital {
namespace {

// The shared constants rounded to double, as the double-precision checks below use them.
constexpr double kPi = orbital::kPi;
constexpr double kJ2000 = orbital::kJ2000;  // Julian Day of J2000.0

// Worked figures are given to four or six decimals of a degree; the
// independent evaluation below agrees to about 1e-12 degrees.
constexpr double kFourDecimals = 5e-5;        // degrees
constexpr double kSixDecimals = 5e-7;         // degrees
constexpr double kReferenceTolerance = 1e-9;  // degrees
constexpr double kAnomalyTolerance = 1e-13;   // radians, between two evaluations of one iterate
constexpr double kSevenDecimals = 5e-8;       // radians

// n-th iterate of E = M + e sin E from E0 = 0, in plain double precision: the
// iteration as defined, without any stopping rule.
double Iterate(double M, double e, int n) {
  double E = 0.0;
  for (int k = 0; k < n; ++k) E = std::sin(E) * e + M;
  return E;
}

TEST(SolveKepler, ReturnsExactValuesWhereTheIterationIsTrivial) {
  struct Row {
    const char* name;
    double M;  // radians
    double e;
    double E;  // radians
  } const rows[] = {
      {"M = 0 stops at E1 = 0", 0.0, 0.5, 0.0},
      {"M = 0 near e = 1", 0.0, 0.999, 0.0},
      {"circle: E2 = E1 = M", 1.234, 0.0, 1.234},
      {"circle, negative M", -2.5, 0.0, -2.5},
      {"circle, |M| below the tolerance", 5e-8, 0.0, 5e-8},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SolveKepler(row.M, row.e), row.E) << row.name;
  }
}

// The result is the first iterate within 1e-7 rad of the one before, or E39.
TEST(SolveKepler, StopsAtTheFirstCloseIterateOrAtTheThirtyNinth) {
  struct Row {
    const char* name;
    double M;  // radians
    double e;
    int iterates;
  } const rows[] = {
      {"Mars at J2000.0", 19.373 * kPi / 180.0, 0.09340062, 8},
      {"eccentricity near 1 does not converge", 0.01, 0.99, 39},
      {"parabolic limit does not converge", 0.01, 1.0, 39},
  };
  for (const Row& row : rows) {
    const int iterates = row.iterates;
    const double E = SolveKepler(row.M, row.e);
    ASSERT_TRUE(std::isfinite(E)) << row.name;
    EXPECT_NEAR(E, Iterate(row.M, row.e, iterates), kAnomalyTolerance) << row.name;
    // Neither one iterate earlier nor one later.
    EXPECT_GT(std::fabs(E - Iterate(row.M, row.e, iterates - 1)), 1e-10) << row.name;
    EXPECT_GT(std::fabs(E - Iterate(row.M, row.e, iterates + 1)), 1e-10) << row.name;
  }
}

// Worked figures for Mars at J2000.0, from the program's own elements and
// conversion: M = 19.373 degrees = 0.3381226 rad, E = 0.3720787 rad.
TEST(SolveKepler, SolvesMarsAtJ2000FromItsOwnElements) {
  double a = 0.0, e = 0.0, i = 0.0, node = 0.0, perihelion = 0.0, M = 0.0;
  PlanetElements("Mars", 0.0, a, e, i, node, perihelion, M);
  const double MRadians = static_cast<double>(M * kRadiansPerDegree);
  ASSERT_TRUE(std::isfinite(MRadians) && std::isfinite(e));
  EXPECT_NEAR(MRadians, 0.3381226, kSevenDecimals);
  EXPECT_NEAR(SolveKepler(MRadians, e), 0.3720787, kSevenDecimals);
}

// Worked values at J2000.0, where T = 0 and neither precession nor a
// correction enters for the inner planets.
TEST(HeliocentricLongitude, ReproducesTheInnerPlanetsAtJ2000) {
  struct Row {
    const char* name;
    double longitude;  // degrees
  } const rows[] = {
      {"Merkur", 253.7835},  // cos u < 0: 180 added
      {"Venus", 182.6076},
      {"Erde", 100.3821},
      {"Mars", 359.4319},  // node + lambda0 = -0.568064: 360 added
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(HeliocentricLongitude(row.name, kJ2000), row.longitude, kFourDecimals) << row.name;
  }
  // Mars to six decimals: 360 + node 49.558093 + lambda0 -50.126157.
  EXPECT_NEAR(HeliocentricLongitude("Mars", kJ2000), 359.431936, kSixDecimals);
}

// The precession term is not folded back into 0..360.
TEST(HeliocentricLongitude, LeavesTheEarthBelowZeroAfterPrecession) {
  const double jd = 2462767.5;
  const double precession = -11222.5 * 0.01396 / 365.25;  // degrees, -0.4289
  const double longitude = HeliocentricLongitude("Erde", jd);
  EXPECT_NEAR(longitude, -0.4011, kFourDecimals);
  EXPECT_NEAR(longitude - precession, 0.0278, kFourDecimals);
}

// Reference values from an independent double-precision evaluation of the
// element table, Kepler's equation, the projection, precession and the series
// of corrections (at J2000.0, at a = 0, on 1 January 2024 and in 1600), kept
// in orbital/reference/giant_longitudes.py, which prints these rows:
//   python3 orbital/reference/giant_longitudes.py
TEST(HeliocentricLongitude, AddsTheCorrectionForTheGiantPlanets) {
  struct Row {
    const char* name;
    double jd;
    double longitude;  // degrees
  } const rows[] = {
      {"Jupiter", kJ2000, 36.298648498269},
      {"Saturn", kJ2000, 45.723132691297},
      {"Uranus", kJ2000, 316.417140862970},
      {"Neptun", kJ2000, 303.927193499114},
      {"Jupiter", 2438000.5, 346.421216043169},
      {"Saturn", 2438000.5, 312.459652282394},
      {"Uranus", 2438000.5, 152.634439044190},
      {"Neptun", 2438000.5, 223.983104075415},
      {"Jupiter", 2460310.5 - 1.0 / 24, 45.660040640893},
      {"Saturn", 2460310.5 - 1.0 / 24, 337.258105989260},
      {"Uranus", 2460310.5 - 1.0 / 24, 51.585759006911},
      {"Neptun", 2460310.5 - 1.0 / 24, 356.457447939989},
      {"Jupiter", 2305447.5, 139.534622661200},
      {"Saturn", 2305447.5, 207.422437943234},
      {"Uranus", 2305447.5, 35.714175486543},
      {"Neptun", 2305447.5, 151.908167070425},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(HeliocentricLongitude(row.name, row.jd), row.longitude, kReferenceTolerance)
        << row.name << " at JD " << row.jd;
  }
}

// For a node beyond 90 degrees the quadrant is restored with +180 and the
// sum is lifted by 360 only below 0: over one orbit the longitude runs from
// about node - 90 up to about node + 270, past 360, and drops once.
TEST(HeliocentricLongitude, RunsPast360ForGiantsWithANodeBeyond90) {
  struct Row {
    const char* name;
    double node;        // degrees at J2000.0
    double periodDays;  // one orbit
  } const rows[] = {
      {"Jupiter", 100.464, 4332.59},
      {"Saturn", 113.666, 10759.22},
      {"Neptun", 131.784, 60190.0},
  };
  constexpr double kMargin = 3.0;  // degrees: corrections, precession and the node's drift
  for (const Row& row : rows) {
    double highest = 0.0;
    int drops = 0;
    double previous = HeliocentricLongitude(row.name, kJ2000);
    for (int step = 1; step <= 2000; ++step) {
      const double longitude =
          HeliocentricLongitude(row.name, kJ2000 + row.periodDays * step / 2000);
      ASSERT_TRUE(longitude >= row.node - 90.0 - kMargin && longitude <= row.node + 270.0 + kMargin)
          << row.name << " step " << step << ": " << longitude;
      if (longitude < previous - 180.0) ++drops;
      highest = std::fmax(highest, longitude);
      previous = longitude;
    }
    EXPECT_GT(highest, 360.0) << row.name;
    EXPECT_EQ(drops, 1) << row.name;
  }
}

// Names outside the eight planets are computed as "Venus", with no correction.
TEST(HeliocentricLongitude, ComputesAnUnknownNameAsVenus) {
  const char* names[] = {"Ceres", "jupiter", "", "Venus ", "Neptune"};
  const double jds[] = {kJ2000, 2438000.5, 2460310.458333, 1000000.0};
  for (const char* name : names) {
    for (double jd : jds) {
      EXPECT_EQ(HeliocentricLongitude(name, jd), HeliocentricLongitude("Venus", jd))
          << '"' << name << "\" at JD " << jd;
    }
  }
}

// "Pluto" has no elements; they are all taken as 0, which leaves the
// precession term alone: 0.01396 degrees per Julian year before J2000.0.
TEST(HeliocentricLongitude, GivesOnlyThePrecessionTermForPluto) {
  struct Row {
    double jd;
    double longitude;  // degrees
  } const rows[] = {
      {kJ2000, 0.0},
      {kJ2000 - 365.25, 0.01396},
      {kJ2000 + 36525.0, -1.396},
      {kJ2000 - 3652500.0, 139.6},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(HeliocentricLongitude("Pluto", row.jd), row.longitude, 1e-12) << row.jd;
  }
}

// Far from J2000.0 the elements drift, yet every planet still gets a finite value.
TEST(HeliocentricLongitude, StaysFiniteOverTenThousandYears) {
  const char* names[] = {"Merkur",  "Venus",  "Erde",   "Mars",
                         "Jupiter", "Saturn", "Uranus", "Neptun"};
  for (const char* name : names) {
    for (double jd = kJ2000 - 1826250.0; jd <= kJ2000 + 1826250.0; jd += 997.3) {
      ASSERT_TRUE(std::isfinite(HeliocentricLongitude(name, jd))) << name << " at JD " << jd;
    }
  }
}

}  // namespace
// The waves worked out once for a date give every planet the very longitude that its
// own evaluation gives, bit for bit.
TEST(HeliocentricLongitude, IsTheSameWithTheWavesOfItsDate) {
  const char* names[] = {"Merkur", "Venus", "Erde", "Mars", "Jupiter", "Saturn", "Uranus", "Neptun", "Pluto", "Ceres"};
  for (const double jd : {2451545.0, 2438000.5, 2460310.5 - 1.0 / 24, 2305447.5, 1e9, -3e6}) {
    const PerturbationHarmonics harmonics = OuterPlanetHarmonics(jd);
    for (const char* name : names) {
      const double alone = HeliocentricLongitude(name, jd);
      const double withWaves = HeliocentricLongitude(name, jd, harmonics);
      ASSERT_TRUE(std::isfinite(alone)) << name << " at JD " << jd;
      EXPECT_EQ(std::memcmp(&alone, &withWaves, sizeof alone), 0) << name << " at JD " << jd;
    }
  }
}

}  // namespace orbital
