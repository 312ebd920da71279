// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar dates as three integers: Julian Days, one-day steps and the date of a Julian Day.
#include "orbital/calendar.h"

#include <cmath>
#include <cstdint>

#include "orbital/constants.h"

namespace orbital {
namespace {

// First Gregorian date, as year*10000 + month*100 + day.
constexpr std::int64_t kGregorianStart = 15821015;

// Days per month in the shifted year that starts in March.
constexpr long double kDaysPerShiftedMonth = 30.6001L;
// The Julian Day counts from noon; 0 h UT is half a day earlier, and the
// count used here is one hour less again.
constexpr long double kOneHour = 1.0L / 24.0L;

// Julian Day number (noon-based) of the first Gregorian day, 15 October 1582.
constexpr std::int64_t kFirstGregorianDayNumber = 2299161;
// JulianDay's values carry the rounding of its 1/24; a day's start must not fall back
// into the day before it.
constexpr long double kDayStartSlack = 1e-6L;  // days
constexpr long double kLargestJulianDay = 1e15L;  // days: the integer steps stay within 64 bits

// Integer part, cut toward zero.
long double Int(long double x) { return std::trunc(x); }

// Gregorian leap year, tested as the rule is usually stated: divisible by 4,
// turned round for centuries not divisible by 400.
bool IsLeapYear(int year) {
  bool leap = year % 4 == 0;
  if (year % 100 == 0 && year % 400 != 0) leap = !leap;
  return leap;
}

// Year plus or minus one that wraps at the ends of int instead of overflowing.
int WrappedYear(int year, int step) {
  return static_cast<int>(static_cast<unsigned>(year) + static_cast<unsigned>(step));
}

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n / d - (n % d < 0 ? 1 : 0); }

}  // namespace

double JulianDay(int year, int month, int day) {
  // 64-bit so that no int input overflows: |year*10000| < 2^45.
  const std::int64_t dateKey =
      std::int64_t{year} * 10000 + std::int64_t{month} * 100 + std::int64_t{day};

  // The year is counted from March so that February's length comes last.
  std::int64_t shiftedYear;
  std::int64_t shiftedMonth;
  if (month > 2) {
    shiftedYear = std::int64_t{year} + 4712;
    shiftedMonth = std::int64_t{month} + 1;
  } else {
    shiftedYear = std::int64_t{year} + 4711;
    shiftedMonth = std::int64_t{month} + 13;
  }

  // Offset of the calendar in use against the Julian count, days.
  double calendarOffset = -63.5;
  if (dateKey >= kGregorianStart) {
    const double centuries = static_cast<double>(Int((shiftedYear + 88) / 100.0L));
    calendarOffset = static_cast<double>(-63.5L + 38.0L - centuries + Int(0.25L * centuries));
  }

  return static_cast<double>(Int(kDaysPerJulianYear * shiftedYear) +
                             Int(kDaysPerShiftedMonth * shiftedMonth) + day + calendarOffset -
                             kOneHour);
}

void RollDate(int& day, int& month, int& year) {
  // Past the end of a month of 31 days.
  if (day == 32 && (month == 1 || month == 3 || month == 5 || month == 7 || month == 8 ||
                    month == 10 || month == 12)) {
    month += 1;
    day = 1;
  }
  // Past the end of a month of 30 days.
  if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) {
    month += 1;
    day = 1;
  }
  // Past the end of February.
  if (month == 2 && day == (IsLeapYear(year) ? 30 : 29)) {
    month = 3;
    day = 1;
  }
  // Past the end of December.
  if (month == 13) {
    year = WrappedYear(year, +1);
    month = 1;
  }
  // Before the start of a month that follows one of 31 days.
  if (day == 0 && (month == 1 || month == 2 || month == 4 || month == 6 || month == 8 ||
                   month == 9 || month == 11)) {
    month -= 1;
    day = 31;
  }
  // Before the start of a month that follows one of 30 days.
  if (day == 0 && (month == 5 || month == 7 || month == 10 || month == 12)) {
    month -= 1;
    day = 30;
  }
  // Before the start of March.
  if (month == 3 && day == 0) {
    month = 2;
    day = IsLeapYear(year) ? 29 : 28;
  }
  // Before the start of January.
  if (month == 0) {
    year = WrappedYear(year, -1);
    month = 12;
    day = 31;
  }
}

std::optional<CalendarDate> CalendarDateOf(double jd) {
  // Back to the astronomical count, whose day numbers change at noon: + 1/24 + 1/2.
  const long double shifted = jd + kOneHour + 0.5L + kDayStartSlack;
  if (!(std::fabs(shifted) < kLargestJulianDay)) return std::nullopt;
  const auto z = static_cast<std::int64_t>(std::floor(shifted));  // day number

  // The usual inversion of the Julian Day, its fractional constants turned into exact
  // integer ratios: 36524.25 = 146097/4, 365.25 = 1461/4, 30.6001 = 306001/10000.
  std::int64_t a = z;
  if (z >= kFirstGregorianDayNumber) {
    const std::int64_t alpha = FloorDiv(4 * z - 7468865, 146097);  // (z − 1867216.25) / 36524.25
    a = z + 1 + alpha - FloorDiv(alpha, 4);
  }
  const std::int64_t b = a + 1524;
  const std::int64_t c = FloorDiv(20 * b - 2442, 7305);  // (b − 122.1) / 365.25
  const std::int64_t d = FloorDiv(1461 * c, 4);
  const std::int64_t e = FloorDiv(10000 * (b - d), 306001);
  CalendarDate date;
  date.day = static_cast<int>(b - d - FloorDiv(306001 * e, 10000));
  date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  date.year = date.month > 2 ? c - 4716 : c - 4715;
  return date;
}

}  // namespace orbital
