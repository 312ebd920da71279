// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/calendar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace orbital {
namespace {

// Julian Days near 2.4 million are held to about 5e-10 days.
constexpr double kDayTolerance = 1e-9;  // days
// JulianDay counts from 0 h UT less one hour.
constexpr double kOneHour = 1.0 / 24.0;  // days

struct Date {
  int day;
  int month;
  int year;
};

bool operator==(const Date& a, const Date& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

std::string ToText(const Date& d) {
  return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

double JulianDayOf(const Date& d) { return JulianDay(d.year, d.month, d.day); }

Date Rolled(Date d, int step) {
  d.day += step;
  RollDate(d.day, d.month, d.year);
  return d;
}

// Standard astronomical Julian Days of 0 h UT (published tables), and the
// values of this count where it departs from them on purpose.
TEST(JulianDay, MatchesTheAstronomicalCountLessOneHour) {
  struct Row {
    const char* name;
    int year, month, day;
    double julianDayAt0h;  // days
  } const rows[] = {
      {"J2000 day", 2000, 1, 1, 2451544.5},
      {"first Gregorian day", 1582, 10, 15, 2299160.5},
      {"last Julian day", 1582, 10, 4, 2299159.5},
      {"10 Oct 1582 stays Julian (= 20 Oct)", 1582, 10, 10, 2299165.5},
      {"modified Julian Day epoch", 1858, 11, 17, 2400000.5},
      {"1 Jan 1900", 1900, 1, 1, 2415020.5},
      {"1 Mar 2100, after a common February", 2100, 3, 1, 2488128.5},
      {"1 Jan 2024", 2024, 1, 1, 2460310.5},
      {"1 Jan year 0, Julian", 0, 1, 1, 1721057.5},
      {"1 Jan -4711, Julian", -4711, 1, 1, 365.5},
      // Int cuts a negative 365.25 * Y toward zero: one day above the true -0.5.
      {"1 Jan -4712, cut toward zero", -4712, 1, 1, 0.5},
      {"1 Mar -4713, cut toward zero", -4713, 3, 1, -305.5},
  };
  for (const Row& row : rows) {
    const double jd = JulianDay(row.year, row.month, row.day);
    ASSERT_TRUE(std::isfinite(jd)) << row.name;
    EXPECT_NEAR(jd, row.julianDayAt0h - kOneHour, kDayTolerance) << row.name;
  }
}

TEST(JulianDay, CountsMonthsAndDaysOutsideTheCalendarOnLinearly) {
  struct Row {
    const char* name;
    int year, month, day;
    int sameYear, sameMonth, sameDay;
    double daysLater;  // days from the second date to the first
  } const rows[] = {
      {"month 13 is January of the next year", 2023, 13, 1, 2024, 1, 1, 0},
      {"month 14 is February of the next year", 2023, 14, 1, 2024, 2, 1, 0},
      {"month 0 is December of the year before", 2023, 0, 1, 2022, 12, 1, 0},
      {"29 Feb of a common year is 1 Mar", 2023, 2, 29, 2023, 3, 1, 0},
      {"day 0 is the last day of the month before", 2023, 3, 0, 2023, 2, 28, 0},
      {"day 41 of May is 10 June", 2023, 5, 41, 2023, 6, 10, 0},
      {"a negative day counts back", 2023, 3, -9, 2023, 2, 19, 0},
      {"month 15 is 30 days after month 14", 2023, 15, 1, 2023, 14, 1, 30},
      {"month 16 is 31 days after month 15", 2023, 16, 1, 2023, 15, 1, 31},
      {"14 Oct 1582 stays Julian", 1582, 10, 14, 1582, 10, 15, 9},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(JulianDay(row.year, row.month, row.day) -
                    JulianDay(row.sameYear, row.sameMonth, row.sameDay),
                row.daysLater, kDayTolerance)
        << row.name;
  }
  EXPECT_NEAR(JulianDay(2023, 13, 1), 2460310.5 - kOneHour, kDayTolerance);
}

// Far outside any calendar the count still comes out finite and sound: a
// year is 365 or 366 days long even where year*10000 would overflow an int.
TEST(JulianDay, IsFiniteAndSoundForExtremeIntegers) {
  const int extremes[] = {INT_MIN, INT_MIN + 1, -214749, -1,     0,           1,
                          2,       3,           13,      214748, INT_MAX - 1, INT_MAX};
  for (int year : extremes) {
    for (int month : extremes) {
      for (int day : extremes) {
        ASSERT_TRUE(std::isfinite(JulianDay(year, month, day)))
            << year << " " << month << " " << day;
      }
    }
  }

  const int years[] = {INT_MIN, -1000000, -214749, -214748, 214747, 214748, 1000000, INT_MAX - 1};
  for (int year : years) {
    const double length = JulianDay(year + 1, 1, 1) - JulianDay(year, 1, 1);
    EXPECT_TRUE(length == 365.0 || length == 366.0) << year << ": " << length;
  }
  EXPECT_GT(JulianDay(INT_MAX, INT_MAX, INT_MAX), JulianDay(INT_MAX, 12, 31));
  EXPECT_LT(JulianDay(INT_MIN, INT_MIN, INT_MIN), JulianDay(INT_MIN, 1, 1));
}

TEST(RollDate, GivesTheNextOrPreviousDay) {
  struct Row {
    const char* name;
    Date before;
    int step;  // days
    Date after;
  } const rows[] = {
      {"end of January", {31, 1, 2023}, +1, {1, 2, 2023}},
      {"end of April", {30, 4, 2023}, +1, {1, 5, 2023}},
      {"end of a common February", {28, 2, 2023}, +1, {1, 3, 2023}},
      {"into a leap day", {28, 2, 2024}, +1, {29, 2, 2024}},
      {"out of a leap day", {29, 2, 2024}, +1, {1, 3, 2024}},
      {"1900 is common", {28, 2, 1900}, +1, {1, 3, 1900}},
      {"2000 is leap", {28, 2, 2000}, +1, {29, 2, 2000}},
      {"end of the year", {31, 12, 2023}, +1, {1, 1, 2024}},
      {"back into a leap day", {1, 3, 2024}, -1, {29, 2, 2024}},
      {"2100 is common", {1, 3, 2100}, -1, {28, 2, 2100}},
      {"back into a month of 30 days", {1, 5, 2023}, -1, {30, 4, 2023}},
      {"back into a month of 31 days", {1, 8, 2023}, -1, {31, 7, 2023}},
      {"back into the year before", {1, 1, 2024}, -1, {31, 12, 2023}},
      {"Gregorian through the 1582 switch", {4, 10, 1582}, +1, {5, 10, 1582}},
      {"wraps after INT_MAX", {31, 12, INT_MAX}, +1, {1, 1, INT_MIN}},
      {"wraps before INT_MIN", {1, 1, INT_MIN}, -1, {31, 12, INT_MAX}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Rolled(row.before, row.step), row.after)
        << row.name << ": got " << ToText(Rolled(row.before, row.step));
  }
}

// Leap years by the Gregorian rule for every year, year 0 and negative years too.
TEST(RollDate, KnowsGregorianLeapYearsForEveryYear) {
  struct Row {
    int year;
    bool leap;
  } const rows[] = {
      {2000, true},  {2024, true},  {0, true},       {-4, true},       {-400, true},
      {1600, true},  {1500, false}, {1900, false},   {2023, false},    {2100, false},
      {-100, false}, {-1, false},   {INT_MIN, true}, {INT_MAX, false},
  };
  for (const Row& row : rows) {
    const Date afterFebruary28 = Rolled({28, 2, row.year}, +1);
    const Date beforeMarch1 = Rolled({1, 3, row.year}, -1);
    const Date expected = row.leap ? Date{29, 2, row.year} : Date{1, 3, row.year};
    EXPECT_EQ(afterFebruary28, expected) << row.year << ": got " << ToText(afterFebruary28);
    EXPECT_EQ(beforeMarch1.day, row.leap ? 29 : 28) << row.year;
  }
}

TEST(RollDate, CatchesMonths0And13AndPassesOtherValuesUnchanged) {
  struct Row {
    const char* name;
    Date before;
    Date after;
  } const rows[] = {
      {"month 13 then day 0 then month 0", {0, 13, 2023}, {31, 12, 2023}},
      {"month 13 keeps its day", {16, 13, 2023}, {16, 1, 2024}},
      {"month 0 takes day 31", {16, 0, 2023}, {31, 12, 2022}},
      {"day far beyond the month", {41, 5, 2023}, {41, 5, 2023}},
      {"day 30 of a common February", {30, 2, 2023}, {30, 2, 2023}},
      {"day 32 of a month of 30 days", {32, 4, 2023}, {32, 4, 2023}},
      {"negative day", {-1, 3, 2023}, {-1, 3, 2023}},
      {"month 14", {5, 14, 2023}, {5, 14, 2023}},
      {"negative month", {5, -1, 2023}, {5, -1, 2023}},
      {"valid date", {15, 6, 2023}, {15, 6, 2023}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Rolled(row.before, 0), row.after)
        << row.name << ": got " << ToText(Rolled(row.before, 0));
  }
}

// Steps one day at a time through the Gregorian era, crossing 1600, 1900,
// 2000 and 2100, and checks every step against the Julian Day count; then
// walks the same way back to the start.
TEST(RollDate, AgreesWithJulianDayDayByDayFrom1583To2400) {
  const Date first{1, 1, 1583};
  const Date last{31, 12, 2400};
  const double steps = JulianDayOf(last) - JulianDayOf(first);
  ASSERT_NEAR(steps, 298768.0, kDayTolerance);  // 818 Gregorian years, 199 of them leap, less 1

  Date date = first;
  for (int step = 0; step < 298768; ++step) {
    const Date next = Rolled(date, +1);
    ASSERT_NEAR(JulianDayOf(next) - JulianDayOf(date), 1.0, kDayTolerance)
        << ToText(date) << " -> " << ToText(next);
    ASSERT_TRUE(next.day >= 1 && next.day <= 31 && next.month >= 1 && next.month <= 12)
        << ToText(next);
    date = next;
  }
  EXPECT_EQ(date, last) << ToText(date);

  for (int step = 0; step < 298768; ++step) {
    const Date previous = Rolled(date, -1);
    ASSERT_NEAR(JulianDayOf(date) - JulianDayOf(previous), 1.0, kDayTolerance)
        << ToText(date) << " -> " << ToText(previous);
    date = previous;
  }
  EXPECT_EQ(date, first) << ToText(date);
}

// Before the switch JulianDay follows the Julian calendar and RollDate the
// Gregorian one: they part exactly at the century years that only the Julian
// calendar makes leap, and at the ten days that the switch leaves out.
TEST(RollDate, PartsFromTheJulianCalendarOnlyWhereTheCalendarsDiffer) {
  Date date{1, 1, 1100};
  int julianOnlyLeapDays = 0;
  int switches = 0;
  while (!(date == Date{31, 12, 1582})) {
    const Date next = Rolled(date, +1);
    const double days = JulianDayOf(next) - JulianDayOf(date);
    const bool julianOnlyLeapDay =
        date.day == 28 && date.month == 2 && date.year % 100 == 0 && date.year % 400 != 0;
    const bool acrossTheSwitch = date == Date{14, 10, 1582};
    const double expected = julianOnlyLeapDay ? 2.0 : acrossTheSwitch ? -9.0 : 1.0;
    ASSERT_NEAR(days, expected, kDayTolerance) << ToText(date) << " -> " << ToText(next);
    julianOnlyLeapDays += julianOnlyLeapDay;
    switches += acrossTheSwitch;
    date = next;
  }
  EXPECT_EQ(julianOnlyLeapDays, 4);  // 1100, 1300, 1400, 1500
  EXPECT_EQ(switches, 1);
  // Julian 5 to 14 October 1582 are Gregorian 15 to 24 October.
  EXPECT_NEAR(JulianDay(1582, 10, 5), JulianDay(1582, 10, 15), kDayTolerance);
}

// RollDate knows no calendar switch and no year 0 exception: forward and
// back across 1 BC to 1 AD and across 1582 it retraces its steps.
TEST(RollDate, RetracesItsStepsAcrossYearZeroAnd1582) {
  struct Row {
    Date start;
    int days;  // in the 802 years from the start
  } const rows[] = {
      // -400 .. 400: 201 years divisible by 4, 6 of them common centuries.
      {{1, 1, -401}, 802 * 365 + 195},
      // 1584 .. 2380: 200 years divisible by 4, 6 of them common centuries.
      {{1, 1, 1581}, 802 * 365 + 194},
  };
  for (const Row& row : rows) {
    const Date start = row.start;
    Date date = start;
    int days = 0;
    while (date.year < start.year + 802 && days < 400000) {
      const Date next = Rolled(date, +1);
      ASSERT_EQ(Rolled(next, -1), date) << ToText(date);
      date = next;
      ++days;
    }
    EXPECT_EQ(days, row.days) << ToText(start);
  }
}

// The day that holds an instant: worked values of the standard count (less one hour),
// and the calendar switch.
TEST(CalendarDateOf, NamesTheDayThatHoldsTheInstant) {
  struct Row {
    const char* name;
    double jd;  // Julian Day of this count, days
    Date date;
  } const rows[] = {
      {"start of 1 January 2000", 2451544.5 - kOneHour, {1, 1, 2000}},
      {"noon of 1 January 2000", 2451545.0, {1, 1, 2000}},
      {"just before 2 January 2000", 2451545.5 - kOneHour - 1e-4, {1, 1, 2000}},
      {"start of 2 January 2000", 2451545.5 - kOneHour, {2, 1, 2000}},
      {"a leap day", 2460369.5 - kOneHour + 0.75, {29, 2, 2024}},
      {"28 July 2061", 2474033.5 - kOneHour + 0.2, {28, 7, 2061}},
      {"first Gregorian day", 2299160.5 - kOneHour, {15, 10, 1582}},
      {"last Julian day", 2299160.5 - kOneHour - 0.1, {4, 10, 1582}},
      {"year 0 is a leap year of the Julian calendar", 1721116.5 - kOneHour, {29, 2, 0}},
      {"the count's start is 2 January -4712 of the standard count", 0.5 - kOneHour, {2, 1, -4712}},
  };
  for (const Row& row : rows) {
    const std::optional<CalendarDate> date = CalendarDateOf(row.jd);
    ASSERT_TRUE(date.has_value()) << row.name;
    EXPECT_EQ(date->year, row.date.year) << row.name;
    EXPECT_EQ(date->month, row.date.month) << row.name;
    EXPECT_EQ(date->day, row.date.day) << row.name;
  }
}

// Every day from 1 January -4711 to 31 December 3000, across year 0 and 1582: a valid
// date whose JulianDay is the day's start, each the day after the one before.
TEST(CalendarDateOf, UndoesJulianDayDayByDay) {
  const double first = JulianDay(-4711, 1, 1);
  const double last = JulianDay(3000, 12, 31);
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::optional<CalendarDate> previous;
  for (double start = first; start <= last; start += 1.0) {
    const std::optional<CalendarDate> date = CalendarDateOf(start);
    ASSERT_TRUE(date.has_value()) << start;
    ASSERT_TRUE(date->year >= -4711 && date->year <= 3000) << start;
    const int year = static_cast<int>(date->year);
    ASSERT_TRUE(date->month >= 1 && date->month <= 12) << start;
    const bool leap = year < 1582 ? year % 4 == 0 : (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
    const int length = lengths[date->month - 1] + (date->month == 2 && leap ? 1 : 0);
    ASSERT_TRUE(date->day >= 1 && date->day <= length) << start;
    ASSERT_NEAR(JulianDay(year, date->month, date->day), start, kDayTolerance) << start;
    // Late in the day still the same date.
    const std::optional<CalendarDate> evening = CalendarDateOf(start + 0.999);
    ASSERT_TRUE(evening.has_value());
    ASSERT_EQ(evening->day, date->day) << start;
    if (previous) {
      const bool nextDay = date->day == previous->day + 1 && date->month == previous->month;
      const bool nextMonth = date->day == 1 && (date->month == previous->month + 1 ||
                                                (date->month == 1 && previous->month == 12 &&
                                                 date->year == previous->year + 1));
      const bool gregorianSwitch = previous->day == 4 && date->day == 15 && date->month == 10 && year == 1582;
      ASSERT_TRUE(nextDay || nextMonth || gregorianSwitch) << start;
    }
    previous = date;
  }
}

TEST(CalendarDateOf, HasNoDateBeyondItsRange) {
  EXPECT_FALSE(CalendarDateOf(std::nan("")).has_value());
  EXPECT_FALSE(CalendarDateOf(HUGE_VAL).has_value());
  EXPECT_FALSE(CalendarDateOf(-HUGE_VAL).has_value());
  EXPECT_FALSE(CalendarDateOf(2e15).has_value());
  // Far years still come out whole: a million years on, and past the 32-bit years.
  const std::optional<CalendarDate> far = CalendarDateOf(JulianDay(1000000, 6, 15));
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ(far->year, 1000000);
  EXPECT_EQ(far->month, 6);
  EXPECT_EQ(far->day, 15);
  const std::optional<CalendarDate> beyond = CalendarDateOf(1e12);
  ASSERT_TRUE(beyond.has_value());
  EXPECT_GT(beyond->year, std::int64_t{INT_MAX});
}

}  // namespace
}  // namespace orbital
