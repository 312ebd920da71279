// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/planet_elements.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbital {
namespace {

// Every figure below is given to six decimals or more.
constexpr double kDegreeTolerance = 1e-9;  // degrees
constexpr double kAuTolerance = 1e-12;     // AU
constexpr double kRatioTolerance = 1e-12;  // eccentricity, no unit

struct Elements {
  double a = 0.0, e = 0.0, i = 0.0, node = 0.0, perihelion = 0.0, M = 0.0;
};

Elements ElementsOf(const char* name, double T) {
  Elements el;
  PlanetElements(name, T, el.a, el.e, el.i, el.node, el.perihelion, el.M);
  return el;
}

// At J2000.0 every element is the constant term of the planet's row, and so
// is the mean anomaly, which needs no reduction there.
TEST(PlanetElements, AreTheConstantTermsAtJ2000) {
  struct Row {
    const char* name;
    Elements expected;
  } const rows[] = {
      {"Merkur", {0.38709831, 0.205632, 7.004986, 48.330893, 77.456119, 174.7948}},
      {"Venus", {0.72332982, 0.00677188, 3.394662, 76.67992, 131.563707, 50.4161}},
      {"Erde", {1.000001018, 0.01670862, 0.0, 0.0, 102.937348, 357.5291}},
      {"Mars", {1.523679342, 0.09340062, 1.849726, 49.558093, 336.060234, 19.373}},
      {"Jupiter", {5.202603, 0.048495, 1.3033, 100.464, 14.3313, 20.0202}},
      {"Saturn", {9.55491, 0.055509, 2.4889, 113.666, 93.0568, 317.0207}},
      {"Uranus", {19.218446, 0.046296, 0.7732, 74.006, 173.0052, 141.0499}},
      {"Neptun", {30.110387, 0.008988, 1.77, 131.784, 48.1237, 256.225}},
  };
  for (const Row& row : rows) {
    const Elements got = ElementsOf(row.name, 0.0);
    EXPECT_NEAR(got.a, row.expected.a, kAuTolerance) << row.name;
    EXPECT_NEAR(got.e, row.expected.e, kRatioTolerance) << row.name;
    EXPECT_NEAR(got.i, row.expected.i, kDegreeTolerance) << row.name;
    EXPECT_NEAR(got.node, row.expected.node, kDegreeTolerance) << row.name;
    EXPECT_NEAR(got.perihelion, row.expected.perihelion, kDegreeTolerance) << row.name;
    EXPECT_NEAR(got.M, row.expected.M, kDegreeTolerance) << row.name;
  }
}

// Whole turns are removed from the mean anomaly, toward zero first and then
// lifted into 0..360; every figure is worked out by hand from the rows.
TEST(PlanetElements, ReduceTheMeanAnomalyInto0To360) {
  struct Row {
    const char* name;
    double T;            // Julian centuries
    double meanAnomaly;  // degrees
  } const rows[] = {
      {"Erde", -0.01, 357.538597},   // -2.461403 before reduction
      {"Erde", 1.0, 356.5794},       // 36356.5794 before reduction
      {"Erde", -1.0, 358.4788},      // -35641.5212: +99 turns, then +360
      {"Jupiter", 1.0, 174.71035},   // 3054.71035: -8 turns
      {"Jupiter", -1.0, 225.33005},  // -3014.66995: +8 turns, then +360
      {"Merkur", 0.5, 31.05265},     // 74911.05265: -208 turns
      {"Neptun", 10.0, 280.7954},    // 2440.7954: -6 turns
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(ElementsOf(row.name, row.T).M, row.meanAnomaly, kDegreeTolerance)
        << row.name << " at T = " << row.T;
  }
}

// At these T (found by stepping T one unit in the last place at a time) the
// mean anomaly before reduction is exactly -720, -360, 360, 720 or 3600 as a
// double. It must come out as 0, never as 360.
TEST(PlanetElements, ReduceExactMultiplesOf360ToZero) {
  struct Row {
    const char* name;
    double T;                // Julian centuries
    double beforeReduction;  // degrees, for the message only
  } const rows[] = {
      {"Jupiter", 0.11203114097167383, 360.0}, {"Jupiter", -0.12522537103170153, -360.0},
      {"Jupiter", 0.23065939697336152, 720.0}, {"Jupiter", -0.24385362703338923, -720.0},
      {"Jupiter", 1.179685444986863, 3600.0},  {"Erde", 6.8637921817620053e-05, 360.0},
      {"Erde", -0.019931889703212531, -360.0}, {"Erde", 0.010068901734332697, 720.0},
      {"Erde", -0.029932153515727609, -720.0}, {"Erde", 0.09007101223445331, 3600.0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ElementsOf(row.name, row.T).M, 0.0) << row.name << " at " << row.beforeReduction;
  }
}

TEST(PlanetElements, ReturnNodePerihelionAndEccentricityAsComputed) {
  const Elements venus = ElementsOf("Venus", 200.0);
  EXPECT_NEAR(venus.e, -0.00278132, kRatioTolerance);           // negative far from J2000.0
  EXPECT_NEAR(venus.perihelion, 412.007467, kDegreeTolerance);  // beyond 360
  EXPECT_NEAR(venus.node, 256.903720, kDegreeTolerance);

  const Elements earth = ElementsOf("Erde", -123.0);
  EXPECT_EQ(earth.i, 0.0);
  EXPECT_EQ(earth.node, 0.0);
  EXPECT_NEAR(earth.perihelion, -108.5644607, kDegreeTolerance);  // below 0
}

// Over ten thousand years either side of J2000.0 every output is finite and
// the mean anomaly stays within 0..360 (360 itself only for a value a hair
// below 0 that rounds up when 360 is added).
TEST(PlanetElements, StayFiniteWithTheMeanAnomalyInRange) {
  const char* names[] = {"Merkur",  "Venus",  "Erde",   "Mars",
                         "Jupiter", "Saturn", "Uranus", "Neptun"};
  for (const char* name : names) {
    for (double T = -100.0; T <= 100.0; T += 0.0731) {
      const Elements el = ElementsOf(name, T);
      ASSERT_TRUE(std::isfinite(el.a) && std::isfinite(el.e) && std::isfinite(el.i) &&
                  std::isfinite(el.node) && std::isfinite(el.perihelion))
          << name << " at T = " << T;
      ASSERT_TRUE(el.M >= 0.0 && el.M <= 360.0) << name << " at T = " << T << ": " << el.M;
    }
  }
}

// Names are matched exactly; for any other name only M is written, as 0.
TEST(PlanetElements, WriteOnlyAZeroMeanAnomalyForAnUnknownName) {
  const char* names[] = {"merkur", "Merkur ", " Erde", "Pluto", "MARS", "Neptune", ""};
  for (const char* name : names) {
    double a = 11.0, e = 22.0, i = 33.0, node = 44.0, perihelion = 55.0, M = 66.0;
    PlanetElements(name, 0.7, a, e, i, node, perihelion, M);
    EXPECT_EQ(a, 11.0) << '"' << name << '"';
    EXPECT_EQ(e, 22.0) << '"' << name << '"';
    EXPECT_EQ(i, 33.0) << '"' << name << '"';
    EXPECT_EQ(node, 44.0) << '"' << name << '"';
    EXPECT_EQ(perihelion, 55.0) << '"' << name << '"';
    EXPECT_EQ(M, 0.0) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace orbital
