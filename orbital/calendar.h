// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace orbital {

// Julian Day of 0 h UT on the date, less 1/24 day (1 January 2000 gives
// 2451544.458333...). Julian calendar before 15 October 1582, Gregorian from
// then on; the switch is decided on year*10000 + month*100 + day as given.
// Months and days outside the calendar are not reduced: they count on
// linearly (month 13 is January of the next year, month 0 December of the
// year before, 29 February of a common year is 1 March). For a negative
// shifted year the whole days are cut toward zero, not floored. The
// intermediate integers are 64-bit, so every int input gives a finite value.
double JulianDay(int year,   // astronomical year (year 0 exists)
                 int month,  // 1..12 in the calendar, any value accepted
                 int day);   // 1..31 in the calendar, any value accepted
// returns the Julian Day, days

// Brings a date whose day has just moved by one back into the Gregorian
// calendar, in place. Eight rules, applied once each in order: day 32 / 31 /
// 30-or-29 ends a month of 31 / 30 days / February; month 13 starts the next
// year; day 0 steps back into the previous month; month 0 becomes 31 December
// of the year before. Gregorian leap years for every year (no 1582 switch).
// Any other value passes unchanged. Stepping past INT_MAX or INT_MIN wraps
// the year around in two's complement (INT_MAX + 1 gives INT_MIN).
void RollDate(int& day,    // day of month, 0..32 after a step of one day
              int& month,  // month, 0..13 accepted as end markers
              int& year);  // astronomical year

// A calendar date; the year is 64-bit so that a day past the 32-bit years still has one.
struct CalendarDate {
  std::int64_t year = 0;  // astronomical year (year 0 exists)
  int month = 0;          // 1..12
  int day = 0;            // 1..31
};

// The date of the day that holds an instant, in the counting of JulianDay: the day of
// date d runs from JulianDay(d) to JulianDay(d) + 1. Julian calendar before 15 October
// 1582, Gregorian from then on. For every valid date from year -4711 on it undoes
// JulianDay; earlier days come out in the proleptic Julian calendar, where JulianDay's
// cut toward zero can put a date one day off. nullopt for a non-finite Julian Day or one
// beyond +-1e15 days.
std::optional<CalendarDate> CalendarDateOf(double jd);  // Julian Day, days

}  // namespace orbital
