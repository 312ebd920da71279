// SPDX-License-Identifier: GPL-3.0-or-later
#include "field_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace elements {
namespace {

TEST(FieldValues, ReadNumbersAsTheFilesWriteThem) {
  struct Row {
    const char* field;
    std::optional<double> value;
  } const rows[] = {
      {"  0.0794013", 0.0794013}, {"+1.5", 1.5},    {"-12.25 ", -12.25}, {"2.5e3", 2500.0},
      {".5", 0.5},                {"", {}},         {"   ", {}},         {"1.2.3", {}},
      {"abc", {}},                {"inf", {}},      {"nan", {}},         {"1e400", {}},
      {"1,5", {}},                {"- 1", {}},      {"++1", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(NumberOf(row.field), row.value) << row.field;
  EXPECT_EQ(IntegerOf(" 2022 "), 2022);
  EXPECT_EQ(IntegerOf("20.5"), std::nullopt);
  EXPECT_EQ(IntegerOf(""), std::nullopt);
}

// Julian Days from the US Naval Observatory's converter and Meeus, Astronomical Algorithms, ch. 7.
TEST(FieldValues, TurnCalendarDaysIntoJulianDays) {
  struct Row {
    const char* name;
    std::int64_t year;
    int month;
    double day;
    std::optional<double> jd;
  } const rows[] = {
      {"the MPC's K2289", 2022, 8, 9.0, 2459800.5},
      {"J2000.0", 2000, 1, 1.5, 2451545.0},
      {"Meeus 7.a: Sputnik", 1957, 10, 4.81, 2436116.31},
      {"first Gregorian day", 1582, 10, 15.0, 2299160.5},
      {"last Julian day", 1582, 10, 4.0, 2299159.5},
      {"Meeus: -4712 January 1.5", -4712, 1, 1.5, 0.0},
      {"Meeus 7.b: 333 January 27.5", 333, 1, 27.5, 1842713.0},
      {"leap day 2024", 2024, 2, 29.0, 2460369.5},
      {"leap day 1500, Julian: 30 169 days before the first Gregorian day", 1500, 2, 29.0, 2268991.5},
      {"the end of a 31-day month", 2022, 1, 31.999, 2459611.499},
      {"no leap day 2023", 2023, 2, 29.0, {}},
      {"no leap day 1900", 1900, 2, 29.0, {}},
      {"the days the reform left out", 1582, 10, 10.0, {}},
      {"day 32", 2022, 1, 32.0, {}},
      {"day 0.5", 2022, 1, 0.5, {}},
      {"month 13", 2022, 13, 1.0, {}},
      {"month 0", 2022, 0, 1.0, {}},
      {"NaN day", 2022, 1, std::nan(""), {}},
      {"a year beyond any epoch", 5'000'000'000, 1, 1.0, {}},
  };
  for (const Row& row : rows) {
    const std::optional<double> jd = JulianDayOfCalendarDay(row.year, row.month, row.day);
    ASSERT_EQ(jd.has_value(), row.jd.has_value()) << row.name;
    if (jd) {
      EXPECT_NEAR(*jd, *row.jd, 1e-9) << row.name;
    }
  }
}

TEST(FieldValues, SayWhyElementsMakeNoOrbit) {
  const orbital::ConicElements good{2.5, 0.1, 10.0, 80.0, 70.0, 2460000.5};
  struct Row {
    const char* name;
    orbital::ConicElements conic;
    const char* reason;
  } const rows[] = {
      {"good", good, ""},
      {"a parabola", {1.0, 1.0, 90.0, 0.0, 0.0, 2460000.5}, ""},
      {"retrograde to the pole", {1.0, 3.0, 180.0, 0.0, 0.0, 0.0}, ""},
      {"q zero", {0.0, 0.1, 10.0, 80.0, 70.0, 2460000.5}, "Periheldistanz 0 AE ist nicht positiv"},
      {"q negative", {-1.5, 0.1, 10.0, 80.0, 70.0, 2460000.5}, "Periheldistanz -1,5 AE ist nicht positiv"},
      {"e negative", {2.5, -0.25, 10.0, 80.0, 70.0, 2460000.5}, "Exzentrizität -0,25 ist negativ"},
      {"i too large", {2.5, 0.1, 200.0, 80.0, 70.0, 2460000.5}, "Neigung 200° liegt nicht zwischen 0 und 180"},
      {"i negative", {2.5, 0.1, -1.0, 80.0, 70.0, 2460000.5}, "Neigung -1° liegt nicht zwischen 0 und 180"},
      {"T infinite", {2.5, 0.1, 10.0, 80.0, 70.0, INFINITY}, "Periheldatum ist keine endliche Zahl"},
      {"node NaN", {2.5, 0.1, 10.0, NAN, 70.0, 2460000.5}, "Knotenlänge ist keine endliche Zahl"},
  };
  for (const Row& row : rows) EXPECT_EQ(ConicProblem(row.conic), row.reason) << row.name;
}

}  // namespace
}  // namespace elements
